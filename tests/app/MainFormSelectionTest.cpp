// Typing and selecting as in a spreadsheet: the editor is open on one cell or closed, its
// keys store or abandon and move on, and selections of whole columns, rows and the table
// carry every command that acts on cells.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// The helpers send real key and mouse events to the widgets and settle at the end, so a test can
// read the window's state right after each call.
class Spreadsheet : public MainWindowTest {
  protected:
    // The key goes to the widget given, not to the one with the focus. Tests therefore have to
    // check the focus separately, since a key sent straight to the grid or the editor arrives
    // there in any case.
    void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(to, key, mods);
        Settle();
    }
    // With "new", the grid gets "n", which opens the editor, and "ew" goes to whichever widget
    // then has the focus. There is no settling between the two, so the editor must take the focus
    // while the first key is handled. A text of one letter sends nothing the second time.
    void TypeOnGrid(const QString& text) {
        QTest::keyClicks(Grid(*form), text.left(1));
        QTest::keyClicks(form->focusWidget(), text.mid(1));
        Settle();
    }
    // Serves row 0, column 0 and the corner, although any cell would do. An empty rectangle has no
    // centre to click, so the helper stops there; the assertion ends only this helper, not the
    // test that called it.
    void ClickHeader(int col, int row, Qt::KeyboardModifiers mods = {}) {
        const QRect r = Grid(*form)->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(Grid(*form)->viewport(), Qt::LeftButton, mods, r.center());
        Settle();
    }
};

// The second click falls on a cell that is already current, where a click could be taken as a wish
// to edit it.
TEST_F(Spreadsheet, AClickSelectsEvenTheCurrentCellAndNeverOpensTheEditor) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].Text = QStringLiteral("two"); });
    ClickCell(2, 2);
    ClickCell(2, 2);
    EXPECT_FALSE(form->Editing());
    EXPECT_FALSE(CellEditor(*form)->isVisible());
    EXPECT_TRUE(Grid(*form)->hasFocus());
    // So the grid's keys act on cells: Shift+Ctrl+End selects cells, not text.
    Key(Grid(*form), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    // A range reads left, top, right, bottom. This one runs from the clicked cell (2, 2) to (4,
    // 4), the last cell of a new table of 5 by 5 with its headers in row and column 0.
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 4, 4}));
    EXPECT_FALSE(form->Editing());
}

TEST_F(Spreadsheet, TypingF2AndADoubleClickOpenTheEditorWithItsOwnFrame) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[3][2].Text = QStringLiteral("old"); });
    // `shown` is what the editor holds just after opening: a printable key replaces the cell's
    // text, while F2 and a double click keep it.
    struct Case {
        const char* what;
        std::function<void()> open;
        QString shown;
    };
    // The lambdas run only in the loop below, after a click has made (3, 2) the current cell.
    const std::vector<Case> cases{
        {"a printable key", [&] { TypeOnGrid(QStringLiteral("n")); }, QStringLiteral("n")},
        {"F2", [&] { Key(Grid(*form), Qt::Key_F2); }, QStringLiteral("old")},
        {"a double click",
         [&] {
             QTest::mouseDClick(Grid(*form)->viewport(), Qt::LeftButton, {},
                                Grid(*form)->CellRect(3, 2).center());
             Settle();
         },
         QStringLiteral("old")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs the same start: the cell current, the editor closed and "old" in the
        // cell.
        ClickCell(3, 2);
        ASSERT_FALSE(form->Editing());
        c.open();
        EXPECT_TRUE(form->Editing());
        EXPECT_TRUE(CellEditor(*form)->isVisible());
        EXPECT_TRUE(CellEditor(*form)->hasFocus());
        EXPECT_EQ(CellEditor(*form)->toPlainText(), c.shown);
        EXPECT_EQ(CellEditor(*form)->textCursor().position(), c.shown.size()) << "caret at the end";
        // The editor's frame is its own colour, not the grid's black frame of a current cell.
        const QImage shot = CellEditor(*form)->grab().toImage();
        // qRgb gives an opaque colour, so the alpha bits are set before comparing. The two
        // samples, at x = 0 and 1 halfway down the left side, ask for a frame at least two pixels
        // wide and stay away from the corners.
        EXPECT_EQ(shot.pixel(0, shot.height() / 2) | 0xFF000000u, qRgb(0, 102, 204));
        EXPECT_EQ(shot.pixel(1, shot.height() / 2) | 0xFF000000u, qRgb(0, 102, 204));
        // Escape drops the typed "n". Had it been stored, the F2 round would open on "n" instead
        // of "old".
        Key(CellEditor(*form), Qt::Key_Escape);
        EXPECT_EQ(form->CurrentTable().CellInfo[3][2].Text, QStringLiteral("old"));
    }
    // Not editing, the current cell carries a black frame in its own colour.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[3][2].BackColor = 0x0000FF; });
    // The colour 0x0000FF is drawn as (255, 0, 0): the low byte of BackColor is red, the reverse
    // of qRgb's order. The first two pixel columns must be the frame, and a point three pixels in
    // must already show the fill.
    const QImage img = GridImage();
    const QRect r = Grid(*form)->CellRect(3, 2);
    EXPECT_EQ(img.pixel(r.left(), r.center().y()) | 0xFF000000u, qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(r.left() + 1, r.center().y()) | 0xFF000000u, qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(r.left() + 3, r.bottom() - 3) | 0xFF000000u, qRgb(255, 0, 0));
}

// One key pressed in the editor on row 2, with the column it starts in, the column it must lead to
// and whether the typed text is kept.
struct LeaveCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int startCol;
    int col;  // current afterwards
    bool stored;
};

class EditorKeys : public Spreadsheet, public ::testing::WithParamInterface<LeaveCase> {};

// The table is handed over rather than edited, so the window starts out unmodified and Modified()
// at the end speaks only of the typed text.
TEST_P(EditorKeys, StoreOrAbandonAndReturnToTheGrid) {
    const LeaveCase& c = GetParam();
    HandOverTable(
        *form, [&](TTable& table) { table.CellInfo[c.startCol][2].Text = QStringLiteral("was"); });
    ClickCell(c.startCol, 2);
    TypeOnGrid(QStringLiteral("new"));
    ASSERT_TRUE(form->Editing());
    // Remembered because a key that slipped through to the font box could pick another entry
    // there.
    const int fontBox = FontBox(*form)->currentIndex();
    Key(CellEditor(*form), c.key, c.mods);
    EXPECT_FALSE(form->Editing());
    EXPECT_FALSE(CellEditor(*form)->isVisible());
    EXPECT_TRUE(Grid(*form)->hasFocus()) << "no key goes on to another control";
    EXPECT_EQ(Grid(*form)->Col(), c.col);
    EXPECT_EQ(Grid(*form)->Row(), 2);
    // The text is read in the starting column, not in the one the key led to: "new" if it was
    // stored, "was" if Escape dropped it.
    EXPECT_EQ(form->CurrentTable().CellInfo[c.startCol][2].Text,
              c.stored ? QStringLiteral("new") : QStringLiteral("was"));
    EXPECT_EQ(FontBox(*form)->currentIndex(), fontBox);
    EXPECT_EQ(form->Modified(), c.stored);
}

// Columns 1 to 4 hold data, so Tab in 4 and Shift+Tab in 1 have nowhere to go; they still store
// the text and close the editor. Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The
// names become parts of test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorKeys,
    ::testing::Values(LeaveCase{"Tab", Qt::Key_Tab, {}, 2, 3, true},
                      LeaveCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, 2, 1, true},
                      LeaveCase{"TabInTheLastColumnStays", Qt::Key_Tab, {}, 4, 4, true},
                      LeaveCase{"ShiftTabInTheFirstColumnStays", Qt::Key_Backtab, Qt::ShiftModifier,
                                1, 1, true},
                      LeaveCase{"EscAbandons", Qt::Key_Escape, {}, 2, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The case that went wrong: the second word went into the font box and picked a font.
TEST_F(Spreadsheet, TabThenTypingFillsTheNextCellAndLeavesTheFontAlone) {
    // The current cell goes from (1, 1) to (2, 1) to (3, 1). After "M" opens the editor, "on"
    // follows the focus, so letters reaching another control would be missing from the second
    // cell.
    ClickCell(1, 1);
    TypeOnGrid(QStringLiteral("Time"));
    Key(CellEditor(*form), Qt::Key_Tab);
    TypeOnGrid(QStringLiteral("Mon"));
    Key(CellEditor(*form), Qt::Key_Tab);
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, QStringLiteral("Time"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][1].Text, QStringLiteral("Mon"));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].FontName, DefaultCell().FontName);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][1].FontName, DefaultCell().FontName);
    EXPECT_EQ(Grid(*form)->Col(), 3);
}

TEST_F(Spreadsheet, EnterInTheEditorBreaksTheLine) {
    ClickCell(2, 2);
    TypeOnGrid(QStringLiteral("a"));
    // Return belongs to the text here and neither stores it nor moves on; the Tab further down
    // does both.
    Key(CellEditor(*form), Qt::Key_Return);
    QTest::keyClicks(CellEditor(*form), QStringLiteral("b"));
    Key(CellEditor(*form), Qt::Key_Tab);
    // The editor breaks lines with a single newline, while the cell keeps them as a carriage
    // return and a newline.
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("a\r\nb"));
}

TEST_F(Spreadsheet, TheFontBoxKeepsTheEditorOpenAndTheTitleFieldClosesIt) {
    ClickCell(2, 2);
    TypeOnGrid(QStringLiteral("abc"));
    // Focus in a format control stores the text but leaves the editor open, so that a size chosen
    // now applies to the cell being typed.
    SizeBox(*form)->lineEdit()->setFocus();
    Settle();
    EXPECT_TRUE(form->Editing()) << "a format for the cell being typed";
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("abc"))
        << "stored on leaving";
    // The title field has nothing to do with the cell's format, so going there ends the editing.
    TitleField(*form)->setFocus();
    Settle();
    EXPECT_FALSE(form->Editing());
    EXPECT_FALSE(CellEditor(*form)->isVisible());
}

TEST_F(Spreadsheet, ScrollingTheCellAwayStoresAndEndsTheEditing) {
    // 5 + 40 = 45 rows. A scroll bar limits setValue to its range, so the few rows of a new table
    // could not be relied on to let it reach 30.
    for (int i = 0; i < 40; ++i) Action(*form, "addRowAction")->trigger();
    ClickCell(2, 2);
    TypeOnGrid(QStringLiteral("kept"));
    Grid(*form)->verticalScrollBar()->setValue(30);
    Settle();
    // The editor lies over its cell, so it cannot stay open once the cell is out of view. The text
    // must be stored before it closes.
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("kept"));
}

enum class Way {
    ColumnHeader,
    ColumnHeadersShift,
    ColumnHeadersDragged,
    RowHeader,
    Corner,
    CtrlA,
    SelectAllMenuItem
};

// One way to select, with the range it must give on a new table.
struct HeaderCase {
    const char* name;
    Way way;
    TCellRange expected;
};

class WholeSelections : public Spreadsheet, public ::testing::WithParamInterface<HeaderCase> {
  protected:
    // Makes the selection as a user would. The header cases click row 0 or column 0, and every
    // branch settles before the caller reads the selection.
    void Select(Way way) {
        QWidget* view = Grid(*form)->viewport();
        switch (way) {
            case Way::ColumnHeader:
                ClickHeader(2, 0);
                break;
            // The plain click fixes column 2 as the anchor, and the Shift-click stretches the
            // range from there to column 4.
            case Way::ColumnHeadersShift:
                ClickHeader(2, 0);
                ClickHeader(4, 0, Qt::ShiftModifier);
                break;
            // Press, move and release make one gesture, so settling waits until the button is up.
            case Way::ColumnHeadersDragged:
                QTest::mousePress(view, Qt::LeftButton, {}, Grid(*form)->CellRect(1, 0).center());
                QTest::mouseMove(view, Grid(*form)->CellRect(2, 0).center());
                QTest::mouseRelease(view, Qt::LeftButton, {}, Grid(*form)->CellRect(2, 0).center());
                Settle();
                break;
            case Way::RowHeader:
                ClickHeader(0, 4);
                break;
            case Way::Corner:
                ClickHeader(0, 0);
                break;
            // The shortcut arrives as a key on the grid, the menu item as a triggered action; both
            // must end in the same selection.
            case Way::CtrlA:
                Key(Grid(*form), Qt::Key_A, Qt::ControlModifier);
                break;
            case Way::SelectAllMenuItem:
                Action(*form, "selectAllAction")->trigger();
                Settle();
                break;
        }
    }
};

// A format command then reaches exactly the selected cells, and the tool bar shows the
// current cell, which lies inside.
TEST_P(WholeSelections, CarryTheFormatCommands) {
    const HeaderCase& c = GetParam();
    // Bold differs between cells so that a button still showing the old current cell can be
    // noticed once the selection moves.
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[3][3].Bold = true;
        cells[2][3].Bold = true;
    });
    ClickCell(3, 3);
    ASSERT_TRUE(Button(*form, "boldButton")->isChecked());
    Select(c.way);
    const TCellRange sel = Grid(*form)->Selection();
    EXPECT_EQ(sel, c.expected);
    // Which cell becomes current is left open. It only has to lie inside the selection, and the
    // bold button has to match it.
    const int col = Grid(*form)->Col(), row = Grid(*form)->Row();
    EXPECT_TRUE(col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom);
    EXPECT_EQ(Button(*form, "boldButton")->isChecked(),
              form->CurrentTable().CellInfo[col][row].Bold);
    Button(*form, "italicButton")->click();  // italic
    Settle();
    // All 25 cells are read, headers included. For the header of column 2 only (2, 1) to (2, 4)
    // may turn italic, and (2, 0), the one clicked, may not.
    for (int cc = 0; cc < 5; ++cc)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(form->CurrentTable().CellInfo[cc][r].Italic,
                      cc >= sel.Left && cc <= sel.Right && r >= sel.Top && r <= sel.Bottom)
                << cc << ',' << r;
}

// Ranges start at 1, because headers are never part of a selection, and end at 4, the last row and
// column.
INSTANTIATE_TEST_SUITE_P(
    Ways, WholeSelections,
    ::testing::Values(HeaderCase{"ColumnHeader", Way::ColumnHeader, {2, 1, 2, 4}},
                      HeaderCase{"ColumnHeadersShift", Way::ColumnHeadersShift, {2, 1, 4, 4}},
                      HeaderCase{"ColumnHeadersDragged", Way::ColumnHeadersDragged, {1, 1, 2, 4}},
                      HeaderCase{"RowHeader", Way::RowHeader, {1, 4, 4, 4}},
                      HeaderCase{"Corner", Way::Corner, {1, 1, 4, 4}},
                      HeaderCase{"CtrlA", Way::CtrlA, {1, 1, 4, 4}},
                      HeaderCase{"SelectAllMenuItem", Way::SelectAllMenuItem, {1, 1, 4, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spreadsheet, CtrlAInTheEditorAndTheTitleSelectsTheirText) {
    TitleField(*form)->setText(QStringLiteral("title"));
    TitleField(*form)->setFocus();
    // Clears any selection, so that the one found below can only come from the action.
    TitleField(*form)->deselect();
    Action(*form, "selectAllAction")->trigger();
    EXPECT_EQ(TitleField(*form)->selectedText(), QStringLiteral("title"));
    ClickCell(2, 2);
    TypeOnGrid(QStringLiteral("text"));
    // The same action now works on the editor, which has the focus. The grid's selection must stay
    // on the single cell (2, 2).
    Action(*form, "selectAllAction")->trigger();
    EXPECT_EQ(CellEditor(*form)->textCursor().selectedText(), QStringLiteral("text"));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 2, 2}));
}

TEST_F(Spreadsheet, DeleteAndCopyActOnAWholeColumn) {
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int r = 1; r < 5; ++r) cells[2][r].Text = QStringLiteral("x%1").arg(r);
    });
    EditCells(*form, [&](TCellInfoArray& cells) { cells[3][1].Text = QStringLiteral("stays"); });
    // Selects (2, 1) to (2, 4). The text in (3, 1), right beside them, shows whether the deletion
    // stops at the column.
    ClickHeader(2, 0);
    Key(Grid(*form), Qt::Key_Delete);
    for (int r = 1; r < 5; ++r)
        EXPECT_TRUE(form->CurrentTable().CellInfo[2][r].Text.isEmpty()) << r;
    EXPECT_EQ(form->CurrentTable().CellInfo[3][1].Text, QStringLiteral("stays"));
}

// Without Shift the selection shrinks to the cell reached; with Shift it stretches from (1, 1) to
// that cell.
struct JumpCase {
    const char* name;
    Qt::Key key;
    bool shift;
    int col, row;  // where the current cell goes from (1, 1)
    TCellRange selection;
};

class CtrlArrows : public Spreadsheet, public ::testing::WithParamInterface<JumpCase> {};

// Data: row 1 filled in columns 1 to 3 of 6; column 1 filled in rows 1 and 2, then row 5.
TEST_P(CtrlArrows, JumpToTheEdgeOfTheData) {
    const JumpCase& c = GetParam();
    // Two more of each give 7 columns and 7 rows, so the data cells run from 1 to 6 both ways and
    // leave empty cells beyond the filled ones.
    Action(*form, "addColumnAction")->trigger();
    Action(*form, "addColumnAction")->trigger();
    Action(*form, "addRowAction")->trigger();
    Action(*form, "addRowAction")->trigger();
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int col = 1; col <= 3; ++col) cells[col][1].Text = QStringLiteral("r");
    });
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[1][2].Text = QStringLiteral("c");
        cells[1][5].Text = QStringLiteral("c");
    });
    ClickCell(1, 1);
    Key(Grid(*form), c.key, Qt::ControlModifier | (c.shift ? Qt::ShiftModifier : Qt::NoModifier));
    EXPECT_EQ(Grid(*form)->Col(), c.col);
    EXPECT_EQ(Grid(*form)->Row(), c.row);
    EXPECT_EQ(Grid(*form)->Selection(), c.selection);
    EXPECT_FALSE(form->Editing());
}

// Ctrl+Right passes the filled columns 1 to 3 and stops at 3. Ctrl+Down stops at row 2, the last
// before the gap, and does not go on to row 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, CtrlArrows,
    ::testing::Values(JumpCase{"RightToTheRunsEnd", Qt::Key_Right, false, 3, 1, {3, 1, 3, 1}},
                      JumpCase{"DownToTheRunsEnd", Qt::Key_Down, false, 1, 2, {1, 2, 1, 2}},
                      JumpCase{"ShiftRightSelects", Qt::Key_Right, true, 3, 1, {1, 1, 3, 1}},
                      JumpCase{"ShiftDownSelects", Qt::Key_Down, true, 1, 2, {1, 1, 1, 2}},
                      JumpCase{"LeftAtTheEdgeStays", Qt::Key_Left, false, 1, 1, {1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spreadsheet, CtrlDownJumpsOverTheGapThenToTheEnd) {
    Action(*form, "addRowAction")->trigger();
    Action(*form, "addRowAction")->trigger();
    // With 7 rows, the last is 6; between the two filled cells, rows 2 to 4 are empty.
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[1][1].Text = QStringLiteral("a");
        cells[1][5].Text = QStringLiteral("b");
    });
    ClickCell(1, 1);
    std::vector<int> rows;
    // The first press crosses the gap to row 5, the second finds no more data and goes to the last
    // row, 6, and the third has nowhere left to go.
    for (int i = 0; i < 3; ++i) {
        Key(Grid(*form), Qt::Key_Down, Qt::ControlModifier);
        rows.push_back(Grid(*form)->Row());
    }
    EXPECT_EQ(rows, (std::vector<int>{5, 6, 6}));
}

}  // namespace
