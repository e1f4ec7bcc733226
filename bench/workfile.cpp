// Opening and saving large work files, each in a process of its own so that its peak
// memory can be measured, beside xmllint parsing the same file in the same run: the whole
// document (--noout) and as a stream (--stream --noout), the way the reader reads it. A
// plain table and a rich one (mixed fonts, colours, styles, texts of several lines,
// Japanese, escape codes). The files are made and checked in child processes too: a
// child's peak counts the memory of the process that started it, which therefore stays
// small.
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
#include "tests/support/RichTable.h"

// POSIX leaves the declaration of environ to the program. Measure hands it to each child, so
// children run in the same environment as the parent.
extern char** environ;

namespace {

// A new table of `cols` × `rows` default cells under `title`.
TTable EmptyTable(const QString& title, int cols, int rows) {
    TTable table = FreshTable();
    table.Title = title;
    table.Grid.SetColCount(cols);
    table.Grid.SetRowCount(rows);
    table.InitCellInfo();
    return table;
}

TTable MakeTable(int cols, int rows) {
    TTable table = EmptyTable(QStringLiteral("大きな表"), cols, rows);
    for (int c = 1; c < cols; ++c)
        for (int r = 1; r < rows; ++r) {
            TCellInfo& cell = table.CellInfo[c][r];
            cell.Text = QStringLiteral("値 %1 & <%2>").arg(c).arg(r);
            cell.Bold = (c + r) % 3 == 0;
            cell.BackColor =
                static_cast<TColor>((c * 2654435761u + static_cast<unsigned>(r)) & 0xFFFFFF);
        }
    return table;
}

// Every cell different, with characters the escape codes take and numbered lines, under a
// title that needs escaping too.
TTable MakeRichTable(int cols, int rows) {
    TTable table = EmptyTable(QStringLiteral("売上一覧 [2026年] & 集計"), cols, rows);
    FillRichCells(table, QStringLiteral("a*b & c<d>"), true);
    return table;
}

TTable MakeTableOfKind(const char* kind, int cols, int rows) {
    return std::strcmp(kind, "rich") == 0 ? MakeRichTable(cols, rows) : MakeTable(cols, rows);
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

int Child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    try {
        if (mode == u"--make" || mode == u"--check") {
            const TTable table = MakeTableOfKind(argv[5], std::atoi(argv[3]), std::atoi(argv[4]));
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
    if (argc >= 3 && argv[1][0] == '-' && argv[1][1] == '-') return Child(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    bool allEqual = true;

    struct Size {
        const char* kind;
        int cols, rows;
        bool convert;
    };
    for (const Size& size : {Size{"plain", 40, 5000, true}, Size{"rich", 101, 2001, true},
                             Size{"plain", 100, 10000, false}}) {
        const std::string file = dir.filePath(QStringLiteral("table-%1-%2.tbn")
                                                  .arg(QString::fromLatin1(size.kind))
                                                  .arg(size.cols * size.rows))
                                     .toStdString();
        const std::string out = dir.filePath(QStringLiteral("saved.tbn")).toStdString();
        const std::string cols = std::to_string(size.cols), rows = std::to_string(size.rows);
        if (!Measure({self, "--make", file, cols, rows, size.kind}).ok) return 1;
        std::printf("%s work file of %d cells, %.1f MB\n", size.kind, size.cols * size.rows,
                    static_cast<double>(QFileInfo(QString::fromStdString(file)).size()) / 1e6);
        const Run stream = Measure({"xmllint", "--stream", "--noout", file});
        const Run open = Measure({self, "--open", file});
        const Run both = size.convert ? Measure({self, "--convert", file, out}) : Run{};
        const Run dom = Measure({"xmllint", "--noout", file});
        Print("anchor: xmllint --stream --noout", stream);
        Print("anchor: xmllint --noout", dom);
        Print("open (tabulon)", open);
        if (size.convert) Print("open + save (tabulon)", both);
        if (open.ok && stream.ok)
            std::printf("  open / xmllint --stream:        %.2f (goal <= 1.5)\n",
                        open.ms / stream.ms);
        if (both.ok && stream.ok)
            std::printf("  open + save / xmllint --stream: %.2f (goal <= 2.5)\n",
                        both.ms / stream.ms);
        if (both.ok && dom.ok)
            std::printf("  open + save / xmllint --noout:  %.2f\n", both.ms / dom.ms);
        allEqual = allEqual && Measure({self, "--check", file, cols, rows, size.kind}).ok;
        if (size.convert)
            allEqual = allEqual && Measure({self, "--check", out, cols, rows, size.kind}).ok;
    }
    std::printf("tables read back equal: %s\n", allEqual ? "yes" : "NO");
    return allEqual ? 0 : 1;
}
