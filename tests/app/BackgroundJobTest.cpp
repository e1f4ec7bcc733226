// The long file commands on their worker: stopped at several points they leave the table,
// its steps, the files and the recovery copy's view of the table as they were; other
// commands are refused meanwhile; failures on the worker reach the user as the program's
// messages; and what they make is what the direct calls make.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <new>
#include <thread>
#include <utility>

#include "app/BackgroundJob.h"
#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "dialogs/ProgressDlg.h"
#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "files/HtmlTableReader.h"
#include "files/TabText.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "model/EditStep.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Each value has a case in Name and in Trigger and a place in the parameter list of
// StoppedCommand; a new command needs all three to be stopped at its reports like the others.
enum class Command {
    Open, ImportCommaText, ImportCsv, Save, ExportCsv, PasteHtml, PasteText, FitRows, FitColumns,
    InsertRows, DeleteRows, InsertColumns
};

// The text goes into the failure message about too few reports and, stripped of spaces and
// hyphens, into the test's name, so two commands must still differ after the stripping.
const char* Name(Command c) {
    switch (c) {
        case Command::Open: return "open";
        case Command::ImportCommaText: return "comma-text import";
        case Command::ImportCsv: return "CSV import";
        case Command::Save: return "save";
        case Command::ExportCsv: return "CSV export";
        case Command::PasteHtml: return "paste of an HTML table";
        case Command::PasteText: return "paste of tab text";
        case Command::FitRows: return "fit of every row";
        case Command::FitColumns: return "fit of every column";
        case Command::InsertRows: return "insert of rows";
        case Command::DeleteRows: return "delete of rows";
        case Command::InsertColumns: return "insert of columns";
    }
    return "";
}

// The data rows of the fixture's table.
constexpr int kFixtureRows = 20000;

// Everything a stopped command must leave as it was.
struct TState {
    TTable table;
    // Read from the window's live table and not from the copy in `table`, so a command that swaps
    // in an equal table, or counts the revision up and leaves the cells alike, still shows as a
    // difference.
    std::uint64_t identity = 0;
    std::uint64_t revision = 0;
    bool modified = false;
    bool canUndo = false, canRedo = false;
    QString undoLabel, redoLabel;
    QStringList files;  // of the folder, names and contents
};

// SetUp leaves the window with a modified table and the folder with two files to load and two to
// overwrite. Trigger then runs one command with its dialogs answered, and the State calls around
// it go to ExpectSame. Tests that need a new start within their body call TearDown and SetUp
// themselves.
class BackgroundCommands : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form->Jobs().ShowAfterMs = 0;
        // Line steps of the fixture's size are made in place; here they go to the worker.
        form->Jobs().InPlaceCells = 0;
        // A changed table with a step to undo, large enough for a few reports of every
        // command: 3 data columns of 20,000 rows.
        HandOverTable(*form, [](TTable& table) {
            // Row 0 and column 0 are the headers, so 3 data columns of 20,000 rows take a grid of
            // 4 by 20,001. The counts come first, then InitCellInfo, and only then the cells,
            // which are indexed by column and then row: CellInfo[2][5] gets 元2-5.
            table.Grid.SetColCount(4);
            table.Grid.SetRowCount(kRows + 1);
            table.InitCellInfo();
            for (int c = 1; c < 4; ++c)
                for (int r = 1; r <= kRows; ++r)
                    table.CellInfo[c][r].Text = QStringLiteral("元%1-%2").arg(c).arg(r);
        });
        // The table has to be modified when SetUp ends: Trigger queues the question about unsaved
        // changes for the open and both imports, and CommandsAreRefusedWhileOneRuns takes a
        // cleared Modified as the sign that the save ended.
        TitleField(*form)->setText(S("元の表"));
        EditCells(*form, [](TCellInfoArray& cells) { cells[2][5].Bold = true; });
        // The files the loading commands read: a larger table of their own.
        TTable other = FreshTable();
        other.Title = S("別の表");
        other.Grid.SetColCount(4);
        other.Grid.SetRowCount(kRows + 1);
        other.InitCellInfo();
        QByteArray csv;
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c < 4; ++c) {
                other.CellInfo[c][r].Text = QStringLiteral("別%1-%2").arg(c).arg(r);
                // Data only, without a header line: row 7 becomes 別1-7,別2-7,別3-7 and a CRLF.
                csv += (c > 1 ? "," : "") + other.CellInfo[c][r].Text.toUtf8();
            }
            csv += "\r\n";
        }
        workFile = dir.filePath(S("other.tbn"));
        ASSERT_TRUE(WriteBytes(workFile, WorkFileBytes(other)));
        csvFile = dir.filePath(S("other.csv"));
        ASSERT_TRUE(WriteBytes(csvFile, csv));
        target = dir.filePath(S("target.tbn"));
        csvTarget = dir.filePath(S("target.csv"));
        // The targets exist beforehand with contents of their own, so a stopped save or export
        // that emptied, replaced or removed one changes its hash or its entry in State.
        ASSERT_TRUE(WriteBytes(target, "the old work file"));
        ASSERT_TRUE(WriteBytes(csvTarget, "the old csv file"));
    }

    TState State() const {
        TState s;
        s.table = form->CurrentTable();
        s.identity = form->CurrentTable().Identity();
        s.revision = form->CurrentTable().Revision();
        s.modified = form->Modified();
        s.canUndo = form->Document().History().CanUndo();
        s.undoLabel = Action(*form, "undoAction")->text();
        s.canRedo = form->Document().History().CanRedo();
        s.redoLabel = Action(*form, "redoAction")->text();
        // One entry for each file, such as target.tbn= and the 40 hex digits of its SHA-1. Hidden
        // files are listed too, so a temporary file left behind counts as a change, and
        // entryList's default order by name makes two lists comparable.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            s.files << name + u'=' +
                           QString::fromLatin1(QCryptographicHash::hash(
                               ReadBytes(dir.filePath(name)), QCryptographicHash::Sha1).toHex());
        return s;
    }
    static void ExpectSame(const TState& before, const TState& after) {
        EXPECT_TRUE(after.table == before.table) << "the table";
        EXPECT_EQ(after.identity, before.identity) << "the recovery copy's table";
        EXPECT_EQ(after.revision, before.revision) << "the recovery copy's revision";
        EXPECT_EQ(after.modified, before.modified);
        EXPECT_EQ(after.canUndo, before.canUndo);
        EXPECT_EQ(after.undoLabel, before.undoLabel);
        EXPECT_EQ(after.canRedo, before.canRedo);
        EXPECT_EQ(after.redoLabel, before.redoLabel);
        EXPECT_EQ(after.files, before.files) << "the folder's files";
    }

    // Queues the dialogs `command` asks, the error box `error` last when given, and
    // triggers it.
    void Trigger(Command command, const QString& error = {}) {
        // An empty text means that no box is expected. Each case calls this after queueing the
        // command's own questions, since the worker can fail only once those have been answered,
        // and before the trigger, which runs the command.
        const auto expectError = [&] {
            if (!error.isEmpty()) dialogs->ExpectError(error);
        };
        switch (command) {
            case Command::Open:
                // No lets the load go on with the changes unsaved. The changed table is not given
                // up by that answer alone: if the load is stopped, it must still be there, with
                // its undo step.
                dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::No);
                dialogs->ExpectOpenFile(workFile);
                expectError();
                Action(*form, "openAction")->trigger();
                break;
            case Command::ImportCommaText:
                dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::No);
                dialogs->ExpectOpenFile(csvFile);
                expectError();
                Action(*form, "importCommaTextAction")->trigger();
                break;
            case Command::ImportCsv:
                dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::No);
                dialogs->ExpectOpenFile(csvFile);
                dialogs->ExpectExec([](QDialog& dialog) {
                    DialogPart<QPushButton>(dialog, "okButton")->click();
                    return dialog.result();
                });
                expectError();
                Action(*form, "importCsvAction")->trigger();
                break;
            case Command::Save:
                dialogs->ExpectSaveFile(target);
                expectError();
                Action(*form, "saveAction")->trigger();
                break;
            case Command::PasteHtml:
            case Command::PasteText: {
                // kRows x 3 cells, pasted at the current cell.
                QString html = QStringLiteral("<table>"), text;
                // Row 7 is 貼7, a and b in both forms, with the first cell bold in the HTML. Both
                // strings are built whichever command runs; which of them reaches the clipboard is
                // decided below.
                for (int r = 0; r < kRows; ++r) {
                    html += QStringLiteral("<tr><td><b>貼%1</b></td><td>a</td><td>b</td></tr>").arg(r);
                    text += QStringLiteral("貼%1\ta\tb\r\n").arg(r);
                }
                auto* mime = new QMimeData;
                // Text is offered in both cases, and only the HTML tells the two commands apart:
                // with it the paste takes the table, without it the tab text. The clipboard takes
                // ownership of mime, so it is not deleted here.
                if (command == Command::PasteHtml) mime->setHtml(html + QStringLiteral("</table>"));
                mime->setText(text);
                QApplication::clipboard()->setMimeData(mime);
                expectError();
                Action(*form, "pasteAction")->trigger();
                break;
            }
            case Command::FitRows:
            case Command::FitColumns:
                // A double click on a header line of the selection: all of it, run under
                // the guard the grid runs its handlers in.
                Action(*form, "selectAllAction")->trigger();
                expectError();
                Grid(*form)->CommandGuard([&] {
                    if (command == Command::FitRows)
                        Grid(*form)->OnFitRow(1);
                    else
                        Grid(*form)->OnFitColumn(1);
                });
                break;
            case Command::InsertRows:
                // 15,000 rows in the middle; columns 1 to 3.
                Grid(*form)->SelectRows(100, 15099);
                expectError();
                Action(*form, "insertRowAction")->trigger();
                break;
            case Command::DeleteRows:
                // Both ends belong to the selection: 15099 - 100 + 1 = 15000, the number in the
                // question. 5,000 data rows stay in the table.
                Grid(*form)->SelectRows(100, 15099);
                dialogs->ExpectConfirm(S("選択した 15000 行を削除しますか？"), true);
                expectError();
                Action(*form, "deleteRowAction")->trigger();
                break;
            case Command::InsertColumns:
                Grid(*form)->SelectColumns(1, 3);
                expectError();
                Action(*form, "insertColumnAction")->trigger();
                break;
            case Command::ExportCsv:
                dialogs->ExpectSaveFile(csvTarget);
                dialogs->ExpectExec([](QDialog& dialog) {
                    DialogPart<QPushButton>(dialog, "okButton")->click();
                    return dialog.result();
                });
                expectError();
                Action(*form, "exportCsvAction")->trigger();
                break;
        }
        Settle();
    }

    static constexpr int kRows = kFixtureRows;
    // Made with the fixture object and not in SetUp, so a TearDown and SetUp inside a test keep
    // the folder and its paths, and SetUp writes the four files anew.
    QTemporaryDir dir;
    QString workFile, csvFile, target, csvTarget;
};

class StoppedCommand : public BackgroundCommands,
                       public ::testing::WithParamInterface<Command> {};

// One full run counts the reports, a fresh fixture follows, and the three stopped runs then share
// one window. That works only because each of them has to give the starting state back: the next
// begins from it, and `start` is the reference for all three.
TEST_P(StoppedCommand, LeavesEverythingAsItWasWhereverItStops) {
    // How many reports the command makes, from a run that goes to its end on a copy of the
    // fixture's state: counted, then every run below stops at one of them.
    std::atomic<int> reports{0};
    // The probe is called from the worker's threads, possibly several at once, so the counter is
    // atomic.
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) { ++reports; };
    // A save or export to another name; an open or import then undone by a new fixture.
    {
        QTemporaryDir other;
        const QString savedTarget = target, savedCsv = csvTarget;
        target = other.filePath(S("t.tbn"));
        csvTarget = other.filePath(S("t.csv"));
        Trigger(GetParam());
        target = savedTarget;
        csvTarget = savedCsv;
    }
    const int count = reports;
    ASSERT_GE(count, 3) << Name(GetParam()) << " reports often enough to be stopped";
    TearDown();
    SetUp();
    const TState start = State();
    // The first, a middle and the last report: for a count of 10 these are 1, 5 and 10, for the
    // smallest allowed count of 3 they are 1, 1 and 3. Even a stop at the last one, late in the
    // work, has to leave nothing behind.
    for (const int stopAt : {1, count / 2, count}) {
        SCOPED_TRACE(stopAt);
        std::atomic<int> seen{0};
        form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
            // The increment gives each call a number of its own, so exactly one call asks for the
            // stop, and does so from within the worker.
            if (++seen == stopAt) form->Jobs().Stop();
        };
        Trigger(GetParam());
        // Pieces on other threads may report once more before they see the stop.
        EXPECT_GE(seen, stopAt);
        ExpectSame(start, State());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, StoppedCommand,
                         ::testing::Values(Command::Open, Command::ImportCommaText,
                                           Command::ImportCsv, Command::Save,
                                           Command::ExportCsv, Command::PasteHtml,
                                           Command::PasteText, Command::FitRows,
                                           Command::FitColumns, Command::InsertRows,
                                           Command::DeleteRows, Command::InsertColumns),
                         [](const auto& info) {
                             // googletest takes only letters, digits and underscores in a
                             // parameter's name, so "comma-text import" becomes "commatextimport".
                             std::string name = Name(info.param);
                             std::erase(name, ' ');
                             std::erase(name, '-');
                             return name;
                         });

// The worker is held at its first report while the window's thread waits for the progress window,
// reads its texts, presses stop and only then lets the worker go. The stop is thus in place when
// the worker comes back from the probe, which is why exactly one report is counted.
TEST_F(BackgroundCommands, TheStopButtonOfTheProgressWindowStopsTheOpen) {
    const TState start = State();
    std::atomic<bool> release{false};
    std::atomic<int> seen{0};
    // The worker waits at its first report until the window has shown and been stopped.
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        if (++seen == 1)
            while (!release) std::this_thread::yield();
    };
    QString shownCount;
    QString shownTitle;
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] {
        // Runs from the event loop after the started signal has been delivered, since the wait
        // below turns events itself and would otherwise hold up the code that sent the signal.
        QTimer::singleShot(0, form.get(), [&] {
            TProgressForm* window = form->Jobs().ProgressWindow();
            // EXPECT and not ASSERT: leaving the lambda here would skip `release`, and the worker
            // would spin at its first report for good.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000));
            shownTitle = window->windowTitle();
            shownCount = DialogPart<QLabel>(*window, "countLabel")->text();
            DialogPart<QPushButton>(*window, "stopButton")->click();
            release = true;
        });
    });
    Trigger(Command::Open);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(shownTitle, S("読み込み中"));
    EXPECT_TRUE(shownCount.endsWith(S(" バイト")) && shownCount.contains(u'/')) << shownCount.toStdString();
    EXPECT_FALSE(form->Jobs().ProgressWindow()->isVisible());
    ExpectSame(start, State());
}

TEST_F(BackgroundCommands, AShortJobNeverShowsTheProgressWindow) {
    // A minute is far more than the open takes, so the window must stay hidden. The timer looks
    // every millisecond while the job runs, and asks for the window's existence first, since it
    // may not have been made.
    form->Jobs().ShowAfterMs = 60000;
    bool shown = false;
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, form.get(), [&] {
        if (form->Jobs().ProgressWindow() && form->Jobs().ProgressWindow()->isVisible())
            shown = true;
    });
    watch.start(1);
    Trigger(Command::Open);
    EXPECT_FALSE(shown);
    EXPECT_EQ(form->CurrentTable().Title, S("別の表")) << "the open went to its end";
}

// The started handler does all the checking on the window's thread while the save is held at its
// first report; `checked` is set as its last act, since an earlier release would let the save
// write the file and clear the modified flag in the middle of the checks.
TEST_F(BackgroundCommands, CommandsAreRefusedWhileOneRuns) {
    const TState start = State();
    int tried = 0;
    // The save waits at its first report, before it writes a byte, until the checks are done.
    std::atomic<bool> checked{false};
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        while (!checked) std::this_thread::yield();
    };
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] {
        // Whatever would change the table or start another long command.
        for (const char* action : {"addRowAction", "insertColumnAction", "insertRowAction",
                                   "deleteRowAction", "undoAction", "pasteAction",
                                   "saveAction", "exportCsvAction", "openAction",
                                   "importCsvAction", "newTableAction"}) {
            SCOPED_TRACE(action);
            dialogs->ExpectWarning(S("処理中です。終わるまでお待ちください"));
            Action(*form, action)->trigger();
            EXPECT_TRUE(dialogs->AllAnswered());
            ++tried;
        }
        // Typed keys and clicks meant for the window wait for nothing: they are dropped,
        // and the status line says why.
        QTest::keyClick(Grid(*form), Qt::Key_A);
        EXPECT_FALSE(form->Editing());
        EXPECT_EQ(StatusLine(*form)->currentMessage(), S("処理中です。終わるまでお待ちください"));
        ExpectSame(start, State());
        checked = true;
    });
    Trigger(Command::Save);
    EXPECT_EQ(tried, 11);
    EXPECT_FALSE(form->Modified()) << "the save itself went to its end";
    EXPECT_EQ(ReadBytes(target), WorkFileBytes(form->CurrentTable()));
    // Once it ended, commands work again.
    Action(*form, "addRowAction")->trigger();
    // The 20,000 data rows, the header row and the added row: 20,002.
    EXPECT_EQ(form->CurrentTable().Grid.RowCount(), kRows + 2);
}

// Two closes are tried while the open is held at its first report. The first, answered no, changes
// nothing. The second, answered yes, asks for the stop but still returns false, since the job has
// not ended; the window takes the closing up again afterwards and asks about the unsaved table.
// Cancel there keeps the window and lets the state be compared with the start.
TEST_F(BackgroundCommands, ClosingWhileOneRunsAsksAndStopsItFirst) {
    const TState start = State();
    std::atomic<bool> asked{false};
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        while (!asked) std::this_thread::yield();
    };
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] {
        // いいえ keeps the job and the window; はい stops the job, and the window then asks
        // about the unsaved table as any close does (キャンセル keeps it open here).
        dialogs->ExpectConfirm(S("処理を中止して終了しますか？"), false);
        EXPECT_FALSE(form->close());
        dialogs->ExpectConfirm(S("処理を中止して終了しますか？"), true);
        EXPECT_FALSE(form->close());
        dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::Cancel);
        asked = true;
    });
    Trigger(Command::Open);
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_TRUE(form->isVisible());
    ExpectSame(start, State());
}

// A failure on the worker reaches the user as the program's message, with nothing changed.
struct TWorkerFailure {
    const char* name;
    Command command;
    std::function<void()> fail;  // thrown from the worker's second report
    // The whole text of the error box. A TabulonError shows its own text with a full stop added,
    // so 貼り付け出来ません is expected with a "." after it, and a std::bad_alloc shows the program's words
    // for lack of memory.
    const char* message;
};

class WorkerFailure : public BackgroundCommands,
                      public ::testing::WithParamInterface<TWorkerFailure> {};

TEST_P(WorkerFailure, ReachesTheUserWithNothingChanged) {
    const TState start = State();
    std::atomic<int> seen{0};
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        // Thrown once, at the second report, when the job is under way. The command must report at
        // least twice for it; StoppedCommand asks for three or more.
        if (++seen == 2) GetParam().fail();
    };
    Trigger(GetParam().command, S(GetParam().message));
    ExpectSame(start, State());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WorkerFailure,
    ::testing::Values(
        TWorkerFailure{"OpenOutOfMemory", Command::Open, [] { throw std::bad_alloc(); },
                       "メモリが不足しています."},
        TWorkerFailure{"ImportFails", Command::ImportCommaText,
                       [] { throw TabulonError(S("ストリームへの書き込みエラー")); },
                       "ストリームへの書き込みエラー."},
        TWorkerFailure{"CsvImportOutOfMemory", Command::ImportCsv,
                       [] { throw std::bad_alloc(); }, "メモリが不足しています."},
        TWorkerFailure{"SaveFails", Command::Save,
                       [] { throw TabulonError(S("ストリームへの書き込みエラー: ディスクがいっぱいです")); },
                       "ストリームへの書き込みエラー: ディスクがいっぱいです."},
        TWorkerFailure{"ExportOutOfMemory", Command::ExportCsv, [] { throw std::bad_alloc(); },
                       "メモリが不足しています."},
        TWorkerFailure{"PasteOutOfMemory", Command::PasteHtml, [] { throw std::bad_alloc(); },
                       "メモリが不足しています."},
        TWorkerFailure{"FitOutOfMemory", Command::FitRows, [] { throw std::bad_alloc(); },
                       "メモリが不足しています."},
        TWorkerFailure{"InsertRowsOutOfMemory", Command::InsertRows,
                       [] { throw std::bad_alloc(); }, "メモリが不足しています."},
        TWorkerFailure{"DeleteRowsOutOfMemory", Command::DeleteRows,
                       [] { throw std::bad_alloc(); }, "メモリが不足しています."},
        TWorkerFailure{"InsertColumnsOutOfMemory", Command::InsertColumns,
                       [] { throw std::bad_alloc(); }, "メモリが不足しています."},
        TWorkerFailure{"PasteTextFails", Command::PasteText,
                       [] { throw TabulonError(S("貼り付け出来ません")); }, "貼り付け出来ません."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundCommands, AFileThatCannotBeReadIsNamedAsBefore) {
    const TState start = State();
    const QString missing = dir.filePath(S("nofile.tbn"));
    dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::No);
    dialogs->ExpectOpenFile(missing);
    // The message names the file by the full path the dialog returned, then gives the reason.
    // Trigger is not used, since its open names workFile, which exists.
    dialogs->ExpectError(S("ファイル %1 は開けません: ファイルがありません.").arg(missing));
    Action(*form, "openAction")->trigger();
    ExpectSame(start, State());
}

// Every fixture the program ships with gives through the window what the direct calls give.
TEST_F(BackgroundCommands, TheSameResultsAsTheDirectCalls) {
    form->Jobs().WorkerProbe = nullptr;
    for (const char* file : {"worked-example/expected.tbn", "default-pages/varied.tbn"}) {
        SCOPED_TRACE(file);
        // ReadWorkFile fills a table it is given, so the direct read starts from a copy of the
        // window's table, and whatever the file leaves unsaid is the same on both sides.
        TTable direct = form->CurrentTable();
        ReadWorkFile(TestDataPath(file), direct);
        workFile = TestDataPath(file);
        // SetUp's edits make the question come up in the first round; by the second the save has
        // cleared the flag, and an expectation queued then would stay unanswered.
        if (form->Modified()) dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::No);
        dialogs->ExpectOpenFile(workFile);
        Action(*form, "openAction")->trigger();
        EXPECT_TRUE(form->CurrentTable() == direct);
        const QString saved = dir.filePath(S("saved.tbn"));
        dialogs->ExpectSaveFile(saved);
        Action(*form, "saveAction")->trigger();
        EXPECT_EQ(ReadBytes(saved), WorkFileBytes(direct));
        for (const bool shiftJis : {false, true}) {
            const QString exported = dir.filePath(S("exported.csv"));
            dialogs->ExpectSaveFile(exported);
            dialogs->ExpectExec([shiftJis](QDialog& dialog) {
                DialogPart<QRadioButton>(dialog, shiftJis ? "shiftJisButton" : "utf8Button")->click();
                DialogPart<QPushButton>(dialog, "okButton")->click();
                return dialog.result();
            });
            Action(*form, "exportCsvAction")->trigger();
            EXPECT_EQ(ReadBytes(exported),
                      CsvBytes(direct, shiftJis ? TCsvOutputEncoding::ShiftJis
                                                : TCsvOutputEncoding::Utf8));
        }
    }
    for (const char* file : {"libreoffice-csv/utf8-comma.csv", "libreoffice-csv/utf16-tab.csv",
                             "libreoffice-csv/shiftjis-semicolon.csv", "csv-export/mixed-utf8.csv"}) {
        SCOPED_TRACE(file);
        csvFile = TestDataPath(file);
        TTable commaText;
        // ImportCsvFile fills the table it is given, so the direct call starts with the window's
        // grid and both imports begin alike.
        commaText.Grid = form->CurrentTable().Grid;
        ImportCsvFile(csvFile, commaText);
        if (form->Modified()) dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::No);
        dialogs->ExpectOpenFile(csvFile);
        Action(*form, "importCommaTextAction")->trigger();
        EXPECT_TRUE(form->CurrentTable() == commaText);
        // Empty options stand for the dialog's defaults, since the dialog below is accepted
        // unchanged.
        const TTable standard = ReadCsvFile(csvFile, {});
        dialogs->ExpectOpenFile(csvFile);
        dialogs->ExpectExec([](QDialog& dialog) {
            DialogPart<QPushButton>(dialog, "okButton")->click();
            return dialog.result();
        });
        Action(*form, "importCsvAction")->trigger();
        EXPECT_TRUE(form->CurrentTable() == standard);
    }
    // The spreadsheet's clipboard, as HTML and as text, pasted at the first data cell.
    const QString html = QString::fromUtf8(ReadBytes(TestDataPath("clipboard/libreoffice-calc.html")));
    const QString text = QString::fromUtf8(ReadBytes(TestDataPath("clipboard/libreoffice-calc.txt")));
    const std::optional<TCellRows> block = ReadHtmlTable(html);
    ASSERT_TRUE(block);
    const TTextRows texts = ParseTabText(text);
    for (const bool fromHtml : {true, false}) {
        SCOPED_TRACE(fromHtml);
        // A new table for each round, or the cells of the HTML paste would still lie under the
        // text paste.
        form->Document().MakeNew();
        auto* mime = new QMimeData;
        if (fromHtml) mime->setHtml(html);
        mime->setText(text);
        QApplication::clipboard()->setMimeData(mime);
        ClickCell(1, 1);
        Action(*form, "pasteAction")->trigger();
        const TCellInfoArray& cells = form->CurrentTable().CellInfo;
        const size_t rows = fromHtml ? block->size() : texts.size();
        for (size_t r = 0; r < rows; ++r) {
            const size_t width = fromHtml ? (*block)[r].size() : texts[r].size();
            for (size_t c = 0; c < width; ++c) {
                // The block counts rows and columns from 0 and goes row first; the table goes
                // column first and has its headers at 0. Row 2, column 0 of the block is therefore
                // cells[1][3].
                const TCellInfo& cell = cells[static_cast<int>(c) + 1][r + 1];
                // HTML carries formatting, so whole cells are compared; tab text carries text
                // alone, so only the text is.
                if (fromHtml)
                    EXPECT_TRUE(cell == (*block)[r][c]) << r << ',' << c;
                else
                    EXPECT_EQ(cell.Text, texts[r][c]) << r << ',' << c;
            }
        }
    }
}

// The undo and redo of a step of many whole lines run on the worker as the line commands do:
// stopped wherever, or failing, they leave the table, the files and the recovery copy's view
// as they were, and the step where it was in the history, ready to be undone (redone) again.
enum class LineStep {
    UndoInsertRows,
    RedoInsertRows,
    UndoDeleteRows,
    RedoDeleteRows,
    RedoInsertColumns
};

const char* Name(LineStep s) {
    switch (s) {
        case LineStep::UndoInsertRows:
            return "UndoOfInsertedRows";
        case LineStep::RedoInsertRows:
            return "RedoOfInsertedRows";
        case LineStep::UndoDeleteRows:
            return "UndoOfDeletedRows";
        case LineStep::RedoDeleteRows:
            return "RedoOfDeletedRows";
        case LineStep::RedoInsertColumns:
            return "RedoOfInsertedColumns";
    }
    return "";
}

// MakeStep brings the history to the point just before the undo or redo under test, and TakeStep
// makes that one move. Between the two a test can read State and put in a probe that counts, stops
// or fails the move.
class LineStepsBack : public BackgroundCommands {
  protected:
    // Makes the step to be taken back or made again, to its end and unwatched.
    void MakeStep(LineStep s) {
        // The probe is taken out while the step is made, so that its count, stop or failure falls
        // on TakeStep alone, and is put back at the end.
        const auto probe = std::exchange(form->Jobs().WorkerProbe, nullptr);
        const bool deleting = s == LineStep::UndoDeleteRows || s == LineStep::RedoDeleteRows;
        Trigger(s == LineStep::RedoInsertColumns ? Command::InsertColumns
                : deleting                       ? Command::DeleteRows
                                                 : Command::InsertRows);
        // A redo needs its step undone first. For RedoDeleteRows the rows 100 to 15099 are deleted
        // and the delete is undone, which leaves the full table and a step ready for redo.
        if (s == LineStep::RedoInsertRows || s == LineStep::RedoDeleteRows ||
            s == LineStep::RedoInsertColumns) {
            Action(*form, "undoAction")->trigger();
            Settle();
        }
        form->Jobs().WorkerProbe = probe;
    }
    static bool Undoes(LineStep s) {
        return s == LineStep::UndoInsertRows || s == LineStep::UndoDeleteRows;
    }
    void TakeStep(LineStep s, const QString& error = {}) {
        if (!error.isEmpty()) dialogs->ExpectError(error);
        Action(*form, Undoes(s) ? "undoAction" : "redoAction")->trigger();
        Settle();
    }
};

class StoppedLineStep : public LineStepsBack, public ::testing::WithParamInterface<LineStep> {};

// The first, full run gives the number of reports and `taken`, the table the step leads to. Unlike
// the runs of StoppedCommand, each round ends with the step made in full, so the next needs a new
// fixture and the step made again. `taken` comes from an earlier window, which holds as a
// reference because SetUp and MakeStep build the same cells each time.
TEST_P(StoppedLineStep, LeavesEverythingAsItWasAndTheStepWhereItWas) {
    MakeStep(GetParam());
    std::atomic<int> reports{0};
    std::atomic<int> jobs{0};
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] { ++jobs; });
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) { ++reports; };
    const TTable before = form->CurrentTable();
    TakeStep(GetParam());
    EXPECT_EQ(jobs, 1) << "one job on the worker";
    const TTable taken = form->CurrentTable();
    EXPECT_FALSE(taken == before);
    const int count = reports;
    ASSERT_GE(count, 3) << Name(GetParam()) << " reports often enough to be stopped";
    for (const int stopAt : {1, count / 2, count}) {
        SCOPED_TRACE(stopAt);
        TearDown();
        SetUp();
        MakeStep(GetParam());
        const TState start = State();
        std::atomic<int> seen{0};
        form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
            if (++seen == stopAt) form->Jobs().Stop();
        };
        TakeStep(GetParam());
        EXPECT_GE(seen, stopAt);
        ExpectSame(start, State());
        // Not stopped, the same step goes as it went before.
        form->Jobs().WorkerProbe = nullptr;
        TakeStep(GetParam());
        EXPECT_TRUE(form->CurrentTable() == taken) << "undone (redone) again from where it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StoppedLineStep,
                         ::testing::Values(LineStep::UndoInsertRows, LineStep::RedoInsertRows,
                                           LineStep::UndoDeleteRows, LineStep::RedoDeleteRows,
                                           LineStep::RedoInsertColumns),
                         [](const auto& info) { return std::string(Name(info.param)); });

// While another job runs, an undo or redo of line steps is refused as every change is, and the
// step stays where it was.
TEST_F(LineStepsBack, UndoAndRedoAreRefusedWhileAJobRuns) {
    MakeStep(LineStep::RedoInsertRows);
    Action(*form, "undoAction")->trigger();  // the step before it, the title typed
    Settle();
    const TState start = State();
    // Both moves must be possible beforehand, or a refusal could not be told from an action that
    // had nothing to do.
    ASSERT_TRUE(start.canUndo && start.canRedo);
    std::atomic<bool> checked{false};
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        while (!checked) std::this_thread::yield();
    };
    int tried = 0;
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] {
        for (const char* action : {"undoAction", "redoAction"}) {
            SCOPED_TRACE(action);
            dialogs->ExpectWarning(S("処理中です。終わるまでお待ちください"));
            Action(*form, action)->trigger();
            EXPECT_TRUE(dialogs->AllAnswered());
            ++tried;
        }
        ExpectSame(start, State());
        checked = true;
    });
    Trigger(Command::Save);
    EXPECT_EQ(tried, 2);
}

class FailedLineStep : public LineStepsBack, public ::testing::WithParamInterface<LineStep> {};

TEST_P(FailedLineStep, ReachesTheUserWithNothingChanged) {
    MakeStep(GetParam());
    const TState start = State();
    std::atomic<int> seen{0};
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        if (++seen == 2) throw std::bad_alloc();
    };
    TakeStep(GetParam(), S("メモリが不足しています."));
    EXPECT_TRUE(dialogs->AllAnswered());
    ExpectSame(start, State());
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedLineStep,
                         ::testing::Values(LineStep::UndoInsertRows, LineStep::RedoInsertRows,
                                           LineStep::UndoDeleteRows, LineStep::RedoDeleteRows,
                                           LineStep::RedoInsertColumns),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The line steps of a few cells, their undo and redo, are made in place: no job starts, and
// the table is what the model's own steps give.
TEST_F(BackgroundCommands, SmallLineStepsAreMadeInPlace) {
    // SetUp made 0 of it; a job object made for the moment gives the program's own limit back,
    // whatever its value.
    form->Jobs().InPlaceCells = TBackgroundJob(nullptr).InPlaceCells;
    int jobs = 0;
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] { ++jobs; });
    const TTable start = form->CurrentTable();
    TTable direct = start;
    TEditStep step(S("step"), direct);
    // Rows 10 to 14 are 14 - 10 + 1 = 5 rows, and the new ones go in at the first selected row,
    // 10.
    step.InsertRows(direct, 10, 5, QString());
    Grid(*form)->SelectRows(10, 14);
    Action(*form, "insertRowAction")->trigger();
    Settle();
    EXPECT_TRUE(form->CurrentTable() == direct);
    Action(*form, "undoAction")->trigger();
    EXPECT_TRUE(form->CurrentTable() == start);
    Action(*form, "redoAction")->trigger();
    EXPECT_TRUE(form->CurrentTable() == direct);
    EXPECT_EQ(jobs, 0);
    // The same through the worker once nothing counts as small.
    Action(*form, "undoAction")->trigger();
    // Lowered only after the undo, which is still made in place; the redo alone goes to the
    // worker, so one job is counted in all.
    form->Jobs().InPlaceCells = 0;
    Action(*form, "redoAction")->trigger();
    Settle();
    EXPECT_TRUE(form->CurrentTable() == direct);
    EXPECT_EQ(jobs, 1);
}

// Rows and columns inserted and deleted through the window, at the start, in the middle and at
// the end, by whole lines or by cells: the table the model's own step gives, and the same
// table again after an undo and a redo. A short one never shows the progress window.
struct TWindowLinesCase {
    const char* name;
    // `rows` false means columns, `insert` false means delete, and `wholeLines` false selects a
    // block of cells that the command must widen to whole lines.
    bool rows, insert, wholeLines;
    // Both ends count: 5000 to 5999 is 1,000 lines.
    int first, last;
};

class LinesThroughTheWindow : public BackgroundCommands,
                              public ::testing::WithParamInterface<TWindowLinesCase> {};

// The expected table comes from the model's step on a copy taken before the window acts.
// InPlaceCells stays 0 from SetUp, so the window's command goes through the worker, and equal
// tables show that the two ways agree.
TEST_P(LinesThroughTheWindow, GiveWhatTheModelGivesThroughUndoAndRedo) {
    const TWindowLinesCase& c = GetParam();
    form->Jobs().ShowAfterMs = 500;
    form->Jobs().WorkerProbe = nullptr;
    const TTable start = form->CurrentTable();
    const int count = c.last - c.first + 1;
    TTable direct = start;
    {
        TEditStep step(S("step"), direct);
        if (c.rows && c.insert)
            step.InsertRows(direct, c.first, count, QString());
        else if (c.rows)
            step.DeleteRows(direct, c.first, count);
        else if (c.insert)
            step.InsertColumns(direct, c.first, count, QString());
        else
            step.DeleteColumns(direct, c.first, count);
    }
    if (c.wholeLines) {
        if (c.rows)
            Grid(*form)->SelectRows(c.first, c.last);
        else
            Grid(*form)->SelectColumns(c.first, c.last);
    } else {
        // The first argument is the column. Rows 4 to 8 are chosen by a click on column 2, row 4
        // and a shift click on column 3, row 8; column 2 alone is chosen by its cells in rows 2
        // and 3.
        ClickCell(c.rows ? 2 : c.first, c.rows ? c.first : 2);
        ClickCell(c.rows ? 3 : c.last, c.rows ? c.last : 3, Qt::ShiftModifier);
    }
    // One line has a question of its own without a number; for more the count is filled in, 19999
    // for rows 2 to 20,000.
    if (!c.insert)
        dialogs->ExpectConfirm(count == 1 ? (c.rows ? S("選択された行を削除してもよろしいですか?")
                                                    : S("選択された列を削除してもよろしいですか?"))
                                          : (c.rows ? S("選択した %1 行を削除しますか？")
                                                    : S("選択した %1 列を削除しますか？"))
                                                .arg(count),
                               true);
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, form.get(), [&] {
        if (form->Jobs().ProgressWindow() && form->Jobs().ProgressWindow()->isVisible())
            shown = true;
    });
    watch.start(1);
    const char* action = c.rows ? (c.insert ? "insertRowAction" : "deleteRowAction")
                                : (c.insert ? "insertColumnAction" : "deleteColumnAction");
    Action(*form, action)->trigger();
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_FALSE(shown) << "a short command shows no progress window";
    EXPECT_TRUE(form->CurrentTable() == direct);
    EXPECT_TRUE(form->Modified());
    Action(*form, "undoAction")->trigger();
    EXPECT_TRUE(form->CurrentTable() == start);
    Action(*form, "redoAction")->trigger();
    EXPECT_TRUE(form->CurrentTable() == direct);
    // Beyond the equality of the tables, the files saved from them must match byte for byte.
    EXPECT_EQ(WorkFileBytes(form->CurrentTable()), WorkFileBytes(direct));
}

// The rows run to the table's edges: from row 1, at the last row 20,000, and from 2 to 20,000,
// which leaves one data row. Column 3 is the last of the three data columns, and the larger column
// delete, 1 to 2, leaves one of them.
INSTANTIATE_TEST_SUITE_P(
    , LinesThroughTheWindow,
    ::testing::Values(
        TWindowLinesCase{"InsertRowsAtTheStart", true, true, true, 1, 300},
        TWindowLinesCase{"InsertRowsInTheMiddle", true, true, true, 5000, 5999},
        TWindowLinesCase{"InsertRowsNearTheTopByCells", true, true, false, 4, 8},
        TWindowLinesCase{"InsertOneRowAtTheEnd", true, true, true, kFixtureRows, kFixtureRows},
        TWindowLinesCase{"DeleteRowsAtTheStart", true, false, true, 1, 300},
        TWindowLinesCase{"DeleteRowsInTheMiddle", true, false, true, 5000, 5999},
        TWindowLinesCase{"DeleteRowsNearTheTopByCells", true, false, false, 4, 8},
        TWindowLinesCase{"DeleteOneRowAtTheEnd", true, false, true, kFixtureRows, kFixtureRows},
        TWindowLinesCase{"DeleteAllButOneRow", true, false, true, 2, kFixtureRows},
        TWindowLinesCase{"InsertColumnsAtTheStart", false, true, true, 1, 2},
        TWindowLinesCase{"InsertOneColumnInTheMiddleByCells", false, true, false, 2, 2},
        TWindowLinesCase{"InsertOneColumnAtTheEnd", false, true, true, 3, 3},
        TWindowLinesCase{"DeleteColumnsAtTheStart", false, false, true, 1, 2},
        TWindowLinesCase{"DeleteOneColumnAtTheEnd", false, false, false, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
