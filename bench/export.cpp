// Exporting a large table as JPEG pages, beside cjpeg encoding the same pages in the same
// run: a table of 30 columns × 5,000 rows, frame-first, 2,502 pages. Prints the export's
// wall time on all cores and on one core (taskset -c 0), the time cjpeg needs for the same
// pixels, the ratios, and the export's peak memory; then the peak memory of an export of a
// table three times as tall, to show that memory does not follow the page count.
//
// Then the same for a rich table (30 × 5,000, font sizes 9 to 12, bold rows, all three
// alignments, Japanese and ASCII texts, some with ampersands, striped backgrounds) in each
// format: JPEG beside cjpeg, PNG beside pnmtopng on the same pages, and the PDF document,
// with the peak memory of each.
//
// Then the drawing alone of the rich table's pages on one thread, without encoding: each
// text shaped where it is drawn, and from the lines one thread keeps over the run, as an
// export's threads draw them; and the JPEG encoder alone on the same pages, beside cjpeg's
// whole time and the one-core goal, which drawing and encoding together must meet.
//
// Each export runs three times in a child process (this program with --child), which
// builds the table, times the export alone and leaves the figures in a file; its peak
// resident memory comes from wait4. The export's times are the best of the three, as
// cjpeg's are the best of three runs on each of its images.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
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

// The rich table: every cell's look varies with its column and row.
TTable RichTable(int rows) {
    TTable t = FreshTable();
    t.Grid.SetColCount(kColumns + 1);
    t.Grid.SetRowCount(rows + 1);
    t.InitCellInfo();
    static const char16_t* const kTexts[] = {
        u"東京都千代田区 %1", u"Item %1 & Co.", u"売上高 %1 円", u"R&D %1", u"%1", u"ｶﾅ 半角 %1"};
    for (int c = 1; c <= kColumns; ++c) {
        t.Grid.SetColWidth(c, 70 + 10 * (c % 4));
        for (int r = 1; r <= rows; ++r) {
            TCellInfo& cell = t.CellInfo[c][r];
            cell.Text = QString::fromUtf16(kTexts[(c + r) % 6]).arg(r * kColumns + c);
            cell.FontSize = 9 + (c + r) % 4;
            cell.Bold = r % 5 == 0;
            cell.WFormat = c % 3;
            cell.BackColor = (r % 2) ? 0xFFFFFF : 0xF8ECE0;
        }
    }
    return t;
}

TTable MakeTable(bool rich, int rows) { return rich ? RichTable(rows) : BigTable(rows); }

const char* const kFormatNames[] = {"jpeg", "png", "pdf"};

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
ChildRun ExportOnceInChild(const char* self, int rows, bool oneCore, bool rich = false,
                           TPageFormat format = pfJpeg) {
    QTemporaryDir dir;
    const std::string rowsText = std::to_string(rows);
    const QByteArray dirText = dir.path().toLocal8Bit();
    const char* table = rich ? "rich" : "plain";
    const char* formatText = kFormatNames[format];
    const pid_t child = fork();
    if (child == 0) {
        if (oneCore)
            execlp("taskset", "taskset", "-c", "0", self, "--child", rowsText.c_str(),
                   dirText.constData(), table, formatText, static_cast<char*>(nullptr));
        else
            execl(self, self, "--child", rowsText.c_str(), dirText.constData(), table, formatText,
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

// Three such runs: the shortest time and the least CPU time of any (a machine's other work
// only ever adds to them), and the highest peak memory.
ChildRun ExportInChild(const char* self, int rows, bool oneCore, bool rich = false,
                       TPageFormat format = pfJpeg) {
    ChildRun best = ExportOnceInChild(self, rows, oneCore, rich, format);
    for (int i = 1; i < 3 && best.ok; ++i) {
        const ChildRun run = ExportOnceInChild(self, rows, oneCore, rich, format);
        if (!run.ok) return run;
        best.seconds = std::min(best.seconds, run.seconds);
        best.cpuSeconds = std::min(best.cpuSeconds, run.cpuSeconds);
        best.peakMiB = std::max(best.peakMiB, run.peakMiB);
    }
    return best;
}

int Child(int rows, const QString& dir, bool rich, TPageFormat format) {
    const TTable table = MakeTable(rich, rows);
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer timer;
    timer.start();
    TFileChoices files;
    files.format = format;
    const TOutputResult r =
        ExportPages(table, QStringLiteral("big"), omFrameFirst, pgAcrossFirst, files, dir);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    QFile figures(dir + QStringLiteral("/figures.txt"));
    if (!figures.open(QIODevice::WriteOnly)) return 1;
    figures.write(QByteArray::number(r.pages) + ' ' + QByteArray::number(seconds, 'f', 4) + ' ' +
                  QByteArray::number(QThread::idealThreadCount()) + ' ' +
                  QByteArray::number(CpuSeconds(after) - CpuSeconds(before), 'f', 4));
    return 0;
}

// An outside encoder over the same pages: the pages stacked into tall PPM images, each as
// tall as libjpeg allows (240 pages, 65,280 rows; the format stops at 65,500), one
// process per image, the best of `runs` on each. Only the encoder's processes are timed.
// Returns seconds, or -1 on failure; `cpu` receives their user and system time.
double OutsideSeconds(const QString& program, const QStringList& options, const TTable& table,
                      std::int64_t* pages, double* cpu, int runs = 1) {
    const QString tool = QStandardPaths::findExecutable(program);
    if (tool.isEmpty()) return -1;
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
        // The best of `runs` on each image.
        double bestSeconds = 1e300, bestCpu = 1e300;
        for (int i = 0; i < runs; ++i) {
            struct rusage before {};
            getrusage(RUSAGE_CHILDREN, &before);
            QElapsedTimer timer;
            timer.start();
            QProcess run;
            run.setStandardOutputFile(jpg);
            run.start(tool, options + QStringList{ppm});
            const int code = run.waitForFinished(-1) && run.exitStatus() == QProcess::NormalExit
                                 ? run.exitCode()
                                 : -1;
            bestSeconds = std::min(bestSeconds, static_cast<double>(timer.nsecsElapsed()) / 1e9);
            struct rusage after {};
            getrusage(RUSAGE_CHILDREN, &after);
            bestCpu = std::min(bestCpu, CpuSeconds(after) - CpuSeconds(before));
            if (code != 0) return -1;
        }
        seconds += bestSeconds;
        *cpu += bestCpu;
    }
    return seconds;
}

double CjpegSeconds(const TTable& table, std::int64_t* pages, double* cpu) {
    return OutsideSeconds(
        QStringLiteral("cjpeg"),
        {QStringLiteral("-quality"), QStringLiteral("100"), QStringLiteral("-baseline"),
         QStringLiteral("-dct"), QStringLiteral("float")},
        table, pages, cpu, 3);
}

// The rich table in every format, beside cjpeg and pnmtopng on the same pages. Returns
// cjpeg's seconds and its CPU seconds in `cjpegCpu` (-1 when it did not run).
double RichFigures(const char* self, double* cjpegCpuOut) {
    const TTable rich = RichTable(kRows);
    std::int64_t pages = 0;
    double cjpegCpu = 0;
    const double cjpeg = CjpegSeconds(rich, &pages, &cjpegCpu);
    *cjpegCpuOut = cjpeg > 0 ? cjpegCpu : -1;
    double pngCpu = 0;
    const double pnmtopng = OutsideSeconds(QStringLiteral("pnmtopng"), {}, rich, &pages, &pngCpu);
    std::printf(
        "\nrich table, %d × %d (sizes 9-12, bold rows, three alignments, Japanese and "
        "ASCII texts, striped), frame-first, %lld pages\n",
        kColumns, kRows, static_cast<long long>(pages));
    if (cjpeg > 0)
        std::printf("  cjpeg -quality 100 -baseline -dct float: %.2f s (CPU %.2f s)\n", cjpeg,
                    cjpegCpu);
    else
        std::printf("  cjpeg not run (install libjpeg-turbo-progs)\n");
    if (pnmtopng > 0)
        std::printf("  pnmtopng: %.2f s (CPU %.2f s)\n", pnmtopng, pngCpu);
    else
        std::printf("  pnmtopng not run (install netpbm)\n");
    for (const TPageFormat format : {pfJpeg, pfPng, pfPdf}) {
        const ChildRun all = ExportInChild(self, kRows, false, true, format);
        const ChildRun one = ExportInChild(self, kRows, true, true, format);
        if (!all.ok || !one.ok) {
            std::printf("  %s: export failed in the child process\n", kFormatNames[format]);
            continue;
        }
        std::printf(
            "  %s: %.2f s on %d cores, %.2f s on one core; CPU %.2f s / %.2f s; peak "
            "memory %.0f MiB / %.0f MiB (goal <= 120)\n",
            kFormatNames[format], all.seconds, all.threads, one.seconds, all.cpuSeconds,
            one.cpuSeconds, all.peakMiB, one.peakMiB);
        const double anchor = format == pfPng ? pnmtopng : cjpeg;
        const double anchorCpu = format == pfPng ? pngCpu : cjpegCpu;
        const char* name = format == pfPng ? "pnmtopng" : "cjpeg";
        const char* goals = format == pfJpeg  ? " (goals <= 0.75, <= 1.1)"
                            : format == pfPdf ? " (goals <= 1.0, <= 1.5)"
                                              : " (goal <= 1.0 on all cores)";
        if (anchor > 0)
            std::printf(
                "    ratio to %s: %.2f on all cores, %.2f on one core%s; CPU ratio "
                "one-core/%s %.2f\n",
                name, all.seconds / anchor, one.seconds / anchor, goals, name,
                one.cpuSeconds / anchorCpu);
    }
    return cjpeg;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The rich table's pages drawn on this thread alone, both ways, three times each in turn;
// prints the fastest of each. Then the JPEG encoder alone over the same pages (drawn
// again, untimed), best of three, beside cjpeg's whole time when it ran (`cjpeg`,
// `cjpegCpu` > 0).
void DrawingFigures(double cjpeg, double cjpegCpu) {
    const TTable rich = RichTable(kRows);
    const TPagePlan plan(rich, omFrameFirst, pgAcrossFirst);
    double best[2][2] = {{1e9, 1e9}, {1e9, 1e9}};  // [kept][wall, cpu]
    std::int64_t shaped = 0;
    std::int64_t asked = 0;
    qsizetype kept = 0;
    for (int round = 0; round < 3; ++round)
        for (int keep = 0; keep < 2; ++keep) {
            QImage page;
            TTableTextCache cache;
            const double cpu = ThreadCpuSeconds();
            QElapsedTimer timer;
            timer.start();
            for (std::int64_t n = 0; n < plan.Count(); ++n) {
                if (keep)
                    plan.DrawPageInto(rich, n, page, cache);
                else
                    plan.DrawPageInto(rich, n, page);
            }
            best[keep][0] =
                std::min(best[keep][0], static_cast<double>(timer.nsecsElapsed()) / 1e9);
            best[keep][1] = std::min(best[keep][1], ThreadCpuSeconds() - cpu);
            if (keep) {
                shaped = cache.lines.Shaped();
                asked = cache.lines.Asked();
                kept = cache.lines.Size();
            }
        }
    std::printf(
        "\ndrawing the rich table's %lld pages on one thread, no encoding (best of 3):\n"
        "  texts shaped where drawn: %.2f s (CPU %.2f s)\n"
        "  texts through the thread's line cache: %.2f s (CPU %.2f s), %lld lines drawn, %lld "
        "of them shaped or read afresh from their face, %lld kept at the end\n",
        static_cast<long long>(plan.Count()), best[0][0], best[0][1], best[1][0], best[1][1],
        static_cast<long long>(asked), static_cast<long long>(shaped),
        static_cast<long long>(kept));

    double encodeBest = 1e9;
    double encodeCpuBest = 1e9;
    std::int64_t bytes = 0;
    for (int round = 0; round < 3; ++round) {
        QImage page;
        TTableTextCache cache;
        TJpegEncoder encoder;
        double wall = 0;
        double cpu = 0;
        bytes = 0;
        for (std::int64_t n = 0; n < plan.Count(); ++n) {
            plan.DrawPageInto(rich, n, page, cache);
            const double cpuBefore = ThreadCpuSeconds();
            QElapsedTimer timer;
            timer.start();
            bytes += encoder.Encode(page).size();
            wall += static_cast<double>(timer.nsecsElapsed()) / 1e9;
            cpu += ThreadCpuSeconds() - cpuBefore;
        }
        encodeBest = std::min(encodeBest, wall);
        encodeCpuBest = std::min(encodeCpuBest, cpu);
    }
    std::printf("  JPEG encoder alone on the same pages: %.2f s (CPU %.2f s), %.0f MiB of files\n",
                encodeBest, encodeCpuBest, static_cast<double>(bytes) / (1024.0 * 1024.0));
    if (cjpeg > 0 && cjpegCpu > 0) {
        // What an export on one core cannot go below however it writes its files: each page
        // drawn once and encoded once.
        const double floor = best[1][1] + encodeCpuBest;
        std::printf(
            "  drawing through the line cache + encoding alone: CPU %.2f s = %.2f × cjpeg's %.2f "
            "s, "
            "%.2f × its CPU %.2f s (encoding alone %.2f × its CPU, drawing alone %.2f ×); the "
            "one-core goal (<= 1.1) allows %.2f s for the whole export\n",
            floor, floor / cjpeg, cjpeg, floor / cjpegCpu, cjpegCpu, encodeCpuBest / cjpegCpu,
            best[1][1] / cjpegCpu, 1.1 * cjpeg);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The runs' record of their pages goes with the run, not to the user's data folder.
    const QTemporaryDir dataHome;
    if (dataHome.isValid()) qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutes();
    if (argc == 6 && std::string(argv[1]) == "--child") {
        TPageFormat format = pfJpeg;
        for (const TPageFormat f : {pfJpeg, pfPng, pfPdf})
            if (std::string(argv[5]) == kFormatNames[f]) format = f;
        return Child(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]),
                     std::string(argv[4]) == "rich", format);
    }

    // --drawing: the drawing figures alone.
    if (argc == 2 && std::string(argv[1]) == "--drawing") {
        DrawingFigures(-1, -1);
        return 0;
    }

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
    double richCjpegCpu = -1;
    const double richCjpeg = RichFigures(argv[0], &richCjpegCpu);
    DrawingFigures(richCjpeg, richCjpegCpu);
    return 0;
}
