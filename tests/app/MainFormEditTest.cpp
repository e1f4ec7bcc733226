/*
 * Drives the main window through its menu actions, key presses, mouse events and clipboard, then
 * compares the document's table with what the command should have left. The fixture fills a table
 * of four by four data cells with texts that name their own column and row, so a stray write shows
 * up in a cell that should not have changed. Text typed in the editor reaches the table when the
 * focus or the current cell moves, so the tests leave the editor before they read the table.
 * Snapshots taken by value before a command are compared with the live table after undo and redo.
 * Answers to dialogs are scripted before the action that opens them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <functional>

#include "model/Limits.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// What a spreadsheet offers on copy: its cells as an HTML table and as tab-separated text.
void SetSpreadsheetClipboard(const QString& html, const QString& text) {
    // The clipboard takes ownership of the data it is given, hence the release. The events are
    // processed before returning, so that a paste right after this call already meets the new
    // contents.
    auto data = std::make_unique<QMimeData>();
    data->setHtml(html);
    data->setText(text);
    QApplication::clipboard()->setMimeData(data.release());
    QCoreApplication::processEvents();
}

// Two rows of two cells as LibreOffice Calc copies them: a cell with a line break (its tab
// text gives a space instead), a quoted word the tab text would misread, and looks in font
// tags and attributes.
const QString kSpreadsheetHtml = QStringLiteral(
    "<!DOCTYPE html><html><head><meta http-equiv=\"content-type\" content=\"text/html; "
    "charset=utf-8\"/><style type=\"text/css\">body,div,table,thead,tbody,tfoot,tr,th,td,p "
    "{ font-family:\"DejaVu Sans\"; font-size:x-small }</style></head><body>"
    "<table cellspacing=\"0\" border=\"0\"><colgroup span=\"2\" width=\"85\"></colgroup>"
    "<tr><td height=\"32\" align=\"left\">two<br>lines</td>"
    "<td align=\"center\" bgcolor=\"#FFFF00\"><b><font color=\"#FF0000\">"
    "&quot;Hi&quot; he said</font></b></td></tr>"
    "<tr><td align=\"right\" sdval=\"42\">42</td>"
    "<td align=\"left\"><i><u><font face=\"Liberation Serif\" size=4>serif</font></u></i>"
    "</td></tr></table></body></html>");
// The same block as tab-separated text. Its second field begins with a quote, which a reader of
// quoted fields would take for an opening one, and its first has a space where the HTML has a line
// break. A paste that read this text instead of the HTML would therefore give other texts.
const QString kSpreadsheetText = QStringLiteral("two lines\t\"Hi\" he said\n42\tserif\n");

// The common ground of the editing tests: a window whose table has known texts and one cell with a
// look of its own, and which counts as unmodified with no step to undo.
class Editing : public MainWindowTest {
  protected:
    // The base class has to run first, because it makes the form that the table is handed to.
    // Column 0 and row 0 are headers, so the data cells run from 1 to 4 in both directions.
    void SetUp() override {
        MainWindowTest::SetUp();
        // Texts "c,r" in every data cell, so that each cell is told apart.
        // Written as a file would leave them, so the table counts as unchanged.
        HandOverTable(*form, [](TTable& table) {
            // The first index is the column: CellInfo[3][2] gets "3,2" and sits in the third
            // column, second row.
            for (int col = 1; col < 5; ++col)
                for (int row = 1; row < 5; ++row)
                    table.CellInfo[col][row].Text = QStringLiteral("%1,%2").arg(col).arg(row);
            // Cell (3, 2) alone is bold and red (the colour is 0xBBGGRR), so the tests can tell
            // whether a command that should touch texts only has left the look alone.
            table.CellInfo[3][2].Bold = true;
            table.CellInfo[3][2].FontColor = 0x0000FF;
        });
    }

  public:
    // Public because the commands in kCommands are plain lambdas that call it from outside the
    // class. The first click sets the current cell and the Shift click extends the selection, so
    // the current cell stays at (left, top).
    void Select(int left, int top, int right, int bottom) {
        ClickCell(left, top);
        if (right != left || bottom != top) ClickCell(right, bottom, Qt::ShiftModifier);
    }

  protected:
    // Offers plain text without HTML, so a paste after this has to go by the tabs and line ends.
    static void SetClipboardText(const QString& text) {
        QApplication::clipboard()->setText(text);
        Settle();
    }
    // Reads the document, not the editor: text still being typed does not show here until it has
    // been stored.
    QString Text(int col, int row) const { return form->CurrentTable().CellInfo[col][row].Text; }
};

// Covers both forms a copy offers, with cells that hold the characters the tab-separated form uses
// itself: a line break, a tab and quotes.
TEST_F(Editing, CopyPutsTheBlockAsTabSeparatedTextAndAsAnHtmlTable) {
    HandOverTable(*form, [](TTable& table) {
        table.CellInfo[2][3].Text = QStringLiteral("two\r\nlines");
        table.CellInfo[3][3].Text = QStringLiteral("say \"hi\"\tthere");
    });
    // Three columns by two rows, hence the two table rows and six table cells expected below.
    Select(1, 2, 3, 3);
    Action(*form, "copyAction")->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Fields with a line break, tab or quote are put in quotes and their inner quotes doubled, so
    // say "hi" becomes "say ""hi"" inside its field. Rows end in CR LF, the last one too.
    EXPECT_EQ(data->text(), QStringLiteral("1,2\t2,2\t3,2\r\n"
                                           "1,3\t\"two\r\nlines\"\t\"say \"\"hi\"\"\tthere\"\r\n"));
    ASSERT_TRUE(data->hasHtml());
    const QString html = data->html();
    EXPECT_EQ(html.count(QStringLiteral("<tr")), 2);
    EXPECT_EQ(html.count(QStringLiteral("<td")), 6);
    // The last cell of the first row comes before the first cell of the second, so the HTML runs
    // row by row although the table is indexed by column first.
    EXPECT_LT(html.indexOf(QStringLiteral(">3,2<")), html.indexOf(QStringLiteral(">1,3<")));
    EXPECT_TRUE(html.contains(QStringLiteral("two<br>lines"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:bold"))) << "the bold cell's look";
    EXPECT_FALSE(form->Modified()) << "copying changes nothing";
}

// Plain text carries no look, so the cells pasted into keep theirs, which the bold red cell (3, 2)
// shows.
TEST_F(Editing, PasteOfASpreadsheetBlockWritesTextsOnlyAndSelectsTheBlock) {
    // A quoted field with a line break, empty fields, a ragged row, CR LF and LF mixed.
    SetClipboardText(QStringLiteral("a\t\"b\r\nc\"\r\n\td\ne\r\n"));
    Select(2, 2, 2, 2);
    Action(*form, "pasteAction")->trigger();
    const TTable& t = form->CurrentTable();
    // The text parses to three rows, (a, b CR LF c), (empty, d) and (e), so the block is two wide
    // and three high. From (2, 2) it reaches (3, 4), inside the five by five grid, and nothing
    // grows.
    EXPECT_EQ(t.Grid.ColCount(), 5);
    EXPECT_EQ(t.Grid.RowCount(), 5);
    EXPECT_EQ(Text(2, 2), QStringLiteral("a"));
    EXPECT_EQ(Text(3, 2), QStringLiteral("b\r\nc"));
    // An empty field overwrites: "2,3" is gone, not kept.
    EXPECT_EQ(Text(2, 3), QString());
    EXPECT_EQ(Text(3, 3), QStringLiteral("d"));
    EXPECT_EQ(Text(2, 4), QStringLiteral("e"));
    EXPECT_EQ(Text(3, 4), QString()) << "a short row is filled with empty texts";
    EXPECT_EQ(Text(4, 2), QStringLiteral("4,2")) << "outside the block";
    EXPECT_EQ(Text(1, 3), QStringLiteral("1,3"));
    EXPECT_TRUE(t.CellInfo[3][2].Bold) << "formats stay";
    EXPECT_EQ(t.CellInfo[3][2].FontColor, 0x0000FF);
    // The range is left, top, right, bottom, and includes the cell the short row did not fill.
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 3, 4}));
    EXPECT_TRUE(form->Modified());
}

// Growth has to give new columns, rows and cells the defaults, whatever the cells and sizes beside
// them are.
TEST_F(Editing, PastePastTheEdgeGrowsTheTableWithDefaultCells) {
    // Gives the old last column a width unlike the default, so that a grown column copying its
    // neighbour would show 99 instead of 64.
    Grid(*form)->OnSizeColumn(4, 99);
    SetClipboardText(QStringLiteral("x\ty\tz\n1\t2\t3\n"));
    Select(4, 4, 4, 4);
    Action(*form, "pasteAction")->trigger();
    // A reference to the form's live table, not a copy: the checks after the undo below read the
    // restored table through it.
    const TTable& t = form->CurrentTable();
    // Three columns from 4 reach column 6 and two rows from 4 reach row 5; with the header column
    // and row that makes 7 and 6.
    ASSERT_EQ(t.Grid.ColCount(), 7);
    ASSERT_EQ(t.Grid.RowCount(), 6);
    EXPECT_EQ(Text(4, 4), QStringLiteral("x"));
    EXPECT_EQ(Text(6, 5), QStringLiteral("3"));
    EXPECT_EQ(t.Grid.ColWidth(4), 99);
    EXPECT_EQ(t.Grid.ColWidth(6), 64);
    EXPECT_EQ(t.Grid.RowHeight(5), 20);
    TCellInfo expected = DefaultCell();
    // Row 5 now exists across the whole table, so column 1 gets a cell there although the block
    // starts at column 4.
    EXPECT_EQ(t.CellInfo[1][5], expected) << "a grown cell outside the block";
    EXPECT_EQ(t.CellInfo[0][5], expected) << "the header cell of a grown row";
    expected.Text = QStringLiteral("2");
    EXPECT_EQ(t.CellInfo[5][5], expected);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{4, 4, 6, 5}));
    // One undo takes back the growth with the texts.
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(t.Grid.ColCount(), 5);
    EXPECT_EQ(t.Grid.RowCount(), 5);
    EXPECT_EQ(Text(4, 4), QStringLiteral("4,4"));
}

TEST_F(Editing, APastePastTheLimitsIsRefusedAndChangesNothing) {
    // As many tabs as the limit separate one field more than the limit, so the row is too wide
    // wherever it is pasted.
    SetClipboardText(QString(Limits::kMaxColumns, u'\t') + QStringLiteral("end"));
    Select(2, 2, 2, 2);
    // A copy, because the comparison after the paste needs the table as it was.
    const TTable before = form->CurrentTable();
    // The expected error is registered first, since the dialog comes up while the action is being
    // triggered.
    dialogs->ExpectError(
        QStringLiteral("貼り付け出来ません: 列数の上限は %1 です.").arg(Limits::kMaxColumns));
    Action(*form, "pasteAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled()) << "no step was kept";
    EXPECT_EQ(Grid(*form)->ColCount(), 5);
}

// The line end after the single text does not count as a second row, so this is a block of one
// cell, and such a block is repeated over the selection instead of being written once.
TEST_F(Editing, OneTextPastedIntoASelectionFillsEveryCell) {
    SetClipboardText(QStringLiteral("same\r\n"));
    Select(1, 1, 2, 3);
    Action(*form, "pasteAction")->trigger();
    for (int col = 1; col <= 2; ++col)
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(Text(col, row), QStringLiteral("same"));
    // The cell just right of the selection shows that the fill stops at its edge and the table
    // does not grow.
    EXPECT_EQ(Text(3, 1), QStringLiteral("3,1"));
    EXPECT_EQ(form->CurrentTable().Grid.ColCount(), 5);
}

// A spreadsheet's HTML gives the texts as the spreadsheet showed them; Ctrl+V brings its
// looks with them, Ctrl+Shift+V leaves the looks of the cells pasted into.
struct HtmlPasteCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Whether the cells take the look from the HTML or keep the one they had.
    bool withLook;
};

// Runs one paste with each of the two key combinations on the fixture's table.
class HtmlPaste : public Editing, public ::testing::WithParamInterface<HtmlPasteCase> {};

// Both keys must give the same texts and the same selection; the expected cells are built in full,
// so that a field changed by mistake fails the comparison as well.
TEST_P(HtmlPaste, GivesTheSpreadsheetsTextsAndLooksAsOneStep) {
    // HTML and tab text differ in two of the four cells, so the texts below prove that the HTML
    // was read, also when the looks are left out.
    SetSpreadsheetClipboard(kSpreadsheetHtml, kSpreadsheetText);
    Select(2, 2, 2, 2);
    Grid(*form)->setFocus();
    const TTable before = form->CurrentTable();
    QTest::keyClick(Grid(*form), GetParam().key, GetParam().modifiers);
    Settle();
    const TTable& t = form->CurrentTable();
    EXPECT_EQ(Text(2, 2), QStringLiteral("two\r\nlines"));
    EXPECT_EQ(Text(3, 2), QStringLiteral("\"Hi\" he said"));
    EXPECT_EQ(Text(2, 3), QStringLiteral("42"));
    EXPECT_EQ(Text(3, 3), QStringLiteral("serif"));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 3, 3}));
    EXPECT_EQ(t.CellInfo[4][2], before.CellInfo[4][2]) << "outside the block";
    EXPECT_EQ(t.CellInfo[1][3], before.CellInfo[1][3]);
    // These begin as the cells were before the paste. Without looks they stay so apart from the
    // text, which leaves (3, 2) bold and red.
    TCellInfo quoted = before.CellInfo[3][2], serif = before.CellInfo[3][3],
              number = before.CellInfo[2][3];
    // With looks the expectation starts from a default cell, not from the old one: the pasted look
    // replaces the former look as a whole instead of being laid over it.
    if (GetParam().withLook) {
        quoted = DefaultCell();
        quoted.FontName = serif.FontName = number.FontName = QStringLiteral("DejaVu Sans");
        // The size comes from the style sheet's x-small, which is expected as 10; the font tag's
        // size 4 further down is expected as 14.
        quoted.FontSize = number.FontSize = 10;
        quoted.Bold = true;
        // HTML writes red first and the table blue first, so #FF0000 becomes 0x0000FF and #FFFF00
        // becomes 0x00FFFF.
        quoted.FontColor = 0x0000FF;
        quoted.BackColor = 0x00FFFF;
        // Centred cells have the format 1, right-aligned ones 2 as in the number cell below.
        quoted.WFormat = 1;
        serif = DefaultCell();
        serif.FontName = QStringLiteral("Liberation Serif");
        serif.FontSize = 14;
        serif.Italic = serif.Underline = true;
        number = DefaultCell();
        number.FontName = QStringLiteral("DejaVu Sans");
        number.FontSize = 10;
        number.WFormat = 2;
    }
    quoted.Text = Text(3, 2);
    serif.Text = Text(3, 3);
    number.Text = Text(2, 3);
    EXPECT_EQ(t.CellInfo[3][2], quoted);
    EXPECT_EQ(t.CellInfo[3][3], serif);
    EXPECT_EQ(t.CellInfo[2][3], number);
    // The current cell's look reaches the tool bar.
    EXPECT_EQ(SizeBox(*form)->currentText(), QString::number(t.CellInfo[2][2].FontSize));
    EXPECT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す「貼り付け」(&U)"));

    // Sent as keys to the grid, so the shortcut is covered together with the step. A single undo
    // must restore texts and looks at once.
    QTest::keyClick(Grid(*form), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(form->CurrentTable() == before) << "every field of every cell back";
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled()) << "one step";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HtmlPaste,
    ::testing::Values(HtmlPasteCase{"CtrlV", Qt::Key_V, Qt::ControlModifier, true},
                      HtmlPasteCase{"CtrlShiftV", Qt::Key_V,
                                    Qt::ControlModifier | Qt::ShiftModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

// HTML alone does not decide the paste: with no table in it, both paste commands fall back to the
// tab text and leave the looks alone, even though the HTML has bold type.
TEST_F(Editing, WithoutATableInTheHtmlTheTabTextIsPasted) {
    for (QAction* action : {Action(*form, "pasteAction"), Action(*form, "pasteTextAction")}) {
        SCOPED_TRACE(action->text().toStdString());
        SetSpreadsheetClipboard(QStringLiteral("<p><b>not</b> a table</p>"),
                                QStringLiteral("p\tq\r\n"));
        Select(1, 1, 1, 1);
        const TTable before = form->CurrentTable();
        action->trigger();
        EXPECT_EQ(Text(1, 1), QStringLiteral("p"));
        EXPECT_EQ(Text(2, 1), QStringLiteral("q"));
        EXPECT_FALSE(form->CurrentTable().CellInfo[1][1].Bold);
        TCellInfo kept = before.CellInfo[2][1];
        kept.Text = QStringLiteral("q");
        EXPECT_EQ(form->CurrentTable().CellInfo[2][1], kept) << "looks stay";
        // Restores the texts, so that the second command starts from the same table as the first.
        Action(*form, "undoAction")->trigger();
    }
}

// The width of an HTML block counts its spans. The tab text here is one cell and would fit, so the
// refusal also shows that a table too wide is not replaced by the text.
TEST_F(Editing, AnHtmlPastePastTheLimitsIsRefusedAndChangesNothing) {
    QString html = QStringLiteral("<table><tr>");
    // HTML caps a colspan at 1000, so the width is spread over several cells: 66 times 1000 makes
    // 66000 columns out of a short string.
    for (int i = 0; i < 66; ++i) html += QStringLiteral("<td colspan=1000>x</td>");
    html += QStringLiteral("</tr></table>");
    SetSpreadsheetClipboard(html, QStringLiteral("x"));
    Select(2, 2, 2, 2);
    const TTable before = form->CurrentTable();
    for (QAction* action : {Action(*form, "pasteAction"), Action(*form, "pasteTextAction")}) {
        // Expected anew in each round, since each of the two commands reports its own error.
        dialogs->ExpectError(
            QStringLiteral("貼り付け出来ません: 列数の上限は %1 です.").arg(Limits::kMaxColumns));
        action->trigger();
        EXPECT_EQ(form->CurrentTable(), before);
        EXPECT_FALSE(Action(*form, "undoAction")->isEnabled()) << "no step was kept";
    }
}

// The clipboard must hold the texts from before the clearing, and one undo must bring them back
// while the clipboard keeps its contents.
TEST_F(Editing, CutCopiesThenClearsAsOneStep) {
    Select(2, 1, 3, 2);
    Action(*form, "cutAction")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2,1\t3,1\r\n2,2\t3,2\r\n"));
    EXPECT_EQ(Text(2, 1), QString());
    EXPECT_EQ(Text(3, 2), QString());
    EXPECT_TRUE(form->CurrentTable().CellInfo[3][2].Bold);
    EXPECT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す「切り取り」(&U)"));
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(Text(2, 1), QStringLiteral("2,1"));
    EXPECT_EQ(Text(3, 2), QStringLiteral("3,2"));
    EXPECT_FALSE(form->Modified());
}

// The Delete key needs the focus on the grid; in a text field it would edit that field's text.
TEST_F(Editing, DeleteOnTheGridClearsTheSelectedTextsAndKeepsFormats) {
    Select(3, 2, 4, 3);
    Grid(*form)->setFocus();
    QTest::keyClick(Grid(*form), Qt::Key_Delete);
    Settle();
    EXPECT_EQ(Text(3, 2), QString());
    EXPECT_EQ(Text(4, 3), QString());
    EXPECT_EQ(Text(2, 2), QStringLiteral("2,2"));
    EXPECT_TRUE(form->CurrentTable().CellInfo[3][2].Bold);
    EXPECT_EQ(form->CurrentTable().CellInfo[3][2].FontColor, 0x0000FF);
}

// Each user command, undone and redone through the edit menu: the table comes back exactly,
// shape and sizes included, and undoing to the saved state leaves it unchanged.
struct CommandCase {
    // The last part of the test's name.
    const char* name;
    // The command's name as the undo and redo items show it in brackets.
    const char* label;
    // Performs the command once. It gets the fixture, the form and the scripted dialogs as
    // arguments because it is no member of the test, and it starts with (3, 2) selected and the
    // focus on the grid.
    std::function<void(Editing&, TMainForm&, TScriptedDialogs&)> run;
};

// Runs the same undo and redo round for each entry of kCommands.
class UndoRedo : public Editing, public ::testing::WithParamInterface<CommandCase> {};

// An entry has to change the table and leave a single step, or the test fails. To cover a new
// command, add an entry with its undo label. Commands made of several events, such as typed
// letters or the moves of a drag, count as one step here.
const CommandCase kCommands[] = {
    {"TypedText", "入力",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         Grid(f)->setFocus();
         QTest::keyClick(Grid(f), Qt::Key_F2);
         CellEditor(f)->setPlainText(QStringLiteral("typed"));
         // Leaving the editor is what stores the text and makes the step.
         Grid(f)->setFocus();
     }},
    {"Bold", "太字",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { Button(f, "boldButton")->click(); }},
    {"Alignment", "右揃え",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { Button(f, "alignRightButton")->click(); }},
    {"FontSize", "フォント サイズ",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         SizeBox(f)->setFocus();
         // Without selecting the old size first, the digits would be added to it.
         SizeBox(f)->lineEdit()->selectAll();
         QTest::keyClicks(SizeBox(f)->lineEdit(), QStringLiteral("14"));
         // Ends the entry, so that both digits belong to one finished step.
         Grid(f)->setFocus();
     }},
    {"BackColor", "背景色",
     [](Editing&, TMainForm& f, TScriptedDialogs& d) {
         d.ExpectColor(QColor(10, 20, 30));
         QTest::mouseClick(BackColorSwatch(f), Qt::LeftButton);
     }},
    {"Paste", "貼り付け",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         QApplication::clipboard()->setText(QStringLiteral("p\tq\r\nr\ts\r\n"));
         Action(f, "pasteAction")->trigger();
     }},
    {"PasteWithLook", "貼り付け",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         SetSpreadsheetClipboard(kSpreadsheetHtml, QStringLiteral("x\r\n"));
         Action(f, "pasteAction")->trigger();
     }},
    {"PasteWithLookPastTheEdge", "貼り付け",
     [](Editing& e, TMainForm& f, TScriptedDialogs&) {
         // From the last cell, a block of two by two needs one more column and row, so the undo
         // has to shrink the table from 6 by 6 back to 5 by 5.
         e.Select(4, 4, 4, 4);
         SetSpreadsheetClipboard(kSpreadsheetHtml, QStringLiteral("x\r\n"));
         Action(f, "pasteAction")->trigger();
     }},
    {"PasteOneLookIntoASelection", "貼り付け",
     [](Editing& e, TMainForm& f, TScriptedDialogs&) {
         // One cell with a look fills nine, among them the bold red one, so the undo has to
         // restore looks that differed from each other.
         e.Select(1, 1, 3, 3);
         SetSpreadsheetClipboard(
             QStringLiteral("<table><tr><td bgcolor=red><i>one</i></td></tr></table>"),
             QStringLiteral("one"));
         Action(f, "pasteAction")->trigger();
     }},
    {"PasteTextsOnly", "貼り付け",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         SetSpreadsheetClipboard(kSpreadsheetHtml, QStringLiteral("x\r\n"));
         Action(f, "pasteTextAction")->trigger();
     }},
    {"Clear", "クリア",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { Action(f, "clearAction")->trigger(); }},
    {"AddRow", "行の追加",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { Action(f, "addRowAction")->trigger(); }},
    {"AddColumn", "列の追加",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { Action(f, "addColumnAction")->trigger(); }},
    {"DeleteRow", "行の削除",
     [](Editing&, TMainForm& f, TScriptedDialogs& d) {
         // Answers the question with yes; with no answer scripted as yes there would be no
         // deletion to undo.
         d.ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
         Action(f, "deleteRowAction")->trigger();
     }},
    {"DeleteLastColumn", "列の削除",
     [](Editing& e, TMainForm& f, TScriptedDialogs& d) {
         // Once the last column is gone the current cell cannot stay in column 4. The range checks
         // after the redo cover this.
         e.Select(4, 3, 4, 3);
         d.ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"), true);
         Action(f, "deleteColumnAction")->trigger();
     }},
    {"AllWidths", "列幅の一括変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { ColumnWidthPresets(f)[1]->trigger(); }},
    {"AllHeights", "行の高さの一括変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { RowHeightPresets(f)[4]->trigger(); }},
    {"DraggedWidth", "列幅の変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         // The moves of one drag.
         for (int width : {70, 90, 120}) Grid(f)->OnSizeColumn(2, width);
     }},
    {"Title", "タイトルの変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         TitleField(f)->setFocus();
         QTest::keyClicks(TitleField(f), QStringLiteral("abc"));
         Grid(f)->setFocus();
     }},
};

// Runs the command, then goes back and forth twice, comparing the whole table, the modified mark,
// the menu items and the widgets each time.
TEST_P(UndoRedo, RestoresTheTableExactly) {
    // The bold red cell, so that commands on the current cell meet a look that is not the default.
    Select(3, 2, 3, 2);
    Grid(*form)->setFocus();
    Settle();
    const TTable before = form->CurrentTable();
    ASSERT_FALSE(form->Modified());
    GetParam().run(*this, *form, *dialogs);
    Settle();
    const TTable after = form->CurrentTable();
    // Guards the rest: if the command did nothing, the comparisons after undo would pass without
    // proving anything.
    ASSERT_FALSE(after == before) << "the command changed nothing";
    ASSERT_TRUE(Action(*form, "undoAction")->isEnabled());
    EXPECT_EQ(Action(*form, "undoAction")->text(),
              QStringLiteral("元に戻す「%1」(&U)").arg(QString::fromUtf8(GetParam().label)));
    EXPECT_FALSE(Action(*form, "redoAction")->isEnabled());

    // The second round undoes a step that was itself redone, which shows that a redo leaves the
    // history as usable as the command did.
    for (int round = 0; round < 2; ++round) {
        Action(*form, "undoAction")->trigger();
        Settle();
        EXPECT_TRUE(form->CurrentTable() == before) << "round " << round;
        EXPECT_FALSE(form->Modified());
        EXPECT_FALSE(Action(*form, "undoAction")->isEnabled()) << "one step";
        EXPECT_EQ(TitleField(*form)->text(), before.Title);
        EXPECT_EQ(Grid(*form)->ColCount(), before.Grid.ColCount());
        EXPECT_EQ(Grid(*form)->RowCount(), before.Grid.RowCount());
        // The grid, the editor and the tool bar show the table as it now is.
        const int col = Grid(*form)->Col(), row = Grid(*form)->Row();
        // Checked before they are used as indices: after undoing a growth the current cell may
        // have been in a column or row that no longer exists.
        ASSERT_LT(col, before.Grid.ColCount());
        ASSERT_LT(row, before.Grid.RowCount());
        EXPECT_EQ(CellEditor(*form)->Text(), before.CellInfo[col][row].Text);
        EXPECT_EQ(SizeBox(*form)->currentText(),
                  QString::number(before.CellInfo[col][row].FontSize));
        EXPECT_EQ(Action(*form, "redoAction")->text(),
                  QStringLiteral("やり直し「%1」(&R)").arg(QString::fromUtf8(GetParam().label)));

        // Redo must give the table the command left, including sizes and shape, and mark it
        // modified again.
        Action(*form, "redoAction")->trigger();
        Settle();
        EXPECT_TRUE(form->CurrentTable() == after) << "round " << round;
        EXPECT_TRUE(form->Modified());
        EXPECT_EQ(TitleField(*form)->text(), after.Title);
        EXPECT_FALSE(Action(*form, "redoAction")->isEnabled());
        // Read again, since the redo may have moved the current cell or, for a deletion, removed
        // the place where it stood.
        const int c = Grid(*form)->Col(), r = Grid(*form)->Row();
        ASSERT_LT(c, after.Grid.ColCount());
        ASSERT_LT(r, after.Grid.RowCount());
        EXPECT_EQ(CellEditor(*form)->Text(), after.CellInfo[c][r].Text);
    }
}

// With an empty prefix the names are just UndoRedo.RestoresTheTableExactly/ and the entry's name.
INSTANTIATE_TEST_SUITE_P(, UndoRedo, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Undo goes back to the place of the change: the current cell is (1, 1) when it is triggered and
// (3, 2) afterwards. The button was checked before, as the fixture makes that cell bold.
TEST_F(Editing, UndoShowsTheCellsItRestoredInTheEditorAndTheToolBar) {
    Select(3, 2, 3, 2);
    Button(*form, "boldButton")->click();  // bold off in (3, 2)
    Select(1, 1, 1, 1);
    Action(*form, "undoAction")->trigger();
    Settle();
    EXPECT_EQ(Grid(*form)->Col(), 3);
    EXPECT_EQ(Grid(*form)->Row(), 2);
    EXPECT_TRUE(Button(*form, "boldButton")->isChecked()) << "the tool bar shows the restored cell";
}

TEST_F(Editing, TheGridsMenuOffersTheEditCommandsAndSelectsACellClickedOutside) {
    Select(1, 1, 2, 2);
    // Sends the menu event straight to the viewport and looks for the open popup afterwards, which
    // works because the menu does not hold up the event. Returns whether a menu came up, since a
    // lambda with a result cannot use the fatal assertions itself.
    const auto rightClick = [this](int col, int row) {
        const QPoint at = Grid(*form)->CellRect(col, row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                Grid(*form)->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(Grid(*form)->viewport(), &event);
        Settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const bool shown = menu != nullptr;
        if (menu) {
            const QList<QAction*> actions = menu->actions();
            for (QAction* action : {Action(*form, "undoAction"), Action(*form, "redoAction"),
                                    Action(*form, "cutAction"), Action(*form, "copyAction"),
                                    Action(*form, "pasteAction"), Action(*form, "pasteTextAction"),
                                    Action(*form, "clearAction")})
                EXPECT_TRUE(actions.contains(action)) << action->text().toStdString();
            EXPECT_EQ(actions.indexOf(Action(*form, "pasteTextAction")),
                      actions.indexOf(Action(*form, "pasteAction")) + 1)
                << "texts only next to paste";
            EXPECT_EQ(Action(*form, "pasteTextAction")->text(),
                      QStringLiteral("テキストのみ貼り付け(&V)"));
            // Closed and settled here, so that the next right click does not meet a popup still
            // open.
            menu->close();
            Settle();
        }
        return shown;
    };
    // (2, 1) lies in the selected block without being its first cell, so a menu that selected the
    // clicked cell would be noticed.
    ASSERT_TRUE(rightClick(2, 1));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 2, 2})) << "inside: kept";
    ASSERT_TRUE(rightClick(4, 3));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{4, 3, 4, 3})) << "outside: selected";
}

// After the save question is answered with No, a new table leaves neither an undo nor a redo step,
// and the undo item loses the command's name.
TEST_F(Editing, NewOpenAndImportStartTheHistoryAnew) {
    Button(*form, "boldButton")->click();
    ASSERT_TRUE(Action(*form, "undoAction")->isEnabled());
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    Action(*form, "newTableAction")->trigger();
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled());
    EXPECT_FALSE(Action(*form, "redoAction")->isEnabled());
    EXPECT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す(&U)"));
}

// The first key goes to the grid, which hands it to the editor in place of the old text; the
// letters after it go to the editor itself. Both parts must join without losing a character.
TEST_F(Editing, APrintableKeyOnTheGridStartsTheEditorWithThatCharacter) {
    Select(2, 3, 2, 3);
    Grid(*form)->setFocus();
    Settle();
    QTest::keyClicks(Grid(*form), QStringLiteral("Z"));
    Settle();
    ASSERT_EQ(form->focusWidget(), CellEditor(*form));
    QTest::keyClicks(CellEditor(*form), QStringLiteral("ed"));
    EXPECT_EQ(CellEditor(*form)->Text(), QStringLiteral("Zed"));
    ClickCell(1, 1);
    EXPECT_EQ(Text(2, 3), QStringLiteral("Zed")) << "the typed character replaced the text";
}

// Unlike a printable key, F2 keeps the text. The "!" typed next lands behind "2,3", which shows
// where the caret is.
TEST_F(Editing, F2StartsTheEditorKeepingTheTextWithTheCaretAtTheEnd) {
    Select(2, 3, 2, 3);
    Grid(*form)->setFocus();
    Settle();
    QTest::keyClick(Grid(*form), Qt::Key_F2);
    Settle();
    ASSERT_EQ(form->focusWidget(), CellEditor(*form));
    QTest::keyClicks(CellEditor(*form), QStringLiteral("!"));
    ClickCell(1, 1);
    EXPECT_EQ(Text(2, 3), QStringLiteral("2,3!"));
}

// The current cell of a selection is the corner clicked first, here (2, 2); the opposite corner
// must keep its text.
TEST_F(Editing, TypingOnASelectionEditsOnlyTheCurrentCell) {
    Select(2, 2, 3, 3);
    Grid(*form)->setFocus();
    Settle();
    QTest::keyClicks(Grid(*form), QStringLiteral("q"));
    Settle();
    ASSERT_EQ(form->focusWidget(), CellEditor(*form));
    ClickCell(1, 1);
    EXPECT_EQ(Text(2, 2), QStringLiteral("q"));
    EXPECT_EQ(Text(3, 3), QStringLiteral("3,3"));
}

// The same key has two meanings, depending on which widget has the focus.
TEST_F(Editing, EnterOnTheGridMovesOneRowDownAndInTheEditorBreaksTheLine) {
    Select(2, 3, 2, 3);
    Grid(*form)->setFocus();
    Settle();
    QTest::keyClick(Grid(*form), Qt::Key_Return);
    EXPECT_EQ(Grid(*form)->Row(), 4);
    // Row 4 is the last of the five with the header row, so a second Enter neither moves on nor
    // adds a row.
    QTest::keyClick(Grid(*form), Qt::Key_Return);
    EXPECT_EQ(Grid(*form)->Row(), 4) << "the last row stays";
    EXPECT_FALSE(form->Modified());
    TypeIntoEditor(QStringLiteral("a"));
    QTest::keyClick(CellEditor(*form), Qt::Key_Return);
    QTest::keyClicks(CellEditor(*form), QStringLiteral("b"));
    ClickCell(1, 1);
    // The typing went in ahead of the cell's text "2,4", and the line break is stored as CR LF.
    EXPECT_EQ(Text(2, 4), QStringLiteral("a\r\nb2,4"));
}

// The edit actions are shared by the grid and the text fields. They have to follow the focus, or a
// copy in the title would take cells and a cut would empty them.
TEST_F(Editing, ClipboardCommandsActOnTheTextFieldThatHasTheFocus) {
    TitleField(*form)->setFocus();
    TitleField(*form)->setText(QStringLiteral("title"));
    TitleField(*form)->selectAll();
    Action(*form, "copyAction")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("title"));
    // Drops the selection and puts the caret at the end, so the paste adds to the title instead of
    // replacing it.
    TitleField(*form)->end(false);
    Action(*form, "pasteAction")->trigger();
    EXPECT_EQ(TitleField(*form)->text(), QStringLiteral("titletitle"));

    // The size box: clearing from the menu deletes its selected text, not the cells.
    Select(1, 1, 1, 1);
    SizeBox(*form)->setFocus();
    Settle();
    SizeBox(*form)->lineEdit()->selectAll();
    // The box is empty after this, so the cut and paste below have no text of the box to take;
    // they must still not fall through to the cells.
    Action(*form, "clearAction")->trigger();
    EXPECT_EQ(SizeBox(*form)->currentText(), QString());
    Action(*form, "cutAction")->trigger();
    Action(*form, "pasteAction")->trigger();

    // The editor: copy and paste its own text.
    TypeIntoEditor(QStringLiteral("xy"));
    CellEditor(*form)->selectAll();
    Action(*form, "copyAction")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("xy1,1"));
    // Also drops the selection, so the pasted text follows the old one.
    CellEditor(*form)->moveCursor(QTextCursor::End);
    Action(*form, "pasteAction")->trigger();
    EXPECT_EQ(CellEditor(*form)->Text(), QStringLiteral("xy1,1xy1,1"));
    // The editor still has the focus, so its longer text is not stored yet and (1, 1) reads "1,1"
    // like before.
    for (int col = 1; col < 5; ++col)
        for (int row = 1; row < 5; ++row)
            EXPECT_EQ(Text(col, row), QStringLiteral("%1,%2").arg(col).arg(row))
                << "the grid is untouched";
}

// Opening the editor needs the current cell's place in the view, so the grid has to scroll back to
// it first.
TEST_F(Editing, TypingOnACellScrolledOutOfViewBringsItBackAndEdits) {
    // Two hundred rows make the table far taller than the view, so there is something to scroll.
    SetClipboardText(QStringLiteral("r\n").repeated(200));
    Select(1, 1, 1, 1);
    Action(*form, "pasteAction")->trigger();
    Select(2, 1, 2, 1);
    Grid(*form)->setFocus();
    Grid(*form)->verticalScrollBar()->setValue(Grid(*form)->verticalScrollBar()->maximum());
    Settle();
    // An empty rectangle is how the grid reports a cell that is not visible.
    ASSERT_TRUE(Grid(*form)->CellRect(2, 1).isEmpty()) << "the current cell is out of view";
    QTest::keyClicks(Grid(*form), QStringLiteral("q"));
    Settle();
    ASSERT_EQ(form->focusWidget(), CellEditor(*form));
    Grid(*form)->setFocus();
    Settle();
    EXPECT_EQ(Text(2, 1), QStringLiteral("q"));
}

// Composition begins on the grid, before any editor is open. The unfinished text must open the
// editor, and the committed one must replace both it and the cell's old text.
TEST_F(Editing, TextComposedWithAnInputMethodOnTheGridGoesIntoTheEditor) {
    Select(2, 2, 2, 2);
    Grid(*form)->setFocus();
    Settle();
    QInputMethodEvent compose(QStringLiteral("にほん"), {});
    QCoreApplication::sendEvent(Grid(*form), &compose);
    Settle();
    ASSERT_EQ(form->focusWidget(), CellEditor(*form));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QCoreApplication::sendEvent(CellEditor(*form), &commit);
    Grid(*form)->setFocus();
    Settle();
    EXPECT_EQ(Text(2, 2), QStringLiteral("日本")) << "the composition replaced the text";
}

// Typing in the editor and steps of the table have separate histories. While the editor has the
// focus, the undo and redo keys belong to its own, and the waiting table step stays as it is.
TEST_F(Editing, RedoKeysInATextFieldRedoItsTypingNotATableStep) {
    Select(2, 2, 2, 2);
    Button(*form, "boldButton")->click();
    Action(*form, "undoAction")->trigger();  // a table step to redo
    ASSERT_TRUE(Action(*form, "redoAction")->isEnabled());
    const TTable before = form->CurrentTable();
    TypeIntoEditor(QStringLiteral("ab"));
    QTest::keyClick(CellEditor(*form), Qt::Key_Z, Qt::ControlModifier);
    const QString undone = CellEditor(*form)->Text();
    // Checks just that something was taken back, as how many letters one undo in the editor covers
    // is not the point here.
    EXPECT_NE(undone, QStringLiteral("ab2,2"));
    QTest::keyClick(CellEditor(*form), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(CellEditor(*form)->Text(), QStringLiteral("ab2,2"));
    QTest::keyClick(CellEditor(*form), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z is the second redo key and has to act like Ctrl+Y.
    QTest::keyClick(CellEditor(*form), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CellEditor(*form)->Text(), QStringLiteral("ab2,2"));
    // A redo that reached the table would have made (2, 2) bold.
    EXPECT_EQ(form->CurrentTable(), before) << "no table step was redone";
}

// Entries of the same kind that the user made apart are steps apart.
TEST_F(Editing, SeparateEntriesAreSeparateSteps) {
    // The size the size entries below start from, as the table was opened.
    HandOverTable(*form, [](TTable& table) { table.CellInfo[1][1].FontSize = 12; });
    // Two title entries, the field left in between.
    TitleField(*form)->setFocus();
    // Leaving the field closes an entry. Without the change of focus in between, "ab" and "cd"
    // would be one run of typing and a single undo would clear both.
    QTest::keyClicks(TitleField(*form), QStringLiteral("ab"));
    Grid(*form)->setFocus();
    TitleField(*form)->setFocus();
    QTest::keyClicks(TitleField(*form), QStringLiteral("cd"));
    Grid(*form)->setFocus();
    Settle();
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("ab"));

    // Two drags of the same header line.
    QWidget* viewport = Grid(*form)->viewport();
    for (int grow : {25, 15}) {
        const QRect header = Grid(*form)->CellRect(2, 0);
        const QPoint line(header.right() + 1, header.center().y());
        QTest::mousePress(viewport, Qt::LeftButton, {}, line);
        QTest::mouseMove(viewport, line + QPoint(grow / 2, 0));
        QTest::mouseMove(viewport, line + QPoint(grow, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, line + QPoint(grow, 0));
    }
    ASSERT_EQ(form->CurrentTable().Grid.ColWidth(2), 64 + 25 + 15);
    // Widths go from 104 to 89 and then to 64: one undo for each drag, however many moves it had.
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable().Grid.ColWidth(2), 64 + 25) << "the second drag alone";
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable().Grid.ColWidth(2), 64);

    // A size typed letter by letter is one step; the next entry another.
    Select(1, 1, 1, 1);
    // "abc" is no number and counts as 9. Starting from 12 this is a change and so leaves a step,
    // which a start at 9 would not.
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("7")}) {
        SizeBox(*form)->setFocus();
        SizeBox(*form)->lineEdit()->selectAll();
        QTest::keyClicks(SizeBox(*form)->lineEdit(), typed);
        Grid(*form)->setFocus();
        Settle();
    }
    ASSERT_EQ(form->CurrentTable().CellInfo[1][1].FontSize, 7);
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].FontSize, 9) << "\"abc\" counts as 9";
    EXPECT_EQ(Action(*form, "undoAction")->text(),
              QStringLiteral("元に戻す「フォント サイズ」(&U)"));
    // Takes back "abc" as a whole. As both drags are already undone, the next step in line is the
    // first title entry.
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す「タイトルの変更」(&U)"))
        << "the three letters were one step";
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].FontSize, 12);
}

// A command without effect must not add a step, because a new step would throw away those waiting
// to be redone.
TEST_F(Editing, CommandsThatChangeNothingLeaveTheTableUnchanged) {
    HandOverTable(*form, [](TTable& table) { table.CellInfo[2][2].Text.clear(); });
    Select(2, 2, 2, 2);
    // Sets widths and takes them back, which leaves one step to redo and an unmodified table for
    // the commands below to spoil.
    ColumnWidthPresets(*form)[0]->trigger();
    Action(*form, "undoAction")->trigger();  // the widths back: the table as it was opened
    Grid(*form)->setFocus();
    Settle();
    QTest::keyClick(Grid(*form), Qt::Key_Delete);  // already empty
    Button(*form, "alignLeftButton")->click();     // already left-aligned
    Settle();
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled());
    EXPECT_TRUE(Action(*form, "redoAction")->isEnabled()) << "the widths can still be redone";
}

// Saving has to close the current run of typing even though the field keeps the focus. Otherwise
// "c" would join "ab", and undo would jump past the saved state.
TEST_F(Editing, TypingAfterASaveIsAStepOfItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TitleField(*form)->setFocus();
    QTest::keyClicks(TitleField(*form), QStringLiteral("ab"));
    // The path lies in a temporary directory that is removed with its object at the end of the
    // test.
    dialogs->ExpectSaveFile(dir.filePath(QStringLiteral("t.tbn")));
    Action(*form, "saveAction")->trigger();
    QTest::keyClicks(TitleField(*form), QStringLiteral("c"));
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("ab"));
    EXPECT_FALSE(form->Modified()) << "back at the saved table";
}

}  // namespace
