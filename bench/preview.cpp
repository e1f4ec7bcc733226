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

#include "output/PagePlan.h"
#include "output/PreviewDlg.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"

namespace {

// A preview shows no chooser; a message would mean the run failed.
class TNoDialogs : public TDialogs {
  public:
    void Warning(const QString& text) override { Fail(text); }
    bool Confirm(const QString& text) override { return Fail(text), false; }
    void Error(const QString& text) override { Fail(text); }
    std::optional<QString> SaveFileName(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> OpenFileName(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QColor> Color(const QColor&) override { return std::nullopt; }
    std::optional<QString> Directory() override { return std::nullopt; }
    int Exec(QDialog&) override { return 0; }

  private:
    static void Fail(const QString& text) {
        std::fprintf(stderr, "unexpected message: %s\n", text.toUtf8().constData());
        std::exit(1);
    }
};

// 30 data columns 90 pixels wide and `rows` data rows 22 pixels high, short texts on
// alternating backgrounds: five columns and twelve rows a page, so 5,000 rows make
// 6 × 417 = 2,502 pages. 0 rows gives the program's fresh 5 × 5 table, one page.
TTable MakeTable(int rows) {
    TTable t = FreshTable();
    if (rows == 0) return t;
    t.Grid.SetColCount(31);
    t.Grid.SetRowCount(rows + 1);
    t.Grid.SetDefaultColWidth(90);
    t.Grid.SetDefaultRowHeight(22);
    t.InitCellInfo();
    for (int c = 1; c <= 30; ++c)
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
    preview.Image1->repaint();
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
int Child(int rows) {
    const TTable table = MakeTable(rows);
    TNoDialogs dialogs;
    TPreviewForm preview;
    const double before = PeakMiB();
    OpenPreview(preview, table, dialogs);
    const auto pages = preview.PageCount();
    for (int i = 1; i <= preview.TrackBar1->maximum(); ++i) preview.TrackBar1->setValue(i);
    QApplication::processEvents();
    ClosePreview(preview);
    const double after = PeakMiB();
    std::printf(
        "peak memory, %lld-page preview stepped through every page: %.0f MiB (table "
        "and program %.0f MiB before the preview, +%.1f MiB for it)\n",
        static_cast<long long>(pages), after, before, after - before);
    return 0;
}

int RunChild(const char* self, int rows) {
    const std::string rowsText = std::to_string(rows);
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "--child", rowsText.c_str(), static_cast<char*>(nullptr));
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
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    if (argc == 3 && std::string(argv[1]) == "--child") return Child(std::atoi(argv[2]));

    constexpr int kRows = 5000;
    const TTable small = MakeTable(0);
    const TTable big = MakeTable(kRows);
    TNoDialogs dialogs;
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

    int failed = RunChild(argv[0], 0);
    failed |= RunChild(argv[0], kRows);
    return failed;
}
