// The window at home on the desktop: its caption names the table's file and marks unsaved
// changes, 上書き保存 writes that file, the file named on the command line opens, and the
// recent files, the dialogs' folders and the window's place outlive the program, in a
// settings file of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include "files/WorkFileWriter.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

// Runs commands on a real main window through its actions, keys and menus, then compares the
// caption, the table and the files on disk with what they should be. A test first tells the
// scripted dialogs what to expect and how to answer, then triggers the command, and a dialog
// nobody announced makes it fail. The window that SetUp opens works without settings. Restart
// replaces it with one that reads and writes settings.ini in the test's folder, so tests of
// remembered things call Restart before they begin and again before they look.
const QString kProgram = QStringLiteral(" - Tabulon Ver0.7");
const QString kSaveQuestion = QStringLiteral("変更を保存しますか？");

class Places : public MainWindowTest {
  protected:
    // The folder is checked before the window opens, as work files and settings both go there. A
    // fatal failure here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
    }
    // The program started again over the settings file of this test.
    void Restart() {
        form->SetDialogs(nullptr);  // checks that every expected dialog appeared
        // The old window is destroyed, not closed: it gets no close event, so unsaved changes
        // raise no question here. It is gone before a second QSettings opens on the same file.
        form.reset();
        // The scripted dialogs are new as well, so namesOffered holds just what was offered since
        // the restart.
        OpenForms(std::make_unique<QSettings>(SettingsPath(), QSettings::IniFormat));
    }
    QString SettingsPath() const { return dir.filePath(QStringLiteral("settings.ini")); }
    // A work file in the test's folder holding a table with `text` in cell (1, 1).
    QString WorkFileWith(const QString& name, const QString& text) {
        // CellInfo is indexed by column, then row. Index 0 is the header line, so (1, 1) is the
        // first data cell.
        TTable table = FreshTable();
        table.CellInfo[1][1].Text = text;
        const QString path = dir.filePath(name);
        // ASSERT_TRUE would not compile in a function that returns a value, so a failed write is
        // reported and the path is returned all the same. A name with a subfolder needs that
        // folder to exist already.
        EXPECT_TRUE(WriteBytes(path, WorkFileBytes(table)));
        return path;
    }
    // The text goes into the current cell, in front of what the cell holds. One call makes one
    // undo step, which the caption test relies on when it undoes two calls one by one.
    void Type(const QString& text) {
        TypeIntoEditor(text);
        QTest::keyClick(CellEditor(*form), Qt::Key_Tab);
        Settle();
    }
    // The caption as the window manager shows it, the change mark resolved.
    QString Shown() const { return form->windowHandle()->title(); }
    // The files 最近使ったファイル lists, as the file menu fills it when it opens.
    QStringList RecentMenuFiles() {
        QMenu* menu = Part<QMenu>(*form, "recentMenu");
        // The recent files hang under the file menu as its child, and it is the file menu's
        // aboutToShow that fills them. Emitting the signal does this without popping up a menu
        // that would wait for input.
        auto* fileMenu = qobject_cast<QMenu*>(menu->parent());
        EXPECT_NE(fileMenu, nullptr);
        if (fileMenu) emit fileMenu->aboutToShow();
        QStringList files;
        // The path is read from the action's data, since its text carries a number and native
        // separators.
        for (QAction* action : menu->actions()) files << action->data().toString();
        return files;
    }

    // gtest builds a new fixture object for each test, so files and settings never pass from one
    // test to the next.
    QTemporaryDir dir;
};

TEST_F(Places, TheCaptionNamesTheFileAndMarksChangesThroughEditsSavesAndUndo) {
    EXPECT_EQ(Shown(), QStringLiteral("無題") + kProgram);
    Type(QStringLiteral("a"));
    EXPECT_EQ(Shown(), QStringLiteral("無題*") + kProgram);
    const QString path = dir.filePath(QStringLiteral("table.tbn"));
    dialogs->ExpectSaveFile(path);
    // saveAction asks for a name even when the table has a file; saveInPlaceAction is the one that
    // writes without asking.
    Action(*form, "saveAction")->trigger();
    // windowTitle() gives back the raw text with Qt's [*] placeholder, while the window handle's
    // title has it replaced by a star or by nothing.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("table.tbn[*]") + kProgram);
    EXPECT_EQ(Shown(), QStringLiteral("table.tbn") + kProgram);
    Type(QStringLiteral("b"));
    EXPECT_EQ(Shown(), QStringLiteral("table.tbn*") + kProgram);
    // Undo back to the saved table takes the mark away; redo past it brings it back.
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("table.tbn") + kProgram);
    Action(*form, "redoAction")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("table.tbn*") + kProgram);
    Action(*form, "undoAction")->trigger();
    // The first undo returns to the saved table and the second goes behind the save. That table
    // differs from the file too, so the mark depends on the distance from the saved state and not
    // on whether undo steps are left.
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("table.tbn*") + kProgram) << "before the saved state";
    // A new table has no file again.
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::No);
    Action(*form, "newTableAction")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("無題") + kProgram);
}

// Qt reads [*] in a window title as the place of the change mark, and a doubled one as the plain
// characters. A file name put in unescaped would lose its star here. The test needs a file system
// that allows a star in names.
TEST_F(Places, ABracketedStarInAFileNameIsShownAsItIs) {
    const QString path = WorkFileWith(QStringLiteral("a[*]b.tbn"), QStringLiteral("x"));
    form->OpenFileArgument(path);
    EXPECT_EQ(Shown(), QStringLiteral("a[*]b.tbn") + kProgram);
}

TEST_F(Places, SaveInPlaceWritesTheOpenedFileWithoutADialog) {
    const QString path = WorkFileWith(QStringLiteral("opened.tbn"), QStringLiteral("before"));
    dialogs->ExpectOpenFile(path);
    Action(*form, "openAction")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("opened.tbn") + kProgram);
    ClickCell(1, 1);
    // The cell holds "before", and typing "after " in front of it gives "after before".
    Type(QStringLiteral("after "));
    // The key goes to the grid, so the shortcut is tested along with the command behind it.
    QTest::keyClick(Grid(*form), Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered()) << "no dialog";
    EXPECT_EQ(ReadBytes(path), WorkFileBytes(form->CurrentTable()));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, QStringLiteral("after before"));
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(Shown(), QStringLiteral("opened.tbn") + kProgram);
}

TEST_F(Places, SaveAsMovesTheTableToTheNewFileAndLeavesTheOldOne) {
    const QString first = WorkFileWith(QStringLiteral("first.tbn"), QStringLiteral("one"));
    // Read before anything is saved, to compare with the file at the end.
    const QByteArray firstBytes = ReadBytes(first);
    form->OpenFileArgument(first);
    Type(QStringLiteral("two"));
    const QString second = dir.filePath(QStringLiteral("second.tbn"));
    dialogs->ExpectSaveFile(second);
    QTest::keyClick(Grid(*form), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    ASSERT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(dialogs->namesOffered.back(), first) << "the dialog offers the table's file";
    EXPECT_EQ(Shown(), QStringLiteral("second.tbn") + kProgram);
    Type(QStringLiteral("three"));
    // After saving under a new name the table belongs to second.tbn, so the save in place must
    // change that file and leave first.tbn alone.
    Action(*form, "saveInPlaceAction")->trigger();
    EXPECT_EQ(ReadBytes(second), WorkFileBytes(form->CurrentTable()));
    EXPECT_EQ(ReadBytes(first), firstBytes);
}

// The answer はい to the question about changes saves in place too: one question, no dialog.
TEST_F(Places, YesToTheChangesQuestionSavesAnOpenedTableInPlace) {
    const QString path = WorkFileWith(QStringLiteral("kept.tbn"), QStringLiteral("one"));
    form->OpenFileArgument(path);
    Type(QStringLiteral("two"));
    // Taken now because the command below replaces the table once it has saved it.
    const QByteArray expected = WorkFileBytes(form->CurrentTable());
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::Yes);
    Action(*form, "newTableAction")->trigger();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(form->CurrentTable(), FreshTable());
}

// A save in place that fails keeps the table changed and its file as it was.
TEST_F(Places, AFailedSaveInPlaceKeepsTheMarkAndTheFile) {
    // A folder apart from the fixture's, so that it can be removed under the open table while the
    // rest stays usable.
    QTemporaryDir gone;
    const QString path = gone.filePath(QStringLiteral("t.tbn"));
    TTable table = FreshTable();
    ASSERT_TRUE(WriteBytes(path, WorkFileBytes(table)));
    form->OpenFileArgument(path);
    Type(QStringLiteral("x"));
    // With its folder missing the file cannot be created, whatever rights the test runs with.
    ASSERT_TRUE(gone.remove());
    dialogs->ExpectError(
        QStringLiteral("ファイル %1 を作成できません: フォルダがありません.").arg(path));
    Action(*form, "saveInPlaceAction")->trigger();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(Shown(), QStringLiteral("t.tbn*") + kProgram);
}

TEST_F(Places, TheFileArgumentOpensAWorkFile) {
    const QString path = WorkFileWith(QStringLiteral("arg.tbn"), QStringLiteral("from the file"));
    form->OpenFileArgument(path);
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, QStringLiteral("from the file"));
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(Shown(), QStringLiteral("arg.tbn") + kProgram);
}

TEST_F(Places, TheFileArgumentImportsACsvFileByTheCommaTextRule) {
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    // Under this rule a space parts fields just as a comma does: the first line gives a, b and c
    // in columns 1 to 3, the second gives 1 in column 1.
    ASSERT_TRUE(WriteBytes(path, "a,b c\r\n1\r\n"));
    form->OpenFileArgument(path);
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, QStringLiteral("a"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][1].Text, QStringLiteral("b"));
    EXPECT_EQ(form->CurrentTable().CellInfo[3][1].Text, QStringLiteral("c"));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][2].Text, QStringLiteral("1"));
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("list"));
    // The table is not the CSV file's: 上書き保存 asks for a work file's name.
    EXPECT_EQ(Shown(), QStringLiteral("無題") + kProgram);
    // No value stands for a cancelled dialog, so the command ends without writing a file.
    dialogs->ExpectSaveFile(std::nullopt);
    Action(*form, "saveInPlaceAction")->trigger();
    EXPECT_TRUE(dialogs->AllAnswered());
}

TEST_F(Places, AnUnreadableFileArgumentShowsTheReadersMessageOverTheNewTable) {
    const QString missing = dir.filePath(QStringLiteral("missing.tbn"));
    dialogs->ExpectError(
        QStringLiteral("ファイル %1 は開けません: ファイルがありません.").arg(missing));
    form->OpenFileArgument(missing);
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(form->CurrentTable(), FreshTable());
    EXPECT_EQ(Shown(), QStringLiteral("無題") + kProgram);
}

TEST_F(Places, TheRecentListKeepsTheLatestEightOnceEachAndOutlivesTheProgram) {
    Restart();
    // The menu is disabled from the start, before the file menu has been opened once.
    EXPECT_FALSE(Part<QMenu>(*form, "recentMenu")->menuAction()->isEnabled()) << "empty";
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << WorkFileWith(QStringLiteral("t%1.tbn").arg(i), QString::number(i));
    // None of these tables is changed after opening, so the next one replaces it without a
    // question.
    for (const QString& path : paths) form->OpenFileArgument(path);
    form->OpenFileArgument(paths.at(4));  // opened again: to the front, once
    Restart();
    // Opening t0 to t9 leaves t9 down to t2, as t0 and t1 fall off the end of eight. Opening t4
    // again moves it to the front: 4, 9, 8, 7, 6, 5, 3, 2.
    const QStringList expected = {paths[4], paths[9], paths[8], paths[7],
                                  paths[6], paths[5], paths[3], paths[2]};
    EXPECT_EQ(RecentMenuFiles(), expected);
    EXPECT_TRUE(Part<QMenu>(*form, "recentMenu")->menuAction()->isEnabled());
    EXPECT_EQ(Action(*form, "recentFile1")->text(),
              QStringLiteral("&1 ") + QDir::toNativeSeparators(paths[4]));
    // A pick opens the file; a file saved under a new name joins the list.
    Action(*form, "recentFile3")->trigger();
    // The entries count from 1, so the third is t8, whose cell holds "8".
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, QStringLiteral("8"));
    EXPECT_EQ(RecentMenuFiles().value(0), paths[8]);
    const QString saved = dir.filePath(QStringLiteral("saved.tbn"));
    dialogs->ExpectSaveFile(saved);
    Action(*form, "saveAction")->trigger();
    EXPECT_EQ(RecentMenuFiles().value(0), saved);
    // The saved file would be the ninth, so the oldest entry, t2, gives way.
    EXPECT_EQ(RecentMenuFiles().size(), 8);
}

TEST_F(Places, ARecentFileThatIsGoneIsNamedAndDropped) {
    Restart();
    const QString kept = WorkFileWith(QStringLiteral("kept.tbn"), QStringLiteral("kept"));
    const QString gone = WorkFileWith(QStringLiteral("gone.tbn"), QStringLiteral("gone"));
    form->OpenFileArgument(kept);
    form->OpenFileArgument(gone);
    // An unsaved change, so that a question asked too early would show up as an unexpected dialog.
    Type(QStringLiteral("changed"));
    ASSERT_TRUE(QFile::remove(gone));
    // Filling the menu does not look at the disk, so the removed file is still listed. It must
    // stand first, as the pick below takes the first entry.
    ASSERT_EQ(RecentMenuFiles(), (QStringList{gone, kept}));
    const TTable before = form->CurrentTable();
    // No question about the changes: nothing is going to replace the table.
    dialogs->ExpectError(
        QStringLiteral("ファイル %1 は開けません: ファイルがありません.").arg(gone));
    Action(*form, "recentFile1")->trigger();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_EQ(RecentMenuFiles(), QStringList{kept});
    Restart();
    EXPECT_EQ(RecentMenuFiles(), QStringList{kept}) << "dropped for good";
}

// Each dialog starts in the folder last used for its kind, also after a restart.
TEST_F(Places, EachDialogStartsInTheFolderLastUsedForItsKind) {
    Restart();
    // One folder for each kind of dialog, so that a folder remembered under the wrong kind shows
    // up below.
    QDir(dir.path()).mkpath(QStringLiteral("open"));
    QDir(dir.path()).mkpath(QStringLiteral("save"));
    QDir(dir.path()).mkpath(QStringLiteral("import"));
    QDir(dir.path()).mkpath(QStringLiteral("export"));
    const QString opened = WorkFileWith(QStringLiteral("open/o.tbn"), QStringLiteral("o"));
    const QString imported = dir.filePath(QStringLiteral("import/i.csv"));
    ASSERT_TRUE(WriteBytes(imported, "a\r\n"));
    dialogs->ExpectOpenFile(opened);
    Action(*form, "openAction")->trigger();
    dialogs->ExpectSaveFile(dir.filePath(QStringLiteral("save/s.tbn")));
    Action(*form, "saveAction")->trigger();
    dialogs->ExpectOpenFile(imported);
    Action(*form, "importCommaTextAction")->trigger();
    dialogs->ExpectSaveFile(dir.filePath(QStringLiteral("export/e.csv")));
    // The CSV export runs a second dialog through exec, which is accepted unchanged.
    dialogs->ExpectExec([](QDialog&) { return QDialog::Accepted; });
    Action(*form, "exportCsvAction")->trigger();
    ASSERT_TRUE(dialogs->AllAnswered());

    Restart();
    dialogs->ExpectOpenFile(std::nullopt);
    Action(*form, "openAction")->trigger();
    dialogs->ExpectSaveFile(std::nullopt);
    Action(*form, "saveAction")->trigger();
    dialogs->ExpectOpenFile(std::nullopt);
    // The folder was set by the comma text import above: both import commands share one.
    Action(*form, "importCsvAction")->trigger();
    dialogs->ExpectSaveFile(std::nullopt);
    // Cancelling the file dialog ends the export before its second dialog, so no exec is expected
    // this time.
    Action(*form, "exportCsvAction")->trigger();
    // The table has no file after the restart, so the save dialog offers the bare folder instead
    // of a file's path.
    const QStringList offered(dialogs->namesOffered.begin(), dialogs->namesOffered.end());
    EXPECT_EQ(offered,
              (QStringList{
                  dir.filePath(QStringLiteral("open")), dir.filePath(QStringLiteral("save")),
                  dir.filePath(QStringLiteral("import")), dir.filePath(QStringLiteral("export"))}));
    // A folder that is gone is not offered: the dialog starts where Qt starts it.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("export"))).removeRecursively());
    dialogs->ExpectSaveFile(std::nullopt);
    Action(*form, "exportCsvAction")->trigger();
    EXPECT_EQ(dialogs->namesOffered.back(), QString());
}

// There is no Restart here, so this is the window without settings. Opening a file and closing the
// window are the moments when something could be remembered.
TEST_F(Places, WithoutSettingsNothingIsRememberedOrWritten) {
    form->OpenFileArgument(WorkFileWith(QStringLiteral("t.tbn"), QStringLiteral("t")));
    form->close();
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    EXPECT_TRUE(RecentMenuFiles().isEmpty());
}

TEST_F(Places, TheWindowComesBackWhereItWasAtItsSize) {
    Restart();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place(screen.left() + 40, screen.top() + 50, 640, 500);
    form->setGeometry(place);
    Settle();
    // Read back after the events have settled, since the window system may have placed or sized
    // the window differently from the request.
    const QRect kept = form->geometry();
    // Restart alone would destroy the window without a close event, so it is closed first, as a
    // user would do.
    ASSERT_TRUE(form->close());
    Restart();
    EXPECT_EQ(form->geometry(), kept);
    // Grid and output button followed the size.
    EXPECT_EQ(Grid(*form)->width(), 545 + kept.width() - TMainForm::kStartSize.width());
}

TEST_F(Places, AWindowKeptOnAScreenThatIsGoneKeepsItsSizeAtTheStartPlace) {
    {
        // The block ends the QSettings object, which writes the value to the file before the
        // restarted window reads it.
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        // The key and the QRect type must match what the window reads. The corner lies far outside
        // any usual desktop, while 600 by 480 is a usable size.
        settings.setValue(QStringLiteral("window/geometry"), QRect(50000, 40000, 600, 480));
    }
    Restart();
    EXPECT_EQ(form->size(), QSize(600, 480));
    bool onAScreen = false;
    for (QScreen* screen : QGuiApplication::screens())
        onAScreen |= screen->geometry().contains(form->geometry().topLeft());
    EXPECT_TRUE(onAScreen) << form->geometry().x() << "," << form->geometry().y();
}

// The result depends on the fonts of the machine: IPAPGothic and DejaVu Sans must be installed,
// and the cells' own face must not be.
TEST_F(Places, TheFontBoxNamesTheCellsFaceAndTheTwinThatDrawsIt) {
    // The new cells' face is drawn by its metric twin; the box names the face.
    EXPECT_EQ(FontBox(*form)->currentText(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(FontBox(*form)->toolTip(),
              QStringLiteral("フォント (代替フォント IPAPGothic で表示)"));
    const int index = FontBox(*form)->currentIndex();
    EXPECT_EQ(FontBox(*form)->itemData(index, Qt::ToolTipRole).toString(),
              QStringLiteral("代替フォント IPAPGothic で表示"));
    // A face installed under its own name has the box's plain tooltip.
    const int dejavu = FontBox(*form)->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejavu, 0);
    FontBox(*form)->setCurrentIndex(dejavu);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // pick is completed by hand.
    emit FontBox(*form)->activated(dejavu);
    Settle();
    // Leaving the cell and coming back makes the box show the face stored in the cell, not merely
    // what was picked last.
    ClickCell(2, 2);
    ClickCell(1, 1);
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].FontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FontBox(*form)->currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FontBox(*form)->toolTip(), QStringLiteral("フォント"));
}

TEST_F(Places, TheStatusLineClearsWhenAnotherCommandRuns) {
    // The message is put up directly, without running an export; the folder need not exist.
    form->ShowExported(3, QStringLiteral("/tmp/pages"));
    EXPECT_EQ(StatusLine(*form)->currentMessage(),
              QStringLiteral("3 ページを /tmp/pages に出力しました"));
    // Copying leaves the table as it is, so the message goes because a command ran and not because
    // something changed.
    Action(*form, "copyAction")->trigger();
    EXPECT_TRUE(StatusLine(*form)->currentMessage().isEmpty()) << "a menu command";
    form->ShowExported(3, QStringLiteral("/tmp/pages"));
    Button(*form, "boldButton")->click();
    EXPECT_TRUE(StatusLine(*form)->currentMessage().isEmpty()) << "a change of the table";
    form->ShowExported(3, QStringLiteral("/tmp/pages"));
    ClickCell(3, 3);
    EXPECT_FALSE(StatusLine(*form)->currentMessage().isEmpty()) << "moving is no command";
}

}  // namespace
