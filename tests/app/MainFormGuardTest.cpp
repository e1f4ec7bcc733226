// Unsaved changes: every kind of change marks the table, and the five commands that close
// or replace it ask first whether to save it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include "files/WorkFileWriter.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

// Expected with three answers (yes, no, cancel) wherever a changed table is about to be closed or
// replaced. The question below it is a plain yes or no, and is expected only for New on a table
// without changes.
const QString kSaveQuestion = QStringLiteral("変更を保存しますか？");
const QString kNewQuestion = QStringLiteral("新規表を作成しますか？");

// TypedStillInEditor differs from the rest: when the command starts, its text is not in the table
// yet, so tests that compare tables must account for it themselves.
enum class Change {
    TypedStillInEditor,
    TypedAndLeft,
    Bold,
    TextColour,
    AddRow,
    DeleteColumn,
    ColumnWidthPreset,
    DraggedColumnLine,
    DraggedRowLine,
    Title,
};
enum class Command { Exit, CloseBox, New, Open, Import };

// Listed by hand, so a new enumerator is tested only once it is added here, and it also needs a
// case in Name and in Make.
const Change kChanges[] = {Change::TypedStillInEditor,
                           Change::TypedAndLeft,
                           Change::Bold,
                           Change::TextColour,
                           Change::AddRow,
                           Change::DeleteColumn,
                           Change::ColumnWidthPreset,
                           Change::DraggedColumnLine,
                           Change::DraggedRowLine,
                           Change::Title};
const Command kCommands[] = {Command::Exit, Command::CloseBox, Command::New, Command::Open,
                             Command::Import};

// The result becomes part of a test's name, where gtest accepts only letters, digits and
// underscores and refuses duplicates. The "?" after the switch is therefore not a usable name: an
// enumerator without a case makes gtest stop rather than run under a wrong label.
std::string Name(Change change) {
    switch (change) {
        case Change::TypedStillInEditor:
            return "TypedStillInEditor";
        case Change::TypedAndLeft:
            return "TypedAndLeft";
        case Change::Bold:
            return "Bold";
        case Change::TextColour:
            return "TextColour";
        case Change::AddRow:
            return "AddRow";
        case Change::DeleteColumn:
            return "DeleteColumn";
        case Change::ColumnWidthPreset:
            return "ColumnWidthPreset";
        case Change::DraggedColumnLine:
            return "DraggedColumnLine";
        case Change::DraggedRowLine:
            return "DraggedRowLine";
        case Change::Title:
            return "Title";
    }
    return "?";
}

std::string Name(Command command) {
    switch (command) {
        case Command::Exit:
            return "Exit";
        case Command::CloseBox:
            return "CloseBox";
        case Command::New:
            return "New";
        case Command::Open:
            return "Open";
        case Command::Import:
            return "Import";
    }
    return "?";
}

// Drives the real window through a scripted exchange. A test makes a change with Make, queues the
// answers to the dialogs it expects, and then calls Start, which runs the command and uses those
// answers up. The answers must be queued before Start, because the dialogs come up while the
// command runs. Afterwards WentOn, or the window's visibility, mark and table, tell whether the
// command was carried out or stopped.
class Guard : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A fatal failure here makes gtest skip the test body but still run TearDown, so the
        // setting restored there is put back in that case too.
        ASSERT_TRUE(dir.isValid());
        // A closed main window must not end the test program's event handling.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        // The setting belongs to the whole application, not to this window, so it would otherwise
        // carry over into the tests that run next; true is Qt's default.
        QApplication::setQuitOnLastWindowClosed(true);
    }

    // Makes one change as the user would, through the window's controls.
    void Make(Change change) {
        switch (change) {
            case Change::TypedStillInEditor:
                ClickCell(2, 2);
                TypeIntoEditor(QStringLiteral("typed"));
                break;
            case Change::TypedAndLeft:
                ClickCell(2, 2);
                TypeIntoEditor(QStringLiteral("typed"));
                // Clicking another cell ends the editing, so here the text is in the table before
                // any command starts.
                ClickCell(3, 3);
                break;
            case Change::Bold:
                Button(*form, "boldButton")->click();
                break;
            case Change::TextColour:
                // Queued before the click, because the click itself opens the colour dialog.
                dialogs->ExpectColor(QColor(Qt::red));
                QTest::mouseClick(TextColorSwatch(*form), Qt::LeftButton);
                break;
            case Change::AddRow:
                Button(*form, "addRowButton")->click();
                break;
            case Change::DeleteColumn:
                dialogs->ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"),
                                       true);
                Button(*form, "deleteColumnButton")->click();
                break;
            case Change::ColumnWidthPreset:
                ColumnWidthPresets(*form)[1]->trigger();
                break;
            case Change::DraggedColumnLine:
            case Change::DraggedRowLine: {
                // Row 0 and column 0 are the headers: a column's line is grabbed in the header
                // above it, a row's line in the header to its left.
                const QRect header = change == Change::DraggedColumnLine
                                         ? Grid(*form)->CellRect(1, 0)
                                         : Grid(*form)->CellRect(0, 1);
                // QRect's right() and bottom() are the last pixels inside the cell, so one more
                // lands on the line itself.
                const QPoint line = change == Change::DraggedColumnLine
                                        ? QPoint(header.right() + 1, header.center().y())
                                        : QPoint(header.center().x(), header.bottom() + 1);
                // One diagonal move serves both kinds of line, since a column takes only the
                // horizontal part and a row only the vertical: 64 + 20 = 84 wide, or 20 + 20 = 40
                // high.
                const QPoint to = line + QPoint(20, 20);
                QWidget* viewport = Grid(*form)->viewport();
                QTest::mousePress(viewport, Qt::LeftButton, {}, line);
                QTest::mouseMove(viewport, to);
                QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
                // Shows that the press really caught the line; a drag that missed would change
                // nothing, and the test would then fail later for a misleading reason. A failure
                // leaves Make only, not the test that called it.
                ASSERT_TRUE(change == Change::DraggedColumnLine ? Grid(*form)->ColWidth(1) == 84
                                                                : Grid(*form)->RowHeight(1) == 40);
                break;
            }
            case Change::Title:
                QTest::keyClicks(TitleField(*form), QStringLiteral("t"));
                break;
        }
        Settle();
    }

    // Runs the command as the user starts it.
    void Start(Command command) {
        switch (command) {
            case Command::Exit:
                Action(*form, "exitAction")->trigger();
                break;
            case Command::CloseBox:
                form->close();
                break;
            case Command::New:
                Action(*form, "newTableAction")->trigger();
                break;
            case Command::Open:
                Action(*form, "openAction")->trigger();
                break;
            case Command::Import:
                Action(*form, "importCommaTextAction")->trigger();
                break;
        }
        Settle();
    }

    // What the command does once nothing stops it: closing needs no dialog, the others
    // show theirs, answered here so that nothing is replaced. New asks its own question
    // only of an unchanged table: the answer about a changed one stands for it.
    void ExpectItGoesOn(Command command, bool askedAboutChanges) {
        if (command == Command::New && !askedAboutChanges)
            dialogs->ExpectConfirm(kNewQuestion, false);
        if (command == Command::Open || command == Command::Import)
            dialogs->ExpectOpenFile(std::nullopt);
    }
    // Whether it went on: the window closed, or the command's own dialog appeared.
    bool WentOn(Command command) const {
        // A closing command has no dialog of its own, so the hidden window is the evidence. For
        // the others it is that no queued answer is left over. After New on a changed table no
        // answer of its own was queued, so the tests also compare the table with a fresh one.
        if (command == Command::Exit || command == Command::CloseBox) return !form->isVisible();
        return dialogs->AllAnswered();
    }

    // The table with the text still in the editor counted as stored.
    TTable TableWithTypedText() {
        // This changes the form as well: the text moves from the editor into the table before the
        // command runs. The result is a copy, so it still holds the old contents after New has
        // replaced the table.
        form->StoreEditorText();
        return form->CurrentTable();
    }

    // Each test has its own directory, removed with the fixture, so a test may take any file found
    // in it as written by its own command.
    QTemporaryDir dir;
};

class EveryChangeOnEveryCommand
    : public Guard,
      public ::testing::WithParamInterface<std::tuple<Change, Command>> {};

// Cancel keeps everything: the window, the table with what was typed, and the mark.
TEST_P(EveryChangeOnEveryCommand, IsAskedAndCancelKeepsEverything) {
    const auto [change, command] = GetParam();
    // Without a clean start, the mark checked at the end would not prove that this change had set
    // it.
    ASSERT_FALSE(form->Modified());
    Make(change);
    // Copied before the command runs. Text still in the editor is missing from this copy, so it is
    // added by hand to the cell that Make typed into.
    TTable expected = form->CurrentTable();
    // Text still in the editor is stored by the command, and is what makes it ask.
    if (change == Change::TypedStillInEditor)
        expected.CellInfo[2][2].Text = QStringLiteral("typed");
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::Cancel);
    Start(command);
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(form->CurrentTable(), expected);
    // The [*] is Qt's placeholder, which windowTitle() returns as it stands; whether an asterisk
    // is shown in its place depends on the separate flag checked next. The title is the same for
    // all changes, even when the table's own title was typed into.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("無題[*] - Tabulon Ver0.7"));
    EXPECT_TRUE(form->isWindowModified());
}

// Ten changes times five commands give 50 tests, with names such as Bold_Exit.
INSTANTIATE_TEST_SUITE_P(Table, EveryChangeOnEveryCommand,
                         ::testing::Combine(::testing::ValuesIn(kChanges),
                                            ::testing::ValuesIn(kCommands)),
                         [](const ::testing::TestParamInfo<std::tuple<Change, Command>>& info) {
                             return Name(std::get<0>(info.param)) + "_" +
                                    Name(std::get<1>(info.param));
                         });

class EachCommand : public Guard, public ::testing::WithParamInterface<Command> {};

TEST_P(EachCommand, UnchangedTableIsNotAsked) {
    ClickCell(2, 2);  // moving around and opening the editor changes nothing
    // No save question is queued. New still gets its own question, Open and Import their file
    // dialog, and the closing commands nothing.
    ExpectItGoesOn(GetParam(), false);
    Start(GetParam());
    EXPECT_TRUE(WentOn(GetParam()));
}

TEST_P(EachCommand, YesSavesThenGoesOn) {
    // Two changes of different kinds, so the saved file has to hold both the cell text and the
    // title.
    Make(Change::TypedStillInEditor);
    Make(Change::Title);
    // Must be taken before Start: New replaces the table, and the file is compared with what was
    // there before.
    const TTable table = TableWithTypedText();
    const QString path = dir.filePath(QStringLiteral("saved.tbn"));
    // The answers are queued in the order the user meets them: whether to save, where to, then
    // whatever the command itself asks.
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::Yes);
    dialogs->ExpectSaveFile(path);
    ExpectItGoesOn(GetParam(), true);
    Start(GetParam());
    EXPECT_EQ(ReadBytes(path), WorkFileBytes(table));
    EXPECT_TRUE(WentOn(GetParam()));
    EXPECT_FALSE(form->Modified());
    if (GetParam() == Command::New)
        EXPECT_EQ(form->CurrentTable(), FreshTable()) << "saved, then made new at once";
    else
        EXPECT_EQ(form->CurrentTable(), table) << "the commands' own dialogs were answered No";
}

TEST_P(EachCommand, CancelledSaveStops) {
    Make(Change::TypedStillInEditor);
    const TTable table = TableWithTypedText();
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::Yes);
    // An empty answer stands for a cancelled file dialog. ExpectItGoesOn is left out because the
    // command has to stop before reaching a dialog of its own.
    dialogs->ExpectSaveFile(std::nullopt);
    Start(GetParam());
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(form->CurrentTable(), table);
}

TEST_P(EachCommand, FailedSaveShowsTheMessageAndStops) {
    Make(Change::Bold);
    const TTable table = form->CurrentTable();
    // None of these folders exists in the fresh directory, so the file cannot be created and the
    // save fails after a name was chosen.
    const QString path = dir.filePath(QStringLiteral("no/such/dir/t.tbn"));
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::Yes);
    dialogs->ExpectSaveFile(path);
    dialogs->ExpectError(
        QStringLiteral("ファイル %1 を作成できません: フォルダがありません.").arg(path));
    Start(GetParam());
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(form->CurrentTable(), table);
}

TEST_P(EachCommand, NoGoesOnWithoutSaving) {
    Make(Change::AddRow);
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::No);
    ExpectItGoesOn(GetParam(), true);
    Start(GetParam());
    EXPECT_TRUE(WentOn(GetParam()));
    // Nothing else writes here in this test, so an empty directory proves that No saved no file.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // Only New replaces the table at this point; Open and Import had their file dialogs cancelled,
    // and the other two just close the window.
    if (GetParam() == Command::New) {
        EXPECT_EQ(form->CurrentTable(), FreshTable());
    }
}

TEST_P(EachCommand, IsNotAskedAfterASave) {
    Make(Change::TypedAndLeft);
    dialogs->ExpectSaveFile(dir.filePath(QStringLiteral("saved.tbn")));
    // The table has no file yet, so saving asks for a name. After that the command is expected to
    // behave as on an unchanged table, which for New means asking its own question again.
    Action(*form, "saveAction")->trigger();
    ExpectItGoesOn(GetParam(), false);
    Start(GetParam());
    EXPECT_TRUE(WentOn(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, EachCommand, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) {
                             return Name(info.param);
                         });

// New, open and import leave a table that is what they made or read: unchanged, until it
// is changed again.
TEST_F(Guard, NewOpenAndImportClearTheMark) {
    TTable saved = FreshTable();
    saved.Title = QStringLiteral("開いた表");
    const QString tbn = dir.filePath(QStringLiteral("t.tbn"));
    ASSERT_TRUE(WriteBytes(tbn, WorkFileBytes(saved)));
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    ASSERT_TRUE(WriteBytes(csv, "a,b\r\n"));
    // Pairs a command with a function that queues the command's own dialog, called only after the
    // save question has been queued.
    struct Step {
        Command command;
        std::function<void()> answer;
    };
    const Step steps[] = {
        {Command::New, [] {}},  // the answer about the changes is the only question
        {Command::Open, [&] { dialogs->ExpectOpenFile(tbn); }},
        {Command::Import, [&] { dialogs->ExpectOpenFile(csv); }},
    };
    // The steps share one window, so each starts from the table the previous one left and has to
    // be changed again for the mark to be set.
    for (const Step& step : steps) {
        SCOPED_TRACE(Name(step.command));
        Make(Change::TypedAndLeft);
        ASSERT_TRUE(form->Modified());
        dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::No);
        step.answer();
        Start(step.command);
        ASSERT_TRUE(dialogs->AllAnswered());
        EXPECT_FALSE(form->Modified());
        if (step.command == Command::Open) {
            EXPECT_EQ(TitleField(*form)->text(), saved.Title);
        }
        if (step.command == Command::Import) {
            // Cells are indexed by column, then row: the second field of the first line, "b",
            // lands in column 2, row 1.
            EXPECT_EQ(form->CurrentTable().CellInfo[2][1].Text, QStringLiteral("b"));
        }
    }
    // No answer is queued, so this also shows that the table just imported counts as unchanged:
    // the window closes without a question.
    Start(Command::Exit);
    EXPECT_FALSE(form->isVisible());
}

// A failed open leaves the table as it was, changes and mark included.
TEST_F(Guard, FailedOpenKeepsTheMark) {
    Make(Change::Bold);
    const QString missing = dir.filePath(QStringLiteral("missing.tbn"));
    // Answering No gives up the changes only if the open succeeds; the mark must not be cleared at
    // the moment of the answer.
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::No);
    dialogs->ExpectOpenFile(missing);
    dialogs->ExpectError(
        QStringLiteral("ファイル %1 は開けません: ファイルがありません.").arg(missing));
    Start(Command::Open);
    EXPECT_TRUE(form->Modified());
    // No cell was clicked, so Bold went to the cell that is current at the start, (1, 1).
    EXPECT_TRUE(form->CurrentTable().CellInfo[1][1].Bold);
}

// A change undone by hand is still a change: only a save, open, import or New clears it.
TEST_F(Guard, TitleTypedAndErasedStillCounts) {
    // The title ends up empty, as it began, and the mark is still set, so it cannot come from
    // comparing the table with its earlier state.
    QTest::keyClicks(TitleField(*form), QStringLiteral("x"));
    QTest::keyClick(TitleField(*form), Qt::Key_Backspace);
    EXPECT_TRUE(TitleField(*form)->text().isEmpty());
    EXPECT_TRUE(form->Modified());
}

}  // namespace
