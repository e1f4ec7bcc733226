// Opening the preview: the time until the first page is shown for a table of thousands
// of pages beside the time for a one-page table, and the peak memory of a preview of
// each, stepped through every page (each measured in a child process).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchDialogs.h"
#include "dialogs/PreviewDlg.h"
#include "output/PagePlan.h"
#include "platform/Fonts.h"

namespace {

// `cols` data columns 90 pixels wide and `rows` data rows 21 pixels high (with their grid
// lines five columns and twelve rows a page), short texts on alternating backgrounds:
// 30 × 5,000 cells make 6 × 417 = 2,502 pages, 5 × 12 cells one page that looks like
// the first page of those.
TTable MakeTable(int cols, int rows) {
    TTable t = FreshTable();
    t.Grid.SetColCount(cols + 1);
    t.Grid.SetRowCount(rows + 1);
    t.Grid.SetDefaultColWidth(90);
    t.Grid.SetDefaultRowHeight(21);
    t.InitCellInfo();
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("%1行 %2列").arg(r).arg(c);
            t.CellInfo[c][r].BackColor = (r % 2) ? 0xFFFFFF : 0xF0F0F0;
        }
    return t;
}

// One preview run as the output dialog makes it: the page plan, the first page drawn, the
// window shown and painted. Returns the milliseconds until then.
double OpenPreview(TPreviewForm& preview, const TTable& table, TDialogs& dialogs) {
    QElapsedTimer timer;
    timer.start();
    preview.BeginRun(table, TPagePlan(table, omFrameFirst, pgAcrossFirst), dialogs);
    preview.show();
    preview.findChild<QLabel*>(QStringLiteral("pageImage"))->repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return ms;
}

void ClosePreview(TPreviewForm& preview) {
    preview.hide();
    preview.EndRun();
    QApplication::processEvents();
}

double PeakMiB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The child: builds the table, then previews it and steps through every page. Prints the
// peak resident memory before and after the preview.
int Child(int cols, int rows) {
    const TTable table = MakeTable(cols, rows);
    TBenchDialogs dialogs;
    TPreviewForm preview;
    const double before = PeakMiB();
    OpenPreview(preview, table, dialogs);
    const auto pages = preview.PageCount();
    auto* slider = preview.findChild<QSlider*>(QStringLiteral("pageSlider"));
    for (int i = 1; i <= slider->maximum(); ++i) slider->setValue(i);
    QApplication::processEvents();
    ClosePreview(preview);
    const double after = PeakMiB();
    std::printf(
        "peak memory, %lld-page preview stepped through every page: %.0f MiB (table "
        "and program %.0f MiB before the preview, +%.1f MiB for it)\n",
        static_cast<long long>(pages), after, before, after - before);
    return 0;
}

int RunChild(const char* self, int cols, int rows) {
    const std::string colsText = std::to_string(cols);
    const std::string rowsText = std::to_string(rows);
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "--child", colsText.c_str(), rowsText.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes about window raising and the session are not figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    if (argc == 4 && std::string(argv[1]) == "--child")
        return Child(std::atoi(argv[2]), std::atoi(argv[3]));

    const TTable small = MakeTable(5, 12);
    const TTable big = MakeTable(30, 5000);
    TBenchDialogs dialogs;
    TPreviewForm preview;
    // Warm the fonts and the window once, then alternate the two tables.
    OpenPreview(preview, small, dialogs);
    ClosePreview(preview);
    std::vector<double> smallMs, bigMs;
    std::int64_t bigPages = 0;
    for (int i = 0; i < 9; ++i) {
        smallMs.push_back(OpenPreview(preview, small, dialogs));
        ClosePreview(preview);
        bigMs.push_back(OpenPreview(preview, big, dialogs));
        bigPages = preview.PageCount();
        ClosePreview(preview);
    }
    const double s = Median(smallMs);
    const double b = Median(bigMs);
    std::printf(
        "preview, first page shown (median of 9): %lld-page table %.2f ms; one-page "
        "table %.2f ms; ratio %.2f (goal <= 2)\n",
        static_cast<long long>(bigPages), b, s, b / s);

    std::fflush(stdout);
    int failed = RunChild(argv[0], 5, 12);
    failed |= RunChild(argv[0], 30, 5000);
    return failed;
}
