#include "output/OutputRun.h"

#include "output/PageCutter.h"
#include "output/PageEmitter.h"
#include "output/PagePlan.h"

TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const QString& directory,
                          const TRunProgress& progress) {
    const TPagePlan plan(table, mode, order);
    TOutputRun run;
    run.target = otFiles;
    run.mode = mode;
    run.directory = directory;
    run.title = OutputTitle(titleField);
    TOutputResult result;
    QImage page;
    for (std::int64_t n = 0; n < plan.Count(); ++n) {
        plan.DrawPageInto(table, n, page);
        EmitPage(page, static_cast<int>(n), run);
        if (progress && !progress(n + 1, plan.Count()) && n + 1 < plan.Count()) {
            result.cancelled = true;
            break;
        }
    }
    result.written = std::move(run.written);
    return result;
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
