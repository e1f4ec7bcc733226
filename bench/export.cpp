// Exporting a large table as thousands of JPEG pages: pages per second, the time cjpeg
// needs for the same number of 480 × 272 pages, and the peak memory of an export of that
// table and of one ten times as tall (each measured in a child process).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "output/OutputRun.h"
#include "output/PageCutter.h"
#include "platform/Fonts.h"

namespace {

TTable BigTable(int rows) {
    TTable t = FreshTable();
    t.Grid.SetColCount(31);
    t.Grid.SetRowCount(rows + 1);
    t.InitCellInfo();
    for (int c = 1; c <= 30; ++c)
        for (int r = 1; r <= rows; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("%1行 %2列").arg(r).arg(c);
            t.CellInfo[c][r].BackColor = (r % 2) ? 0xFFFFFF : 0xF0F0F0;
        }
    return t;
}

// Runs one export in a child process (this program with --child) and returns its peak
// resident memory in MiB; the child leaves its page count in a file.
double PeakMemoryOfExport(const char* self, int rows, const QString& dir, int* pages) {
    const QByteArray rowsText = QByteArray::number(rows);
    const QByteArray dirText = dir.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "--child", rowsText.constData(), dirText.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    QFile count(dir + QStringLiteral("/count.txt"));
    *pages = count.open(QIODevice::ReadOnly) ? count.readAll().trimmed().toInt() : -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutes();
    if (argc == 4 && std::string(argv[1]) == "--child") {
        const QString dir = QString::fromLocal8Bit(argv[3]);
        const TOutputResult r = ExportPages(BigTable(std::atoi(argv[2])), QStringLiteral("big"),
                                            omFrameFirst, pgAcrossFirst, dir);
        QFile count(dir + QStringLiteral("/count.txt"));
        if (!count.open(QIODevice::WriteOnly)) return 1;
        count.write(QByteArray::number(static_cast<qsizetype>(r.written.size())));
        return 0;
    }
    constexpr int kRows = 6000;  // 2,500 pages
    QTemporaryDir dir;

    const TTable table = BigTable(kRows);
    QElapsedTimer timer;
    timer.start();
    const TOutputResult result =
        ExportPages(table, QStringLiteral("big"), omFrameFirst, pgAcrossFirst, dir.path());
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const auto pages = static_cast<int>(result.written.size());
    std::printf("export: %d pages in %.2f s, %.1f pages/s\n", pages, seconds, pages / seconds);

    // cjpeg on the same number of pages: one page as PPM, encoded once per page.
    QImage page(480, 272, QImage::Format_RGB888);
    page.fill(Qt::white);
    CutPages(table, omFrameFirst, pgAcrossFirst, [&page](const QImage& p, int n) {
        if (n == 0) page = p.convertToFormat(QImage::Format_RGB888);
    });
    const QString ppm = dir.filePath(QStringLiteral("page.ppm"));
    page.save(ppm, "PPM");
    const QString script = QStringLiteral(
                               "for i in $(seq %1); do cjpeg -quality 100 -baseline -dct float "
                               "-outfile %2/c.jpg %3 || exit 1; done")
                               .arg(pages)
                               .arg(dir.path(), ppm);
    timer.restart();
    const int cjpeg = QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    const double cjpegSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (cjpeg == 0)
        std::printf(
            "cjpeg -quality 100 -baseline -dct float: %d pages in %.2f s, %.1f pages/s; ratio "
            "export/cjpeg time %.2f\n",
            pages, cjpegSeconds, pages / cjpegSeconds, seconds / cjpegSeconds);
    else
        std::printf("cjpeg not run (install libjpeg-turbo-progs)\n");

    for (int rows : {kRows, kRows * 10}) {
        QTemporaryDir out;
        int n = 0;
        const double mib = PeakMemoryOfExport(argv[0], rows, out.path(), &n);
        std::printf("peak memory, %d rows (%d pages): %.0f MiB\n", rows, n, mib);
    }
    return 0;
}
