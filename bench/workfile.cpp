// Opening and saving large work files, each in a process of its own so that its peak
// memory can be measured, beside xmllint parsing the same file in the same run. The
// files are made and checked in child processes too: a child's peak counts the memory of
// the process that started it, which therefore stays small.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"

// POSIX leaves the declaration of environ to the program. Measure hands it to each child, so
// children run in the same environment as the parent.
extern char** environ;

namespace {

// The contents depend on nothing but cols and rows, so a --check child can rebuild the table that
// a --make child wrote and needs no stored copy. The loops start at 1 and leave row 0 and column 0
// as InitCellInfo set them up.
TTable MakeTable(int cols, int rows) {
    TTable table = FreshTable();
    table.Title = QStringLiteral("大きな表");
    table.Grid.SetColCount(cols);
    table.Grid.SetRowCount(rows);
    table.InitCellInfo();
    for (int c = 1; c < cols; ++c)
        for (int r = 1; r < rows; ++r) {
            TCellInfo& cell = table.CellInfo[c][r];
            // The characters & < > have to be escaped in XML, so every one of these texts
            // exercises that in writing and reading.
            cell.Text = QStringLiteral("値 %1 & <%2>").arg(c).arg(r);
            cell.Bold = (c + r) % 3 == 0;
            // The unsigned product wraps at 32 bits and the mask keeps the low 24. For c = 1, r =
            // 1 the sum is 0x9E3779B2 and the colour 0x3779B2; the row added in makes neighbouring
            // cells differ.
            cell.BackColor =
                static_cast<TColor>((c * 2654435761u + static_cast<unsigned>(r)) & 0xFFFFFF);
        }
    return table;
}

// The defaults describe a failure, so Measure can return early with an untouched Run.
struct Run {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
};

// Runs the command in a child process: its wall time and peak resident memory.
Run Measure(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must outlive the spawn. The cast only
    // meets the char* const[] parameter; posix_spawnp does not write to the strings.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    // A name without a slash, such as xmllint, is looked up in PATH.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child; RUSAGE_CHILDREN would give the largest peak among
    // all children waited for so far.
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Linux counts ru_maxrss in KiB.
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void Print(const char* what, const Run& run) {
    if (run.ok)
        std::printf("  %-34s %8.0f ms  peak %6.0f MB\n", what, run.ms, run.peakMb);
    else
        std::printf("  %-34s failed or not installed\n", what);
}

// The exit status is the whole answer to the parent: 0 for success, 1 for a TabulonError, 3 when
// the table read back differs. --make and --check need cols and rows after the path, --convert the
// output path; another mode just opens the file.
int Child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    try {
        if (mode == u"--make" || mode == u"--check") {
            const TTable table = MakeTable(std::atoi(argv[3]), std::atoi(argv[4]));
            if (mode == u"--make") {
                WriteWorkFile(table, path);
                return 0;
            }
            TTable back = FreshTable();
            ReadWorkFile(path, back);
            return back == table ? 0 : 3;
        }
        TTable table = FreshTable();
        ReadWorkFile(path, table);
        if (mode == u"--convert") WriteWorkFile(table, QString::fromLocal8Bit(argv[3]));
    } catch (const TabulonError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // This comes before the application object below because Child creates its own, and a process
    // may hold only one.
    if (argc >= 3 && argv[1][0] == '-' && argv[1][1] == '-') return Child(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    bool allEqual = true;

    struct Size {
        int cols, rows;
        bool convert;
    };
    // The first size gives 200,000 cells and is also saved again; the second gives 1,000,000 and
    // is only opened.
    for (const Size& size : {Size{40, 5000, true}, Size{100, 10000, false}}) {
        const std::string file =
            dir.filePath(QStringLiteral("table-%1.tbn").arg(size.cols * size.rows)).toStdString();
        const std::string out = dir.filePath(QStringLiteral("saved.tbn")).toStdString();
        const std::string cols = std::to_string(size.cols), rows = std::to_string(size.rows);
        if (!Measure({self, "--make", file, cols, rows}).ok) return 1;
        std::printf("work file of %d cells, %.1f MB\n", size.cols * size.rows,
                    static_cast<double>(QFileInfo(QString::fromStdString(file)).size()) / 1e6);
        const Run ours = size.convert ? Measure({self, "--convert", file, out})
                                      : Measure({self, "--open", file});
        Print(size.convert ? "open + save (tabulon)" : "open (tabulon)", ours);
        const Run dom = Measure({"xmllint", "--noout", file});
        Print("anchor: xmllint --noout", dom);
        const Run stream = Measure({"xmllint", "--stream", "--noout", file});
        Print("anchor: xmllint --stream --noout", stream);
        // A ratio needs both runs, so a machine without xmllint merely loses this line.
        if (ours.ok && dom.ok)
            std::printf("  time ratio to xmllint --noout: %.2f (goal <= 1.0)\n", ours.ms / dom.ms);
        if (ours.ok)
            std::printf("  peak memory: %.0f MB (goal %s)\n", ours.peakMb,
                        size.convert ? "<= 100 MB" : "< 400 MB");
        // Once one check has failed, && skips the remaining ones.
        allEqual = allEqual && Measure({self, "--check", file, cols, rows}).ok;
        if (size.convert) allEqual = allEqual && Measure({self, "--check", out, cols, rows}).ok;
    }
    std::printf("tables read back equal: %s\n", allEqual ? "yes" : "NO");
    // Missed goals show only in the printed figures; the status reflects the equality checks.
    return allEqual ? 0 : 1;
}
