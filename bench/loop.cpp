// The event loop during the long commands (files, paste, fit, rows and columns inserted and
// deleted): each on its largest honest input, run through the window as the user runs it,
// with a timer every 5 ms recording the longest gap between two turns of the loop, beside
// the command's whole time; and beside both the command as it blocked before it ran on a
// worker, on the same input in the same run. Each command is measured in processes of its
// own, each way in its own: run in one process after other commands, a command is measured
// in the memory they left (the same row step made in place took 6 ms after runs of the
// window's way and 8 ms after its own; the comma import through the window took 54 ms alone,
// 53 to 63 ms after runs of the open and the save). Goals: longest gap at most 100 ms, whole
// time at most 1.1 x the blocking time. `bench_loop lines` runs only the line commands.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "bench/BenchDialogs.h"
#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "files/HtmlTableReader.h"
#include "files/InputFile.h"
#include "files/TabText.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "model/EditStep.h"
#include "model/FitToContents.h"
#include "tests/support/WindowParts.h"

namespace {

// Names for the choosers and OK for the program's own dialogs, as the user gives them.
class TLoopDialogs : public TBenchDialogs {
  public:
    TLoopDialogs() : TBenchDialogs(true) {}
    QString openName, saveName;
    std::optional<QString> SaveFileName(const QString&, const QString&, const QString&) override {
        return saveName;
    }
    std::optional<QString> OpenFileName(const QString&, const QString&) override {
        return openName;
    }
    int Exec(QDialog& dialog) override {
        dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return dialog.result();
    }
};

// The longest time between two turns of the event loop while it runs.
class TGapMeter {
  public:
    TGapMeter() {
        timer_.setInterval(5);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
    }
    // The whole time of `work` in ms, and the longest gap in ms.
    std::pair<double, double> Measure(const std::function<void()>& work) {
        QApplication::processEvents();
        maxGap_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
        work();
        // The new table painted counts for both ways of running the command.
        QApplication::processEvents();
        const double whole = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        Turn();  // the gap up to the end counts too
        timer_.stop();
        return {whole, static_cast<double>(maxGap_) / 1e6};
    }

  private:
    void Turn() {
        const qint64 now = clock_.nsecsElapsed();
        maxGap_ = std::max(maxGap_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 maxGap_ = 0;
};

struct TFigures {
    double whole = 1e300, gap = 0;
};

// Which way of each command this process runs: the window's, or the blocking one.
enum class TWay { Window, Blocking };
TWay g_way = TWay::Window;

// The window left to its event loop for `ms`, as it idles between two commands of a hand.
void Idle(int ms) {
    QEventLoop idle;
    QTimer::singleShot(ms, &idle, &QEventLoop::quit);
    idle.exec();
}

// A command run the way this process runs it (through the window, or blocking), after its
// reset: once uncounted (it meets memory new to the process, which the host backs at its
// first touch at a cost of its own), then three to sixty times. Each run starts after the
// window has idled for a moment, far shorter than a hand takes between two commands: a step
// made the instant the worker has freed what the reset let go of measured up to 2 ms
// slower, as no user meets it. The best whole time and the longest gap of any counted run.
TFigures ThisWay(TGapMeter& meter, const std::function<void()>& resetA,
                 const std::function<void()>& workA, const std::function<void()>& resetB,
                 const std::function<void()>& workB) {
    const bool window = g_way == TWay::Window;
    const std::function<void()>& reset = window ? resetA : resetB;
    const std::function<void()>& work = window ? workA : workB;
    TFigures figures;
    // A short command is run more often, so that its best time is found as surely as a
    // long one's: about two seconds of runs with their resets, at least three and at most
    // sixty (the best of a few runs of the CSV export, written and synced, was 11 to 17 ms
    // from one process to the next; the best of 150, 10 ms both ways).
    int runs = 3;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer cycle;
        cycle.start();
        reset();
        Idle(50);
        const auto [whole, gap] = meter.Measure(work);
        if (i == 0) {
            const double ms = static_cast<double>(cycle.nsecsElapsed()) / 1e6;
            runs = std::clamp(static_cast<int>(2000.0 / ms), 3, 60);
            continue;
        }
        figures.whole = std::min(figures.whole, whole);
        figures.gap = std::max(figures.gap, gap);
    }
    return figures;
}

// One way's figures of one command, from the processes that measured it.
struct TWayFigures {
    bool measured = false;
    TFigures figures;  // the best whole time and the longest gap of any process
    QString failure;   // how a process ended, if not well
};

// Runs this program as a child with `arguments` and returns its output. What it writes to
// its error channel passes through, each line once for all children (every child's Qt says
// the same about the platform). `failure` tells how it ended, if not well.
QByteArray RunChild(const QStringList& arguments, QString& failure) {
    static std::set<QByteArray> told;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = child.waitForFinished(-1);
    for (const QByteArray& line : child.readAllStandardError().split('\n'))
        if (!line.isEmpty() && told.insert(line).second)
            std::fprintf(stderr, "%s\n", line.constData());
    if (!finished) {
        failure = QStringLiteral("did not run: ") + child.errorString();
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit)
        failure = QStringLiteral("crashed");
    else if (child.exitCode() != 0)
        failure = QStringLiteral("ended with %1").arg(child.exitCode());
    return child.readAllStandardOutput();
}

// Measures command `index` one way in a process of its own and adds its figures to those of
// the processes before; the child's other output passes through.
void MeasureInChild(int index, const char* way, TWayFigures& all) {
    QString failure;
    const QByteArray output = RunChild({QString::fromLatin1(way), QString::number(index)}, failure);
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3 && parts[0] == "=") {
            all.figures.whole = std::min(all.figures.whole, parts[1].toDouble());
            all.figures.gap = std::max(all.figures.gap, parts[2].toDouble());
            all.measured = true;
        } else if (!line.isEmpty()) {
            std::printf("%s\n", line.constData());
        }
    }
    if (all.failure.isEmpty()) all.failure = failure;
}

int Parent(bool linesOnly) {
    std::printf(
        "event loop during the long commands (each command in processes of its own, three of "
        "each way; in each, run once, then 3 to 60 times: the longest gap of any counted run, "
        "the best whole time)\n");
    std::fflush(stdout);
    QString failure;
    const QByteArray list = RunChild({QStringLiteral("--list")}, failure);
    if (!failure.isEmpty()) {
        std::printf("the list of commands: %s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    bool allWell = true;
    int index = 0;
    for (const QByteArray& line : list.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 2) continue;
        const int command = index++;
        if (linesOnly && parts[0] != "lines") continue;
        const QByteArray what = parts[1];
        // Three processes of each way, in turn: the best whole time and the longest gap of
        // any. A process's memory, laid out by what it did before, moves a short command's
        // time by a tenth either way from one process to the next.
        TWayFigures window, blocking;
        for (int i = 0; i < 3; ++i) {
            MeasureInChild(command, "--window", window);
            MeasureInChild(command, "--blocking", blocking);
        }
        if (window.measured && blocking.measured) {
            std::printf(
                "  %-39s gap %7.1f ms  whole %7.1f ms | blocking %7.1f ms (gap %7.1f)  %4.2f x\n",
                what.constData(), window.figures.gap, window.figures.whole, blocking.figures.whole,
                blocking.figures.gap, window.figures.whole / blocking.figures.whole);
        } else {
            std::printf("  %-39s no figures %s\n", what.constData(),
                        window.measured ? "blocking" : "through the window");
        }
        for (const auto& [way, figures] :
             {std::pair{"through the window", &window}, std::pair{"blocking", &blocking}}) {
            if (figures->failure.isEmpty() && figures->measured) continue;
            allWell = false;
            if (!figures->failure.isEmpty())
                std::printf("    the run %s %s\n", way, figures->failure.toLocal8Bit().constData());
        }
        std::fflush(stdout);
    }
    if (index == 0) {
        std::printf("no commands to measure\n");
        return 1;
    }
    return allWell ? 0 : 1;
}

TTable BigTable(int cols, int rows) {
    TTable t = FreshTable();
    t.Title = QStringLiteral("大きな表");
    t.Grid.SetColCount(cols);
    t.Grid.SetRowCount(rows);
    t.InitCellInfo();
    for (int c = 1; c < cols; ++c)
        for (int r = 1; r < rows; ++r)
            t.CellInfo[c][r].Text = QStringLiteral("セル%1-%2").arg(c).arg(r);
    return t;
}

// A table let go of is freed on the worker (TBackgroundJob::Post). Before a command runs,
// the worker has freed what the reset let go of, as the user's next command finds it.
std::function<void()> Settled(TMainForm& form, std::function<void()> reset) {
    return [&form, reset = std::move(reset)] {
        reset();
        form.Jobs().Run({}, [](const TProgress&) {});
    };
}

// Before a blocking call, the reset frees what it lets go of at once, here, as the program
// did when its commands blocked.
std::function<void()> InPlace(TMainForm& form, std::function<void()> reset) {
    return [&form, reset = std::move(reset)] {
        TDocument& document = form.Document();
        document.ReleaseThrough(nullptr);
        reset();
        document.ReleaseThrough(
            [&form](std::function<void()> free) { form.Jobs().Post(std::move(free)); });
    };
}

// Rows or columns inserted or deleted, as many as the selection spans.
struct TLinesCase {
    const char* what;
    const char* action;
    int cols, rows;
    int first, last;  // the selected rows (columns)
    bool rows_, insert;
};

// On a 16 x 65,536 table, and on the tallest and the widest tables of 4,194,304 cells (the
// most a table holds).
const TLinesCase kLinesCases[] = {
    {"delete 30,000 of 65,536 rows", "deleteRowAction", 16, 65536, 20000, 49999, true, false},
    {"insert 10,000 rows (16 cols)", "insertRowAction", 16, 65536, 20000, 29999, true, true},
    {"delete 8 of 16 columns", "deleteColumnAction", 16, 65536, 4, 11, false, false},
    {"insert 8 columns (65,536 rows)", "insertColumnAction", 16, 65536, 4, 11, false, true},
    {"delete 500,000 of 1,048,576 rows", "deleteRowAction", 4, 1048576, 1, 500000, true, false},
    {"insert 500,000 rows (4 cols)", "insertRowAction", 4, 524288, 1, 500000, true, true},
    {"delete 32,000 of 65,536 columns", "deleteColumnAction", 65536, 64, 1, 32000, false, false},
    {"insert 32,000 columns (64 rows)", "insertColumnAction", 32768, 64, 1, 32000, false, true},
};

enum class TLinesPart { Step, Undo, Redo };

// The line step of `c` through the window's command beside the same command made in place;
// or the step's undo or redo through the window, both ways.
TFigures MeasureLines(TMainForm& form, TGapMeter& meter, const TLinesCase& c, TLinesPart part) {
    TDocument& document = form.Document();
    const TTable lineTable = BigTable(c.cols, c.rows);
    const int count = c.last - c.first + 1;
    const int colsAfter = c.cols + (c.rows_ ? 0 : c.insert ? count : -count);
    const int rowsAfter = c.rows + (!c.rows_ ? 0 : c.insert ? count : -count);
    const auto reset = [&] {
        TTable table = lineTable;
        // Texts of their own, as a table the user made holds them: the bench's copy shares
        // them with the case's table, which would make freeing the last table and dropping
        // texts from this one meet in the same memory.
        for (int col = 0; col < c.cols; ++col)
            for (int row = 0; row < c.rows; ++row) table.CellInfo[col][row].Text.data();
        table.MarkSaved();
        form.RestoreTable(std::move(table));
        // The table let go of is gone before the step is made, whichever way it goes.
        form.Jobs().Run({}, [](const TProgress&) {});
        if (c.rows_)
            Grid(form)->SelectRows(c.first, c.last);
        else
            Grid(form)->SelectColumns(c.first, c.last);
        QApplication::processEvents();
    };
    const auto shapeIs = [&](int cols, int rows) {
        const TGridShape& shape = document.Table().Grid;
        if (shape.ColCount() == cols && shape.RowCount() == rows) return;
        std::fprintf(stderr, "%s: %d x %d left, not %d x %d\n", c.what, shape.ColCount(),
                     shape.RowCount(), cols, rows);
        std::exit(1);
    };
    const auto check = [&] { shapeIs(colsAfter, rowsAfter); };
    const auto trigger = [&](const char* action) {
        TStringGrid* grid = Grid(form);
        grid->CommandGuard([&] { Action(form, action)->trigger(); });
    };
    // The same command as it was before line steps ran on a worker: made in place, however
    // large, and blocking the window meanwhile.
    const auto blockingCommand = [&](const std::function<void()>& work) {
        TBackgroundJob& jobs = form.Jobs();
        const std::int64_t kept = jobs.InPlaceCells;
        jobs.InPlaceCells = std::numeric_limits<std::int64_t>::max();
        work();
        jobs.InPlaceCells = kept;
    };
    // What the undo starts from, and the redo.
    const auto done = [&] {
        reset();
        trigger(c.action);
        QApplication::processEvents();
    };
    const auto undone = [&] {
        done();
        document.Undo();
        QApplication::processEvents();
    };
    switch (part) {
        case TLinesPart::Step:
            return ThisWay(
                meter, Settled(form, reset),
                [&] {
                    trigger(c.action);
                    check();
                },
                InPlace(form, reset),
                [&] {
                    blockingCommand([&] { trigger(c.action); });
                    check();
                });
        case TLinesPart::Undo:
            return ThisWay(
                meter, Settled(form, done),
                [&] {
                    trigger("undoAction");
                    shapeIs(c.cols, c.rows);
                },
                InPlace(form, done),
                [&] {
                    blockingCommand([&] { trigger("undoAction"); });
                    shapeIs(c.cols, c.rows);
                });
        case TLinesPart::Redo:
            break;
    }
    return ThisWay(
        meter, Settled(form, undone),
        [&] {
            trigger("redoAction");
            check();
        },
        InPlace(form, undone),
        [&] {
            blockingCommand([&] { trigger("redoAction"); });
            check();
        });
}

// A command the benchmark measures: its name, whether it is a line step, and how this
// process measures it, what it needs made first.
struct TLoopCase {
    std::string what;
    bool lines;
    std::function<TFigures()> measure;
};

// Lists the commands (`index` < 0), or measures the command numbered `index` the way this
// process runs it and tells its figures on a line of their own.
int Child(int index) {
    QTemporaryDir dir;
    const QString workFile = dir.filePath(QStringLiteral("big.tbn"));
    const QString csvFile = dir.filePath(QStringLiteral("big.csv"));
    const QString saved = dir.filePath(QStringLiteral("saved.tbn"));
    const QString exported = dir.filePath(QStringLiteral("exported.csv"));
    const auto makeWorkFile = [&] {
        WriteWorkFile(BigTable(16, 65536), workFile);
    };  // 1,048,576 cells
    const auto makeCsvFile = [&] {
        QByteArray csv;
        for (int r = 0; r < 100000; ++r) {
            for (int c = 0; c < 10; ++c)
                csv += (c ? "," : "") + QStringLiteral("値%1-%2").arg(r).arg(c).toUtf8();
            csv += "\r\n";
        }
        QFile out(csvFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size()) {
            std::fprintf(stderr, "%s could not be written\n", qPrintable(csvFile));
            std::exit(1);
        }
    };

    auto form = std::make_unique<TMainForm>();
    auto dialogs = std::make_unique<TLoopDialogs>();
    TLoopDialogs& answers = *dialogs;
    form->SetDialogs(std::move(dialogs));
    form->show();
    QApplication::processEvents();
    TDocument& document = form->Document();
    TGapMeter meter;
    const bool window = g_way == TWay::Window;
    const auto makeNew = [&] { document.MakeNew(); };
    const auto fresh = Settled(*form, makeNew);
    const auto freshInPlace = InPlace(*form, makeNew);

    // The work file opened, through the window or as the command did before.
    const auto openByWindow = [&] {
        answers.openName = workFile;
        Action(*form, "openAction")->trigger();
    };
    const auto openBlocking = [&] {
        TTable table = document.Table();
        ReadWorkFile(workFile, table);
        document.Replace(std::move(table));
    };
    // The CSV file imported with its dialog.
    const auto importCsvByWindow = [&] {
        answers.openName = csvFile;
        Action(*form, "importCsvAction")->trigger();
    };
    const auto importCsvBlocking = [&] {
        // As the command did before: the file read, its dialog, then the table made.
        QByteArray bytes = ReadInputFile(csvFile, csvFile);
        TCsvReadOptions options;
        {
            TCsvImportForm dialog(bytes, csvFile, form.get());
            answers.Exec(dialog);
            options = dialog.Options();
        }
        document.Replace(ReadCsvBytes(std::move(bytes), CsvTitle(csvFile), options, csvFile));
    };

    // 50,000 x 6 cells pasted at the top left cell of a new table, as an HTML table with the
    // tab-separated text beside it, and as the text alone.
    const auto pasted = [](bool withHtml) {
        QString html = QStringLiteral("<table>");
        QString text;
        for (int r = 0; r < 50000; ++r) {
            html += QStringLiteral("<tr>");
            for (int c = 0; c < 6; ++c) {
                const QString cell = QStringLiteral("値%1-%2").arg(r).arg(c);
                html += (c == 1 ? QStringLiteral("<td><b>") : QStringLiteral("<td>")) + cell +
                        (c == 1 ? QStringLiteral("</b></td>") : QStringLiteral("</td>"));
                text += (c ? QStringLiteral("\t") : QString()) + cell;
            }
            html += QStringLiteral("</tr>");
            text += QStringLiteral("\r\n");
        }
        html += QStringLiteral("</table>");
        auto* mime = new QMimeData;
        if (withHtml) mime->setHtml(html);
        mime->setText(text);
        QApplication::clipboard()->setMimeData(mime);
    };
    const auto pasteBlocking = [&](bool fromHtml) {
        // As the command did before: the block cut here, then written as one step.
        std::vector<std::vector<TCellInfo>> cells;
        TTextRows rows;
        if (fromHtml)
            cells = *ReadHtmlTable(QApplication::clipboard()->mimeData()->html());
        else
            rows = ParseTabText(QApplication::clipboard()->text());
        document.GrowAndChange(QStringLiteral("貼り付け"), 7, 50001,
                               QStringLiteral("貼り付け出来ません"),
                               [&](TEditStep& step, TTable& table) {
                                   if (fromHtml)
                                       step.WriteCells(table, 1, 1, std::move(cells));
                                   else
                                       step.WriteTexts(table, 1, 1, std::move(rows));
                               });
    };
    const auto paste = [&](bool html) {
        pasted(html);
        return ThisWay(
            meter, fresh, [&] { Action(*form, "pasteAction")->trigger(); }, freshInPlace,
            [&] { pasteBlocking(html); });
    };

    std::vector<TLoopCase> cases = {
        {"open 16 x 65,536 work file", false,
         [&] {
             makeWorkFile();
             return ThisWay(meter, fresh, openByWindow, freshInPlace, openBlocking);
         }},
        {"save 1,048,576 cells", false,
         [&] {
             // Saved from the table just opened.
             makeWorkFile();
             if (window)
                 openByWindow();
             else
                 openBlocking();
             answers.saveName = saved;
             return ThisWay(
                 meter, [] {}, [&] { Action(*form, "saveAction")->trigger(); }, [] {},
                 [&] { WriteWorkFile(document.Table(), saved); });
         }},
        {"import 100,000 x 10 comma text", false,
         [&] {
             makeCsvFile();
             answers.openName = csvFile;
             return ThisWay(
                 meter, fresh, [&] { Action(*form, "importCommaTextAction")->trigger(); },
                 freshInPlace,
                 [&] {
                     TTable table;
                     table.Grid = document.Table().Grid;
                     ImportCsvFile(csvFile, table);
                     document.Replace(std::move(table));
                 });
         }},
        {"import 100,000 x 10 CSV (dialog)", false,
         [&] {
             makeCsvFile();
             return ThisWay(meter, fresh, importCsvByWindow, freshInPlace, importCsvBlocking);
         }},
        {"export 100,000 x 10 CSV", false,
         [&] {
             // Exported from the table just imported.
             makeCsvFile();
             if (window)
                 importCsvByWindow();
             else
                 importCsvBlocking();
             answers.saveName = exported;
             return ThisWay(
                 meter, [] {}, [&] { Action(*form, "exportCsvAction")->trigger(); }, [] {},
                 [&] {
                     // As the command did before: its dialog, then the file written.
                     TCsvOutputEncoding encoding = TCsvOutputEncoding::Utf8;
                     {
                         TCsvExportForm dialog(encoding, form.get());
                         answers.Exec(dialog);
                         encoding = dialog.Encoding();
                     }
                     WriteCsvFile(document.Table(), exported, encoding);
                 });
         }},
        {"paste 50,000 x 6 HTML table", false, [&] { return paste(true); }},
        {"paste 50,000 x 6 tab text", false, [&] { return paste(false); }},
        {"fit 1,048,576 rows", false,
         [&] {
             // Every row of a 4 x 1,048,576 table fitted to its texts, as a double click on a
             // row's header line asks when every row is selected.
             {
                 TTable tall = BigTable(4, 1048576);
                 tall.MarkSaved();
                 form->RestoreTable(std::move(tall));
                 QApplication::processEvents();
             }
             const auto selectAll = [&] { Action(*form, "selectAllAction")->trigger(); };
             return ThisWay(
                 meter, selectAll,
                 [&] {
                     TStringGrid* grid = Grid(*form);
                     grid->CommandGuard([&] { grid->OnFitRow(1); });
                 },
                 selectAll,
                 [&] {
                     TFitMeasure measure;
                     const int rows = document.Table().Grid.RowCount();
                     document.Change(
                         QStringLiteral("行の高さの自動調整"), [&](TEditStep& step, TTable& table) {
                             for (int r = 1; r < rows; ++r)
                                 step.SetRowHeight(table, r, measure.RowHeight(table, r));
                         });
                     Grid(*form)->ShapeChanged();
                 });
         }},
    };
    for (const TLinesCase& c : kLinesCases) {
        const auto lines = [&form, &meter, &c](TLinesPart part) {
            return [&form, &meter, &c, part] { return MeasureLines(*form, meter, c, part); };
        };
        cases.push_back({c.what, true, lines(TLinesPart::Step)});
        cases.push_back({"undo of " + std::string(c.what), true, lines(TLinesPart::Undo)});
        cases.push_back({"redo of " + std::string(c.what), true, lines(TLinesPart::Redo)});
    }

    if (index < 0) {
        for (const TLoopCase& c : cases)
            std::printf("%s\t%s\n", c.lines ? "lines" : "files", c.what.c_str());
        return 0;
    }
    if (index >= static_cast<int>(cases.size())) {
        std::fprintf(stderr, "no command %d\n", index);
        return 1;
    }
    const TFigures figures = cases[static_cast<std::size_t>(index)].measure();
    std::printf("=\t%.3f\t%.3f\n", figures.whole, figures.gap);
    form.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.value(0) == QStringLiteral("--list")) return Child(-1);
    if (arguments.size() == 2 && (arguments[0] == QStringLiteral("--window") ||
                                  arguments[0] == QStringLiteral("--blocking"))) {
        if (arguments[0] == QStringLiteral("--blocking")) g_way = TWay::Blocking;
        bool number = false;
        const int index = arguments[1].toInt(&number);
        if (!number || index < 0) {
            std::fprintf(stderr, "not a command number: %s\n", qPrintable(arguments[1]));
            return 1;
        }
        return Child(index);
    }
    return Parent(arguments.contains(QStringLiteral("lines")));
}
