// Standard CSV import and export of a 100,000 × 10 table of Japanese texts with quoted
// fields, beside Python's csv module reading and writing the same file in the same run.
// Each side runs in a process of its own, times its own work and reports it; the peak
// memory of each process is measured from outside.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "platform/Errors.h"

// POSIX leaves this declaration to the program. Measure hands it to posix_spawnp so that children
// inherit the environment.
extern char** environ;

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

// Texts as a spreadsheet of addresses and notes holds them: plain words and numbers, and
// fields that need quotes for a comma, a quote or a line break.
QString CellText(int c, int r) {
    // Columns 1 to 10 go through the five kinds twice. The numbers of the default case reach at
    // most 100,000 * 31 + 10 = 3,100,010, well within an int.
    switch (c % 5) {
        case 1:
            return QStringLiteral("山田 太郎%1").arg(r);
        case 2:
            return QStringLiteral("東京都千代田区, %1丁目").arg(r % 97);
        case 3:
            return QStringLiteral("彼は \"はい\" と言った %1").arg(c);
        case 4:
            return QStringLiteral("一行目\r\n二行目 %1").arg(r % 13);
        default:
            return QString::number(r * 31 + c);
    }
}

TTable MakeTable() {
    TTable table = FreshTable();
    // The extra column and row are index 0, which gets no text here; the loops below start at 1.
    // The counts are set before InitCellInfo, and the cells are written after it.
    table.Grid.SetColCount(kCols + 1);
    table.Grid.SetRowCount(kRows + 1);
    table.InitCellInfo();
    for (int c = 1; c <= kCols; ++c)
        for (int r = 1; r <= kRows; ++r) table.CellInfo[c][r].Text = CellText(c, r);
    return table;
}

struct Run {
    // True only when the child exited with 0 and printed something; ms means nothing otherwise.
    bool ok = false;
    double ms = 0;      // as the process reported it for its own work
    double peakMb = 0;  // the process's peak resident memory
};

// Runs the command in a child process; it prints the milliseconds of its work on stdout.
Run Measure(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which outlive the spawn. The cast is needed because
    // posix_spawnp takes non-const pointers, and the list must end with a null.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    Run run;
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the write end of the pipe, so whatever it prints arrives in the
    // loop below.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading: while it stays open, read never
    // reports the end of the output and the loop would hang.
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    // The output is drained before the wait, since a child blocked on a full pipe would never
    // exit.
    while (spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    // wait4 reaps this one child and gives its own usage; RUSAGE_CHILDREN would give the largest
    // peak of all children so far.
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    // Linux reports ru_maxrss in kilobytes, so 204,800 becomes 200.
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A printed time is not enough: a child may print it and then find its result wrong, which
    // shows only in the exit code.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty();
    if (run.ok) run.ms = std::atof(out.c_str());
    return run;
}

void Print(const char* what, const Run& run) {
    if (run.ok)
        std::printf("  %-44s %8.0f ms  peak %6.0f MB\n", what, run.ms, run.peakMb);
    else
        std::printf("  %-44s failed or not installed\n", what);
}

// Prints nothing when either run failed. 300 ms against 400 ms gives 0.75.
void Ratio(const char* what, const Run& ours, const Run& anchor) {
    if (ours.ok && anchor.ok)
        std::printf("  %s: %.2f x Python (goal <= 1.0)\n", what, ours.ms / anchor.ms);
}

// Does the work of one mode and answers through stdout and the exit code: 1 for a TabulonError, 3
// for a wrong result. An unknown mode prints nothing and returns 0, which Measure still counts as
// failed because the output is empty.
int Child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QElapsedTimer timer;
    try {
        if (mode == u"--baseline") {
            // The printed 0 is there because Measure rejects empty output; only the peak memory of
            // this mode is of use.
            std::printf("0\n");
        } else if (mode == u"--table") {
            // The table alone, as the program holds it: the measure of the table's own memory.
            timer.start();
            const TTable table = MakeTable();
            std::printf("%.1f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
        } else if (mode == u"--import") {
            timer.start();
            const TTable table = ReadCsvFile(path, {});
            std::printf("%.1f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
            // Checked after the clock is read, so that the check costs no measured time. The 1
            // added is row 0.
            if (table.Grid.RowCount() != kRows + 1) return 3;
        } else if (mode == u"--export" || mode == u"--encode") {
            // Building the table stays outside the time but counts in the process's peak memory.
            const TTable table = MakeTable();
            timer.start();
            if (mode == u"--export")
                WriteCsvFile(table, path, TCsvOutputEncoding::Utf8);
            else if (CsvBytes(table, TCsvOutputEncoding::Utf8).isEmpty())
                return 3;
            std::printf("%.1f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
        } else if (mode == u"--check") {
            // The expected table is built again from CellText, so nothing but the file has to pass
            // between the processes.
            const TTable table = MakeTable();
            const TTable back = ReadCsvFile(path, {});
            for (int c = 1; c <= kCols; ++c)
                for (int r = 1; r <= kRows; ++r)
                    if (back.CellInfo[c][r].Text != table.CellInfo[c][r].Text) return 3;
            std::printf("0\n");
        }
    } catch (const TabulonError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}

// The time is printed before the assert; a wrong row count then ends Python with a non-zero code,
// and Measure drops the figure. The empty newline setting keeps the line breaks inside quoted
// fields as they are.
const char* const kPythonRead =
    "import csv, sys, time\n"
    "t = time.perf_counter()\n"
    "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
    "    rows = list(csv.reader(f))\n"
    "print((time.perf_counter() - t) * 1000)\n"
    "assert len(rows) == int(sys.argv[2])\n";

// Reading the rows comes before the clock starts. The time is taken after the with block, so
// closing the file and flushing its buffer are included.
const char* const kPythonWrite =
    "import csv, sys, time\n"
    "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
    "    rows = list(csv.reader(f))\n"
    "t = time.perf_counter()\n"
    "with open(sys.argv[2], 'w', newline='', encoding='utf-8-sig') as f:\n"
    "    csv.writer(f).writerows(rows)\n"
    "print((time.perf_counter() - t) * 1000)\n";

}  // namespace

int main(int argc, char** argv) {
    // The program starts itself with a mode as first argument; two leading dashes tell such a
    // child from the benchmark proper.
    if (argc >= 2 && argv[1][0] == '-' && argv[1][1] == '-') return Child(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string file = dir.filePath(QStringLiteral("table.csv")).toStdString();
    const std::string ours = dir.filePath(QStringLiteral("ours.csv")).toStdString();
    const std::string theirs = dir.filePath(QStringLiteral("python.csv")).toStdString();
    const std::string rows = std::to_string(kRows);

    // This file is the input of both import runs, of Python's writer and of the final check, so
    // nothing can go on without it.
    if (!Measure({self, "--export", file}).ok) return 1;
    std::printf("CSV of %d x %d cells (UTF-8, quoted fields, Japanese), %.1f MB\n", kRows, kCols,
                static_cast<double>(QFileInfo(QString::fromStdString(file)).size()) / 1e6);

    std::printf("import\n");
    const Run import = Measure({self, "--import", file});
    Print("standard CSV import (tabulon)", import);
    const Run pyRead = Measure({"python3", "-c", kPythonRead, file, rows});
    Print("anchor: Python csv.reader into lists", pyRead);
    Ratio("time", import, pyRead);
    const Run baseline = Measure({self, "--baseline"});
    const Run table = Measure({self, "--table"});
    if (import.ok && baseline.ok && table.ok) {
        // Subtracting the empty process leaves what the data takes. With peaks of 50 MB empty, 250
        // MB for the table and 450 MB for the import, the ratio below is 400 / 200 = 2.0.
        const double own = table.peakMb - baseline.peakMb;
        std::printf(
            "  the table's own memory: %.0f MB (a process holding only the table, less an "
            "empty one of %.0f MB)\n",
            own, baseline.peakMb);
        std::printf("  import memory: %.2f x the table's own (goal <= 2.0)\n",
                    (import.peakMb - baseline.peakMb) / own);
    }

    std::printf("export\n");
    const Run encode = Measure({self, "--encode", ours});
    Print("CSV bytes in memory (tabulon)", encode);
    const Run exportRun = Measure({self, "--export", ours});
    Print("CSV export, written atomically (tabulon)", exportRun);
    const Run pyWrite = Measure({"python3", "-c", kPythonWrite, file, theirs});
    Print("anchor: Python csv.writer to a file", pyWrite);
    Ratio("time, export", exportRun, pyWrite);

    // Only this comparison and the first export decide the exit code; a missed goal or an absent
    // Python does not.
    const bool equal = Measure({self, "--check", file}).ok;
    std::printf("table read back equal: %s\n", equal ? "yes" : "NO");
    return equal ? 0 : 1;
}
