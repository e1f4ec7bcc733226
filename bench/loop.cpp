// The event loop during the long commands (files, paste, fit, rows and columns inserted and
// deleted): each on its largest honest input, run through the window as the user runs it,
// with a timer every 5 ms recording the longest gap between two turns of the loop, beside
// the command's whole time; and beside both the command as it blocked before it ran on a
// worker, on the same input in the same run. Each way runs in processes of its own, as the
// program that runs it: run in one process, a way is measured in the memory the other way
// leaves (the same row step made in place took 6 ms after runs of the window's way and 8 ms
// after its own). Goals: longest gap at most 100 ms, whole time at most 1.1 x the blocking
// time. `bench_loop lines` runs only the line commands.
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
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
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

// Tells the parent this way's figures of one command, on a line of their own.
void Report(const char* what, const TFigures& f) {
    std::printf("=\t%s\t%.3f\t%.3f\n", what, f.whole, f.gap);
    std::fflush(stdout);
}

struct TWayRun {
    std::vector<std::string> order;                            // commands as they ran
    std::map<std::string, std::pair<double, double>> figures;  // whole, gap
    QString failure;                                           // how the run ended, if not well
};

// Runs this program for one way and reads its figures; its other output passes through.
TWayRun RunWay(bool linesOnly, const char* way) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(way)};
    if (linesOnly) arguments << QStringLiteral("lines");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    TWayRun run;
    if (!child.waitForFinished(-1)) {
        run.failure = QStringLiteral("did not run: ") + child.errorString();
        return run;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 4 && parts[0] == "=") {
            const std::string what = parts[1].toStdString();
            run.order.push_back(what);
            run.figures[what] = {parts[2].toDouble(), parts[3].toDouble()};
        } else if (!line.isEmpty()) {
            std::printf("%s\n", line.constData());
        }
    }
    if (child.exitStatus() != QProcess::NormalExit)
        run.failure = QStringLiteral("crashed");
    else if (child.exitCode() != 0)
        run.failure = QStringLiteral("ended with %1").arg(child.exitCode());
    return run;
}

// Adds one process's figures of a way to those of the processes before.
void Merge(TWayRun& all, const TWayRun& one) {
    for (const std::string& what : one.order) {
        const auto [whole, gap] = one.figures.at(what);
        const auto [it, added] = all.figures.emplace(what, std::pair{whole, gap});
        if (added) {
            all.order.push_back(what);
        } else {
            it->second.first = std::min(it->second.first, whole);
            it->second.second = std::max(it->second.second, gap);
        }
    }
    if (all.failure.isEmpty()) all.failure = one.failure;
}

int Parent(bool linesOnly) {
    std::printf(
        "event loop during the long commands (each way in processes of its own, three of "
        "each; in each, run once, then 3 to 60 times: the longest gap of any counted run, the "
        "best whole time)\n");
    std::fflush(stdout);
    // Three processes of each way, in turn: the best whole time and the longest gap of any.
    // A process's memory, laid out by the commands before, moves a short command's time by
    // a tenth either way from one process to the next.
    TWayRun window, blocking;
    for (int i = 0; i < 3; ++i) {
        Merge(window, RunWay(linesOnly, "--window"));
        Merge(blocking, RunWay(linesOnly, "--blocking"));
    }
    std::vector<std::string> order = window.order;
    for (const std::string& what : blocking.order)
        if (!window.figures.count(what)) order.push_back(what);
    for (const std::string& what : order) {
        const auto mine = window.figures.find(what);
        const auto theirs = blocking.figures.find(what);
        if (mine == window.figures.end() || theirs == blocking.figures.end()) {
            std::printf("  %-39s no figures %s\n", what.c_str(),
                        mine == window.figures.end() ? "through the window" : "blocking");
            continue;
        }
        const auto [whole, gap] = mine->second;
        const auto [blockingWhole, blockingGap] = theirs->second;
        std::printf(
            "  %-39s gap %7.1f ms  whole %7.1f ms | blocking %7.1f ms (gap %7.1f)  %4.2f x\n",
            what.c_str(), gap, whole, blockingWhole, blockingGap, whole / blockingWhole);
    }
    for (const auto& [way, run] :
         {std::pair{"through the window", &window}, std::pair{"blocking", &blocking}})
        if (!run->failure.isEmpty())
            std::printf("the run %s %s\n", way, run->failure.toLocal8Bit().constData());
    return window.failure.isEmpty() && blocking.failure.isEmpty() ? 0 : 1;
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool linesOnly = false;
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "lines") == 0) linesOnly = true;
        if (std::strcmp(argv[i], "--window") == 0) child = true;
        if (std::strcmp(argv[i], "--blocking") == 0) {
            child = true;
            g_way = TWay::Blocking;
        }
    }
    if (!child) return Parent(linesOnly);
    QTemporaryDir dir;
    const QString workFile = dir.filePath(QStringLiteral("big.tbn"));
    const QString csvFile = dir.filePath(QStringLiteral("big.csv"));
    const QString saved = dir.filePath(QStringLiteral("saved.tbn"));
    const QString exported = dir.filePath(QStringLiteral("exported.csv"));
    {
        WriteWorkFile(BigTable(16, 65536), workFile);  // 1,048,576 cells
        QByteArray csv;
        for (int r = 0; r < 100000; ++r) {
            for (int c = 0; c < 10; ++c)
                csv += (c ? "," : "") + QStringLiteral("値%1-%2").arg(r).arg(c).toUtf8();
            csv += "\r\n";
        }
        QFile out(csvFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size()) return 1;
    }
    auto form = std::make_unique<TMainForm>();
    auto dialogs = std::make_unique<TLoopDialogs>();
    TLoopDialogs& answers = *dialogs;
    form->SetDialogs(std::move(dialogs));
    form->show();
    QApplication::processEvents();
    TDocument& document = form->Document();
    TGapMeter meter;
    // A table let go of is freed on the worker (TBackgroundJob::Post). Before a command
    // runs, the worker has freed what the reset let go of, as the user's next command finds
    // it; before a blocking call, the reset frees it at once, here, as the program did when
    // its commands blocked.
    const auto settled = [&](const std::function<void()>& reset) {
        return [&form, reset] {
            reset();
            form->Jobs().Run({}, [](const TProgress&) {});
        };
    };
    const auto inPlace = [&](const std::function<void()>& reset) {
        return [&form, &document, reset] {
            document.ReleaseThrough(nullptr);
            reset();
            document.ReleaseThrough(
                [&form](std::function<void()> free) { form->Jobs().Post(std::move(free)); });
        };
    };
    const auto makeNew = [&] { document.MakeNew(); };
    const auto fresh = settled(makeNew);
    const auto freshInPlace = inPlace(makeNew);

    if (!linesOnly) {
        answers.openName = workFile;
        const TFigures open = ThisWay(
            meter, fresh, [&] { Action(*form, "openAction")->trigger(); }, freshInPlace,
            [&] {
                TTable table = document.Table();
                ReadWorkFile(workFile, table);
                document.Replace(std::move(table));
            });
        Report("open 16 x 65,536 work file", open);

        // Saved from the table just opened.
        answers.saveName = saved;
        const TFigures save = ThisWay(
            meter, [] {}, [&] { Action(*form, "saveAction")->trigger(); }, [] {},
            [&] { WriteWorkFile(document.Table(), saved); });
        Report("save 1,048,576 cells", save);

        answers.openName = csvFile;
        const TFigures comma = ThisWay(
            meter, fresh, [&] { Action(*form, "importCommaTextAction")->trigger(); }, freshInPlace,
            [&] {
                TTable table;
                table.Grid = document.Table().Grid;
                ImportCsvFile(csvFile, table);
                document.Replace(std::move(table));
            });
        Report("import 100,000 x 10 comma text", comma);

        const TFigures standard = ThisWay(
            meter, fresh, [&] { Action(*form, "importCsvAction")->trigger(); }, freshInPlace,
            [&] {
                // As the command did before: the file read, its dialog, then the table made.
                QByteArray bytes = ReadInputFile(csvFile, csvFile);
                TCsvReadOptions options;
                {
                    TCsvImportForm dialog(bytes, csvFile, form.get());
                    answers.Exec(dialog);
                    options = dialog.Options();
                }
                document.Replace(
                    ReadCsvBytes(std::move(bytes), CsvTitle(csvFile), options, csvFile));
            });
        Report("import 100,000 x 10 CSV (dialog)", standard);

        // Exported from the table just imported.
        answers.saveName = exported;
        const TFigures exportCsv = ThisWay(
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
        Report("export 100,000 x 10 CSV", exportCsv);

        // 50,000 x 6 cells pasted at the top left cell of a new table, as an HTML table with
        // the tab-separated text beside it, and as the text alone.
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
        {
            auto* mime = new QMimeData;
            mime->setHtml(html);
            mime->setText(text);
            QApplication::clipboard()->setMimeData(mime);
        }
        const TFigures pasteHtml = ThisWay(
            meter, fresh, [&] { Action(*form, "pasteAction")->trigger(); }, freshInPlace,
            [&] { pasteBlocking(true); });
        Report("paste 50,000 x 6 HTML table", pasteHtml);
        QApplication::clipboard()->setText(text);
        const TFigures pasteText = ThisWay(
            meter, fresh, [&] { Action(*form, "pasteAction")->trigger(); }, freshInPlace,
            [&] { pasteBlocking(false); });
        Report("paste 50,000 x 6 tab text", pasteText);

        // Every row of a 4 x 1,048,576 table fitted to its texts, as a double click on a row's
        // header line asks when every row is selected.
        {
            TTable tall = BigTable(4, 1048576);
            tall.MarkSaved();
            form->RestoreTable(std::move(tall));
            QApplication::processEvents();
        }
        const auto selectAll = [&] { Action(*form, "selectAllAction")->trigger(); };
        const TFigures fit = ThisWay(
            meter, selectAll,
            [&] {
                TStringGrid* grid = Grid(*form);
                grid->CommandGuard([&] { grid->OnFitRow(1); });
            },
            selectAll,
            [&] {
                TFitMeasure measure;
                const int rows = document.Table().Grid.RowCount();
                document.Change(QStringLiteral("行の高さの自動調整"),
                                [&](TEditStep& step, TTable& table) {
                                    for (int r = 1; r < rows; ++r)
                                        step.SetRowHeight(table, r, measure.RowHeight(table, r));
                                });
                Grid(*form)->ShapeChanged();
            });
        Report("fit 1,048,576 rows", fit);
    }

    // Rows and columns inserted and deleted, as many as the selection spans, through the
    // window's command beside the same command made in place: on a 16 x 65,536 table, and
    // on the tallest and the widest tables of 4,194,304 cells (the most a table holds); then
    // the step's undo and redo through the window, both ways.
    struct TLinesCase {
        const char* what;
        const char* action;
        int cols, rows;
        int first, last;  // the selected rows (columns)
        bool rows_, insert;
    };
    const TLinesCase linesCases[] = {
        {"delete 30,000 of 65,536 rows", "deleteRowAction", 16, 65536, 20000, 49999, true, false},
        {"insert 10,000 rows (16 cols)", "insertRowAction", 16, 65536, 20000, 29999, true, true},
        {"delete 8 of 16 columns", "deleteColumnAction", 16, 65536, 4, 11, false, false},
        {"insert 8 columns (65,536 rows)", "insertColumnAction", 16, 65536, 4, 11, false, true},
        {"delete 500,000 of 1,048,576 rows", "deleteRowAction", 4, 1048576, 1, 500000, true, false},
        {"insert 500,000 rows (4 cols)", "insertRowAction", 4, 524288, 1, 500000, true, true},
        {"delete 32,000 of 65,536 columns", "deleteColumnAction", 65536, 64, 1, 32000, false,
         false},
        {"insert 32,000 columns (64 rows)", "insertColumnAction", 32768, 64, 1, 32000, false, true},
    };
    for (const TLinesCase& c : linesCases) {
        const TTable lineTable = BigTable(c.cols, c.rows);
        const int count = c.last - c.first + 1;
        const int colsAfter = c.cols + (c.rows_ ? 0 : c.insert ? count : -count);
        const int rowsAfter = c.rows + (!c.rows_ ? 0 : c.insert ? count : -count);
        const auto reset = [&] {
            TTable table = lineTable;
            // Texts of their own, as a table the user made holds them: the bench's copy
            // shares them with the case's table, which would make freeing the last table
            // and dropping texts from this one meet in the same memory.
            for (int col = 0; col < c.cols; ++col)
                for (int row = 0; row < c.rows; ++row) table.CellInfo[col][row].Text.data();
            table.MarkSaved();
            form->RestoreTable(std::move(table));
            // The table let go of is gone before the step is made, whichever way it goes.
            form->Jobs().Run({}, [](const TProgress&) {});
            if (c.rows_)
                Grid(*form)->SelectRows(c.first, c.last);
            else
                Grid(*form)->SelectColumns(c.first, c.last);
            QApplication::processEvents();
        };
        const auto shapeIs = [&](int cols, int rows) {
            const TGridShape& shape = document.Table().Grid;
            if (shape.ColCount() == cols && shape.RowCount() == rows) return;
            std::printf("%s: %d x %d left, not %d x %d\n", c.what, shape.ColCount(),
                        shape.RowCount(), cols, rows);
            std::exit(1);
        };
        const auto check = [&] { shapeIs(colsAfter, rowsAfter); };
        const auto command = [&] {
            TStringGrid* grid = Grid(*form);
            grid->CommandGuard([&] { Action(*form, c.action)->trigger(); });
        };
        // The same command as it was before line steps ran on a worker: made in place,
        // however large, and blocking the window meanwhile.
        const auto blockingCommand = [&](const std::function<void()>& work) {
            TBackgroundJob& jobs = form->Jobs();
            const std::int64_t kept = jobs.InPlaceCells;
            jobs.InPlaceCells = std::numeric_limits<std::int64_t>::max();
            work();
            jobs.InPlaceCells = kept;
        };
        const TFigures byWindow = ThisWay(
            meter, settled(reset),
            [&] {
                command();
                check();
            },
            inPlace(reset),
            [&] {
                blockingCommand(command);
                check();
            });
        Report(c.what, byWindow);
        // The step taken back and made again through the window's undo and redo, beside the
        // same undo and redo made in place.
        const auto done = [&] {
            reset();
            command();
            QApplication::processEvents();
        };
        const auto undone = [&] {
            done();
            document.Undo();
            QApplication::processEvents();
        };
        const auto trigger = [&](const char* action) {
            TStringGrid* grid = Grid(*form);
            grid->CommandGuard([&] { Action(*form, action)->trigger(); });
        };
        const TFigures undo = ThisWay(
            meter, settled(done),
            [&] {
                trigger("undoAction");
                shapeIs(c.cols, c.rows);
            },
            inPlace(done),
            [&] {
                blockingCommand([&] { trigger("undoAction"); });
                shapeIs(c.cols, c.rows);
            });
        Report(("undo of " + std::string(c.what)).c_str(), undo);
        const TFigures redo = ThisWay(
            meter, settled(undone),
            [&] {
                trigger("redoAction");
                check();
            },
            inPlace(undone),
            [&] {
                blockingCommand([&] { trigger("redoAction"); });
                check();
            });
        Report(("redo of " + std::string(c.what)).c_str(), redo);
    }
    form.reset();
    return 0;
}
