/*
 * Drives the main window's open, save, import and export commands and the output dialog, then
 * checks the table, the files and the messages. A test first queues the answers to the coming
 * dialogs on `dialogs` and then triggers the action, since the command runs to its end inside the
 * trigger. For failures, a copy of the table taken before the command is compared with the table
 * after it.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "dialogs/OutputDlg.h"
#include "files/WorkFileWriter.h"
#include "dialogs/OutputDlg.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

class FileCommands : public MainWindowTest {
  protected:
    // Title, shape, text, bold and a column width all leave their defaults, so a command that
    // loses or resets one of them fails the comparison of whole tables. The base set-up comes
    // first because it provides the form.
    void SetUp() override {
        MainWindowTest::SetUp();
        TitleField(*form)->setText(QStringLiteral("元の表"));
        Action(*form, "addRowAction")->trigger();
        EditCells(*form, [&](TCellInfoArray& cells) {
            // Cells are indexed column first, then row: this is column 2, row 3.
            cells[2][3].Text = QStringLiteral("keep me");
            cells[2][3].Bold = true;
        });
        Grid(*form)->OnSizeColumn(2, 123);
    }
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        // An EXPECT, because ASSERT macros return without a value, which a function returning
        // QString does not allow.
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    // The fixture's table is changed: opening or importing first asks, answered No.
    void ExpectDiscard() {
        dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    }
    // Opening `path` fails with `message`; the open table stays exactly as it was.
    void ExpectOpenFails(const QString& path, const QString& message) {
        const TTable before = form->CurrentTable();
        // Queued on each call: a failed open leaves the table changed, so a test that uses this
        // helper several times is asked every time.
        ExpectDiscard();
        dialogs->ExpectOpenFile(path);
        dialogs->ExpectError(message);
        Action(*form, "openAction")->trigger();
        EXPECT_EQ(form->CurrentTable(), before);
    }
    QTemporaryDir dir;
};

TEST_F(FileCommands, SaveWritesTheTableAndRemembersTheName) {
    const QString path = dir.filePath(QStringLiteral("saved.tbn"));
    dialogs->ExpectSaveFile(path);
    Action(*form, "saveAction")->trigger();
    EXPECT_EQ(ReadBytes(path), WorkFileBytes(form->CurrentTable()));
    // The second save is cancelled; it runs just to record the name the dialog offers. The first
    // offer was empty, the second is the path saved to before.
    dialogs->ExpectSaveFile(std::nullopt);
    Action(*form, "saveAction")->trigger();
    EXPECT_EQ(dialogs->namesOffered, (std::vector<QString>{QString(), path}));
}

TEST_F(FileCommands, FailedSaveShowsTheMessageAndKeepsTheTable) {
    const QString path = dir.filePath(QStringLiteral("no/such/dir/t.tbn"));
    const TTable before = form->CurrentTable();
    dialogs->ExpectSaveFile(path);
    dialogs->ExpectError(
        QStringLiteral("ファイル %1 を作成できません: フォルダがありません.").arg(path));
    Action(*form, "saveAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
}

TEST_F(FileCommands, OpenReplacesTitleShapeSizesAndCells) {
    TTable other = FreshTable();
    other.Title = QStringLiteral("別の表");
    other.Grid.SetColCount(3);
    other.Grid.SetRowCount(2);
    other.InitCellInfo();
    other.Grid.SetColWidth(1, 90);
    other.CellInfo[2][1].Text = QStringLiteral("新しい");
    other.CellInfo[2][1].FontColor = 0xFF;
    const QString path = Write("other.tbn", WorkFileBytes(other));
    // Column 4, row 4 will not exist in the opened table. Counts include the header at index 0, so
    // 3 columns and 2 rows end at column 2, row 1, and the current cell has to move there.
    Grid(*form)->MoveTo(4, 4);
    ExpectDiscard();
    dialogs->ExpectOpenFile(path);
    Action(*form, "openAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), other);
    EXPECT_EQ(Grid(*form)->Col(), 2);
    EXPECT_EQ(Grid(*form)->Row(), 1);
}

// The title and nine good cells come before the bad one. A loader that wrote straight into the
// open table would have changed it by then, so nothing may be replaced until the file has been
// read completely.
TEST_F(FileCommands, FailureAtTheTenthCellLeavesTheTableUntouched) {
    QString cells;
    for (int i = 0; i < 9; ++i) cells += QStringLiteral("<Row>cell %1</Row>").arg(i);
    cells += QStringLiteral("<Row fontsize=\"ten\"/>");
    const QString path =
        Write("broken.tbn", WorkFile(QStringLiteral("<Title>壊れた</Title><Grid><Col>") + cells +
                                     QStringLiteral("</Col></Grid>")));
    ExpectOpenFails(path, QStringLiteral("'ten' は整数ではありません."));
}

// Each command that reads or writes a file says why it could not, after its own message;
// the table stays as it was.
TEST_F(FileCommands, FileErrorsSayWhy) {
    const QString plain = Write("plain.tbn", "not a folder");
    const QString folder = dir.filePath(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    const QString missingFolder = dir.filePath(QStringLiteral("none/t.csv"));
    const QString through = plain + QStringLiteral("/t.tbn");
    const auto accept = [](QDialog&) { return int(QDialog::Accepted); };
    struct Case {
        const char* name;
        // Called in the loop, not while the array is built, so the queue holds the dialogs of one
        // case at a time.
        std::function<void()> expect;  // the dialogs before the error box
        QAction* command;
        QString message;
    };
    const Case cases[] = {
        {"open through a file",
         [&] {
             ExpectDiscard();
             dialogs->ExpectOpenFile(through);
         },
         Action(*form, "openAction"),
         QStringLiteral("ファイル %1 は開けません: パスの途中にフォルダでないものがあります.")
             .arg(through)},
        {"save through a file", [&] { dialogs->ExpectSaveFile(through); },
         Action(*form, "saveAction"),
         QStringLiteral("ファイル %1 を作成できません: パスの途中にフォルダでないものがあります.")
             .arg(through)},
        {"comma-text import of a folder",
         [&] {
             ExpectDiscard();
             dialogs->ExpectOpenFile(folder);
         },
         Action(*form, "importCommaTextAction"),
         QStringLiteral("ファイル %1 は開けません: フォルダです.").arg(folder)},
        {"standard import of a missing file",
         [&] {
             ExpectDiscard();
             dialogs->ExpectOpenFile(missing);
         },
         Action(*form, "importCsvAction"),
         QStringLiteral("ファイル %1 は開けません: ファイルがありません.").arg(missing)},
        {"CSV export into a missing folder",
         [&] {
             dialogs->ExpectSaveFile(missingFolder);
             dialogs->ExpectExec(accept);
         },
         Action(*form, "exportCsvAction"),
         QStringLiteral("ファイル %1 を作成できません: フォルダがありません.").arg(missingFolder)},
    };
    const TTable before = form->CurrentTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.expect();
        dialogs->ExpectError(c.message);
        c.command->trigger();
        EXPECT_TRUE(dialogs->AllAnswered());
        EXPECT_EQ(form->CurrentTable(), before);
        // A failed save must not mark the table as saved. The flag also keeps the discard question
        // coming for the later cases that expect it.
        EXPECT_TRUE(form->Modified());
    }
}

TEST_F(FileCommands, MissingFileCannotBeOpened) {
    const QString path = dir.filePath(QStringLiteral("missing.tbn"));
    ExpectOpenFails(path,
                    QStringLiteral("ファイル %1 は開けません: ファイルがありません.").arg(path));
}

// Sizes and counts out of range are refused with the value in the message instead of being
// clamped. 2147483647 is the largest 32-bit int, so adding even one pixel to it would overflow.
TEST_F(FileCommands, HostileSizesEndWithAMessage) {
    ExpectOpenFails(
        Write("wide.tbn",
              WorkFile(QStringLiteral("<Grid><Col width=\"2147483647\"><Row/></Col></Grid>"))),
        QStringLiteral("幅または高さ 2147483647 は範囲 0～10000 の外です."));
    // The $ marks hexadecimal: $7FFFFFF0 is 2147483632, 15 below the largest 32-bit int.
    ExpectOpenFails(
        Write("tall.tbn",
              WorkFile(QStringLiteral("<Grid><Col><Row height=\"$7FFFFFF0\"/></Col></Grid>"))),
        QStringLiteral("幅または高さ 2147483632 は範囲 0～10000 の外です."));
    ExpectOpenFails(Write("negative.tbn",
                          WorkFile(QStringLiteral("<Grid><Col width=\"-5\"><Row/></Col></Grid>"))),
                    QStringLiteral("幅または高さ -5 は範囲 0～10000 の外です."));
    QString columns;
    // Each appended element has 6 characters, so 7 per column holds them all without growing the
    // string on the way.
    columns.reserve(7 * 1000001);
    for (int i = 0; i < 1000001; ++i) columns += QStringLiteral("<Col/>");
    ExpectOpenFails(Write("million.tbn",
                          WorkFile(QStringLiteral("<Grid>") + columns + QStringLiteral("</Grid>"))),
                    QStringLiteral("列数 1000001 は上限 65536 を超えています."));
}

TEST_F(FileCommands, BillionLaughsIsRefused) {
    QByteArray doc = "<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY a \"aaaaaaaaaa\">";
    // Nine entities, b to j, each hold ten references to the one before: b is ten times a, c ten
    // times b. With 10 characters in a, a full expansion of j would have 10^10 characters.
    for (char c = 'b'; c <= 'j'; ++c)
        doc += QByteArray("<!ENTITY ") + c + " \"" +
               QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
    doc += "]><Root><Title>&j;</Title><Grid><Col><Row fontname=\"&j;\"/></Col></Grid></Root>";
    const QString path = Write("laughs.tbn", doc);
    const TTable before = form->CurrentTable();
    ExpectDiscard();
    dialogs->ExpectOpenFile(path);
    // The parser refuses the expansion: its reason, the line and the line's start.
    dialogs->ExpectError(QStringLiteral("Detected an entity reference loop\n行: 1\n") +
                         QString::fromLatin1(doc.left(40)) + u'.');
    Action(*form, "openAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
}

TEST_F(FileCommands, CsvImportReplacesTheTableAndSetsTheTitle) {
    // Two records of at most three fields: with the header row and column that makes 4 columns and
    // 3 rows, and "c" lands in column 3, row 1. Just the last suffix is cut off the name, so the
    // title keeps ".2024".
    const QString path = Write("data.2024.csv", "a,b,c\r\n1\r\n");
    ExpectDiscard();
    dialogs->ExpectOpenFile(path);
    Action(*form, "importCommaTextAction")->trigger();
    EXPECT_EQ(TitleField(*form)->text(), QStringLiteral("data.2024"));
    EXPECT_EQ(Grid(*form)->ColCount(), 4);
    EXPECT_EQ(Grid(*form)->RowCount(), 3);
    EXPECT_EQ(Grid(*form)->ColWidth(2), 123) << "sizes stay by position";
    EXPECT_EQ(form->CurrentTable().CellInfo[3][1].Text, QStringLiteral("c"));
    EXPECT_FALSE(form->CurrentTable().CellInfo[2][3 - 1].Bold);
}

TEST_F(FileCommands, MissingCsvShowsTheMessageAndKeepsTheTable) {
    const QString path = dir.filePath(QStringLiteral("gone.csv"));
    const TTable before = form->CurrentTable();
    ExpectDiscard();
    dialogs->ExpectOpenFile(path);
    dialogs->ExpectError(
        QStringLiteral("ファイル %1 は開けません: ファイルがありません.").arg(path));
    Action(*form, "importCommaTextAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
}

TEST_F(FileCommands, TooLargeAsIsImageShowsAMessageAndTheDialogStays) {
    // 10000 is the largest size allowed. Four columns and five rows of it make 40000 × 50000; the
    // 40005 × 50006 in the message has one pixel more for each column and row, plus one.
    for (int c = 1; c < 5; ++c) Grid(*form)->OnSizeColumn(c, 10000);
    for (int r = 1; r < 6; ++r) Grid(*form)->OnSizeRow(r, 10000);
    DialogPart<QButtonGroup>(*outputForm, "modeButtons")->button(omAsIs)->click();
    outputForm->show();
    dialogs->ExpectDirectory(dir.path());
    dialogs->ExpectError(QStringLiteral("表のイメージ (40005 × 50006 ピクセル) を作成できません."));
    DialogPart<QPushButton>(*outputForm, "startButton")->click();
    EXPECT_TRUE(outputForm->isVisible());
    // The folder starts empty, so a file found here would have been left behind by the failed run.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
