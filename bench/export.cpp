// Exporting a large table as JPEG pages, beside cjpeg encoding the same pages in the same
// run: a table of 30 columns × 5,000 rows, frame-first, 2,502 pages. Prints the export's
// wall time on all cores and on one core (taskset -c 0), the time cjpeg needs for the same
// pixels, the ratios, and the export's peak memory; then the peak memory of an export of a
// table three times as tall, to show that memory does not follow the page count.
//
// Each export runs in a child process (this program with --child), which builds the
// table, times the export alone and leaves the figures in a file; its peak resident
// memory comes from wait4.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PagePlan.h"
#include "platform/Fonts.h"

namespace {

constexpr int kColumns = 30;
constexpr int kRows = 5000;

// 80-pixel columns give five a page and six page columns; 20-pixel rows twelve a page.
TTable BigTable(int rows) {
    TTable t = FreshTable();
    t.Grid.SetColCount(kColumns + 1);
    t.Grid.SetRowCount(rows + 1);
    t.InitCellInfo();
    for (int c = 1; c <= kColumns; ++c) {
        t.Grid.SetColWidth(c, 80);
        for (int r = 1; r <= rows; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("%1行 %2列").arg(r).arg(c);
            t.CellInfo[c][r].BackColor = (r % 2) ? 0xFFFFFF : 0xF0F0F0;
        }
    }
    return t;
}

double CpuSeconds(const struct rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct ChildRun {
    bool ok = false;
    int pages = 0;
    double seconds = 0;     // the export call alone
    double peakMiB = 0;     // the whole child process
    double cpuSeconds = 0;  // user and system time of the export call, all threads
    int threads = 0;
};

// Runs one export in a child process, pinned to CPU 0 when `oneCore` is set.
ChildRun ExportInChild(const char* self, int rows, bool oneCore) {
    QTemporaryDir dir;
    const std::string rowsText = std::to_string(rows);
    const QByteArray dirText = dir.path().toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        if (oneCore)
            execlp("taskset", "taskset", "-c", "0", self, "--child", rowsText.c_str(),
                   dirText.constData(), static_cast<char*>(nullptr));
        else
            execl(self, self, "--child", rowsText.c_str(), dirText.constData(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    ChildRun run;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    QFile figures(dir.filePath(QStringLiteral("figures.txt")));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = figures.readAll().trimmed().split(' ');
        if (parts.size() == 4) {
            run.pages = parts[0].toInt();
            run.seconds = parts[1].toDouble();
            run.threads = parts[2].toInt();
            run.cpuSeconds = parts[3].toDouble();
            run.ok = true;
        }
    }
    return run;
}

int Child(int rows, const QString& dir) {
    const TTable table = BigTable(rows);
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer timer;
    timer.start();
    const TOutputResult r =
        ExportPages(table, QStringLiteral("big"), omFrameFirst, pgAcrossFirst, TJpegEncoder(), dir);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    QFile figures(dir + QStringLiteral("/figures.txt"));
    if (!figures.open(QIODevice::WriteOnly)) return 1;
    figures.write(QByteArray::number(static_cast<qsizetype>(r.written.size())) + ' ' +
                  QByteArray::number(seconds, 'f', 4) + ' ' +
                  QByteArray::number(QThread::idealThreadCount()) + ' ' +
                  QByteArray::number(CpuSeconds(after) - CpuSeconds(before), 'f', 4));
    return 0;
}

// cjpeg over the same pages: the pages stacked into tall PPM images, each as tall as
// libjpeg allows (240 pages, 65,280 rows; the format stops at 65,500), one cjpeg process
// per image. Only the cjpeg processes are timed. Returns seconds, or -1 on failure;
// `cpu` receives their user and system time.
double CjpegSeconds(const TTable& table, std::int64_t* pages, double* cpu) {
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    if (cjpeg.isEmpty()) return -1;
    const TPagePlan plan(table, omFrameFirst, pgAcrossFirst);
    *pages = plan.Count();
    constexpr std::int64_t kPagesPerImage = 240;
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("pages.ppm"));
    const QString jpg = dir.filePath(QStringLiteral("pages.jpg"));
    double seconds = 0;
    for (std::int64_t first = 0; first < plan.Count(); first += kPagesPerImage) {
        const std::int64_t count = std::min(kPagesPerImage, plan.Count() - first);
        QFile out(ppm);
        if (!out.open(QIODevice::WriteOnly)) return -1;
        out.write(QByteArrayLiteral("P6\n480 ") + QByteArray::number(count * kPageHeight) +
                  QByteArrayLiteral("\n255\n"));
        for (std::int64_t n = first; n < first + count; ++n) {
            const QImage page = plan.DrawPage(table, n).convertToFormat(QImage::Format_RGB888);
            for (int y = 0; y < page.height(); ++y)
                out.write(reinterpret_cast<const char*>(page.constScanLine(y)), 480 * 3);
        }
        out.close();
        struct rusage before {};
        getrusage(RUSAGE_CHILDREN, &before);
        QElapsedTimer timer;
        timer.start();
        const int code = QProcess::execute(
            cjpeg, {QStringLiteral("-quality"), QStringLiteral("100"), QStringLiteral("-baseline"),
                    QStringLiteral("-dct"), QStringLiteral("float"), QStringLiteral("-outfile"),
                    jpg, ppm});
        seconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        struct rusage after {};
        getrusage(RUSAGE_CHILDREN, &after);
        *cpu += CpuSeconds(after) - CpuSeconds(before);
        if (code != 0) return -1;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutes();
    if (argc == 4 && std::string(argv[1]) == "--child")
        return Child(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));

    const ChildRun all = ExportInChild(argv[0], kRows, false);
    const ChildRun one = ExportInChild(argv[0], kRows, true);
    if (!all.ok || !one.ok) {
        std::printf("export failed in the child process\n");
        return 1;
    }
    std::printf(
        "export, %d × %d table, frame-first: %d pages in %.2f s on %d cores, %.2f s on "
        "one core (taskset -c 0)\n",
        kColumns, kRows, all.pages, all.seconds, all.threads, one.seconds);

    std::int64_t pages = 0;
    double cjpegCpu = 0;
    const double cjpeg = CjpegSeconds(BigTable(kRows), &pages, &cjpegCpu);
    if (cjpeg > 0) {
        std::printf(
            "cjpeg -quality 100 -baseline -dct float, the same %lld pages as tall PPMs "
            "of 240 pages: %.2f s (%.2f ms a page)\n",
            static_cast<long long>(pages), cjpeg, 1000.0 * cjpeg / static_cast<double>(pages));
        std::printf(
            "ratio export/cjpeg: %.2f on all cores (goal <= 1.0), %.2f on one core "
            "(goal <= 1.5)\n",
            all.seconds / cjpeg, one.seconds / cjpeg);
        // On a machine shared with other work the wall times follow its load; CPU times
        // much less so.
        std::printf(
            "CPU time (user + system): export %.2f s on all cores, %.2f s on one core; cjpeg "
            "%.2f s; ratio one-core export/cjpeg %.2f\n",
            all.cpuSeconds, one.cpuSeconds, cjpegCpu, one.cpuSeconds / cjpegCpu);
    } else {
        std::printf("cjpeg not run (install libjpeg-turbo-progs)\n");
    }
    std::printf(
        "peak memory of the export: %.0f MiB on all cores, %.0f MiB on one core "
        "(goal <= 120)\n",
        all.peakMiB, one.peakMiB);
    const ChildRun tall = ExportInChild(argv[0], kRows * 3, false);
    if (tall.ok)
        std::printf("peak memory, %d rows (%d pages): %.0f MiB\n", kRows * 3, tall.pages,
                    tall.peakMiB);
    return 0;
}
