#include "output/OutputRun.h"

#include "output/PageCutter.h"
#include "output/PageEmitter.h"

TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const QString& directory) {
    TOutputRun run;
    run.target = otFiles;
    run.mode = mode;
    run.directory = directory;
    run.title = OutputTitle(titleField);
    CutPages(table, mode, order, [&run](const QImage& page, int n) { EmitPage(page, n, run); });
    return {std::move(run.written)};
}

void PreviewPages(const TTable& table, TOutputMode mode, TPageOrder order,
                  std::vector<QImage>& pageList) {
    pageList.clear();
    TOutputRun run;
    run.target = otPreview;
    run.mode = mode;
    run.pageList = &pageList;
    CutPages(table, mode, order, [&run](const QImage& page, int n) { EmitPage(page, n, run); });
}
