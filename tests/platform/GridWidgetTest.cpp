/*
 * Drives a real grid widget with key, mouse and wheel events and checks its painting, scrolling,
 * current cell and selection. The first fixture plays the grid's owner: it holds the shape,
 * changes it and tells the grid, which reads the sizes and counts from there. A second fixture
 * builds on it, records the announced cell moves and adds mouse helpers for selections by header
 * and by dragging. The Tab key test builds a window of its own, because it needs neighbours for
 * the focus to move to.
 */
#include "platform/GridWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <array>
#include <stdexcept>

namespace {

class GridWidget : public ::testing::Test {
protected:
    void SetUp() override {
        // The owner's side of a drag: it changes the shape and tells the grid.
        grid.OnSizeColumn = [this](int col, int width) {
            shape.SetColWidth(col, width);
            grid.ShapeChanged();
        };
        grid.resize(545, 292);
        grid.show();
        // Delivers the events that showing and resizing have queued, so that cell rectangles and
        // mouse positions match the size on screen.
        QApplication::processEvents();
    }
    // The owner's side of a count change.
    void SetColCount(int count) {
        // The shape changes inside the callback, which lets the grid move its current cell while
        // the old counts still hold and take up the new ones afterwards.
        grid.ChangeCounts(count, shape.RowCount(), [&] { shape.SetColCount(count); });
    }
    void SetRowCount(int count) {
        grid.ChangeCounts(shape.ColCount(), count, [&] { shape.SetRowCount(count); });
    }
    // Declared before the grid, which refers to it: members are destroyed in reverse order, so the
    // shape outlives the grid.
    TGridShape shape;
    TStringGrid grid{shape};
};

TEST_F(GridWidget, DrawsCornerHeaderRowHeaderColumnThenDataRowByRow) {
    std::vector<std::pair<int, int>> order;
    grid.OnDrawCell = [&](QPainter&, int col, int row, const QRect&, TGridDrawState state) {
        order.emplace_back(col, row);
        EXPECT_EQ(state.fixed, col == 0 || row == 0);
    };
    // repaint() paints before it returns, so the order is complete when it is compared.
    grid.viewport()->repaint();
    std::vector<std::pair<int, int>> expected{{0, 0}};
    // All 25 cells fit in the view: the corner, 4 column headers, 4 row headers and 16 data cells.
    for (int c = 1; c < 5; ++c) expected.emplace_back(c, 0);
    for (int r = 1; r < 5; ++r) expected.emplace_back(0, r);
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c) expected.emplace_back(c, r);
    EXPECT_EQ(order, expected);
}

TEST_F(GridWidget, ShrinkingMovesTheCurrentCellBeforeTheCountChanges) {
    // Moved before the handler is set, so the list below holds just what the count change raises.
    grid.MoveTo(4, 4);
    std::vector<std::array<int, 3>> events;
    grid.OnSelectCell = [&](int col, int row, bool&) { events.push_back({col, row, grid.RowCount()}); };
    SetRowCount(3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::array<int, 3>{4, 2, 5})) << "raised while the grid still had 5 rows";
    EXPECT_EQ(grid.Row(), 2);
    SetRowCount(10);
    EXPECT_EQ(events.size(), 1u) << "growing raises nothing";
}

TEST_F(GridWidget, KeysMoveAndScrollWhileHeadersStayInView) {
    SetColCount(100);
    SetRowCount(100000);
    grid.setFocus();
    // Ctrl+End goes to the last cell, whose indexes are one less than the counts.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Col(), 99);
    EXPECT_EQ(grid.Row(), 99999);
    const QRect cell = grid.CellRect(99, 99999);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_TRUE(grid.viewport()->rect().contains(cell));
    EXPECT_FALSE(grid.CellRect(0, 0).isEmpty()) << "the corner stays in view";
    // Ctrl+Home goes back to the first data cell, (1, 1), as column 0 and row 0 are headers.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.LeftCol(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    // The range reads left, top, right, bottom: it runs from the starting cell (1, 1) to the cell
    // the two keys reached.
    EXPECT_EQ(grid.Selection(), (TCellRange{1, 1, 2, 2}));
    EXPECT_EQ(grid.Col(), 2) << "Shift with the keys moves the current cell";
}

TEST_F(GridWidget, DraggingAHeaderLineSizesTheColumn) {
    const QRect header = grid.CellRect(1, 0);
    // QRect::right() is the last pixel inside the cell, so one more lands on the line between
    // columns 1 and 2.
    const QPoint line(header.right() + 1, header.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, line);
    QTest::mouseMove(grid.viewport(), line + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, line + QPoint(30, 0));
    // The default width of 64 plus the 30 pixels dragged. The width travels through OnSizeColumn
    // into the shape, and the grid reads it back from there.
    EXPECT_EQ(grid.ColWidth(1), 94);
}

TEST_F(GridWidget, WheelMovesTheCurrentCellOneRow) {
    // An angle delta of -120 is one notch of an ordinary wheel towards the user; it takes the
    // current cell from row 1 to row 2.
    QWheelEvent down(QPointF(50, 50), grid.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.Row(), 2);
}

// Far down a tall grid the rows above the target add up to more than an int holds.
TEST_F(GridWidget, JumpingFarDownATallGridShowsTheTarget) {
    SetRowCount(300000);
    // Rows 1 to 299998 lie above the target and add up to 2,999,980,000 pixels, past the int limit
    // of 2,147,483,647.
    for (int row = 1; row < shape.RowCount(); ++row) shape.SetRowHeight(row, 10000);
    // The heights were set on the shape directly, so the grid has to be told before it is asked to
    // scroll.
    grid.ShapeChanged();
    grid.MoveTo(1, 299999);
    // A row of 10000 pixels is taller than the view, so the target has to be the top row to be
    // seen from its start.
    EXPECT_EQ(grid.TopRow(), 299999);
    EXPECT_FALSE(grid.CellRect(1, 299999).isEmpty());
}

TEST_F(GridWidget, AHundredThousandRowsDrawOnlyTheRowsInView) {
    grid.viewport()->repaint();
    const int small = grid.CellsDrawnLastPaint();
    SetRowCount(100000);
    grid.MoveTo(1, 50000);
    grid.viewport()->repaint();
    // At 20 pixels a row, a height of 292 shows at most 15 rows, the last one cut off, and each
    // has 5 cells. The lower bound is the 25 cells of the small grid, so an empty paint would fail
    // too.
    EXPECT_LE(grid.CellsDrawnLastPaint(), 5 * 15) << "only the rows in view";
    EXPECT_GE(grid.CellsDrawnLastPaint(), small);
}

TEST_F(GridWidget, ShapeRulesWhenCountsFallToOne) {
    grid.MoveTo(3, 3);
    // A single column leaves no room for a header. The current cell comes back from column 3 to
    // column 0, which is now a data column.
    SetColCount(1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.Col(), 0);
    SetColCount(3);
    EXPECT_EQ(grid.FixedCols(), 0) << "never raised again";
    SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedRows(), 0);
    // Painting also has to work when no header row or column is left.
    grid.viewport()->repaint();
}

TEST_F(GridWidget, ARefusedCountChangeKeepsTheCurrentCellAndTheSelection) {
    grid.MoveTo(2, 2);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    const TCellRange selection = grid.Selection();
    // The callback throws in place of changing the shape. The exception has to pass through
    // ChangeCounts, and the grid has to stay as it was: the current cell at (2, 3) and the
    // selection over rows 2 and 3.
    EXPECT_THROW(grid.ChangeCounts(6, 5, [] { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Selection(), selection);
    // Going from 5 to 6 columns leaves the current cell valid, yet the selection still collapses
    // onto it.
    SetColCount(6);
    EXPECT_EQ(grid.Selection(), (TCellRange{2, 3, 2, 3})) << "a change collapses the selection";
}

}  // namespace

namespace {

// Selections made on the headers, as spreadsheets make them.
class GridSelection : public GridWidget {
  protected:
    // The handler records where the current cell goes; its bool argument is left untouched.
    void SetUp() override {
        GridWidget::SetUp();
        grid.OnSelectCell = [this](int col, int row, bool&) { selected.emplace_back(col, row); };
    }
    // Read anew on each call, because scrolling and sizing move the cells.
    QPoint Centre(int col, int row) const { return grid.CellRect(col, row).center(); }
    void Press(int col, int row, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, mods, Centre(col, row));
    }
    void Release(int col, int row) {
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, Centre(col, row));
    }
    std::vector<std::pair<int, int>> selected;
};

TEST_F(GridSelection, HeaderClicksDragsAndShiftClicksSelectWholeColumnsAndRows) {
    grid.MoveTo(2, 3);
    // Drops what the MoveTo above announced, so the check at the end speaks for the clicks alone.
    selected.clear();
    struct Case {
        const char* what;
        std::function<void()> act;
        TCellRange expected;
        int col, row;  // the current cell after
    };
    // The cases run in order on one grid, each starting where the last one ended. From (2, 3), a
    // click on header 3 selects column 3 and moves the current cell to (3, 3), keeping its row.
    // Shift on header 1 then stretches the selection back over columns 1 to 3, while the current
    // cell stays at the anchor, column 3. Row headers do the same with the column kept.
    const std::vector<Case> cases{
        {"column header", [&] { Press(3, 0), Release(3, 0); }, {3, 1, 3, 4}, 3, 3},
        {"Shift on another column header", [&] { Press(1, 0, Qt::ShiftModifier), Release(1, 0); },
         {1, 1, 3, 4}, 3, 3},
        {"drag across column headers",
         [&] {
             Press(2, 0);
             QTest::mouseMove(grid.viewport(), Centre(4, 0));
             Release(4, 0);
         },
         {2, 1, 4, 4}, 2, 3},
        {"row header", [&] { Press(0, 2), Release(0, 2); }, {1, 2, 4, 2}, 2, 2},
        {"drag across row headers",
         [&] {
             Press(0, 4);
             QTest::mouseMove(grid.viewport(), Centre(0, 3));
             Release(0, 3);
         },
         {1, 3, 4, 4}, 2, 4},
        {"Shift on a row header", [&] { Press(0, 1, Qt::ShiftModifier), Release(0, 1); },
         {1, 1, 4, 4}, 2, 4},
        {"a cell click ends it", [&] { Press(4, 4), Release(4, 4); }, {4, 4, 4, 4}, 4, 4},
        {"the corner", [&] { Press(0, 0), Release(0, 0); }, {1, 1, 4, 4}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(grid.Selection(), c.expected);
        EXPECT_EQ(grid.Col(), c.col);
        EXPECT_EQ(grid.Row(), c.row);
        const TCellRange sel = grid.Selection();
        EXPECT_TRUE(grid.Col() >= sel.Left && grid.Col() <= sel.Right && grid.Row() >= sel.Top &&
                    grid.Row() <= sel.Bottom)
            << "the current cell stays inside the selection";
    }
    // Each move of the current cell was announced, so the owner's tool bar follows it.
    ASSERT_FALSE(selected.empty());
    // The corner selects everything but leaves the current cell where the click before it put it,
    // at (4, 4).
    EXPECT_EQ(selected.back(), std::make_pair(4, 4));
}

TEST_F(GridSelection, SelectAllKeepsTheCurrentCellAndAShapeChangeCollapsesIt) {
    grid.MoveTo(3, 2);
    grid.SelectAll();
    EXPECT_EQ(grid.Selection(), (TCellRange{1, 1, 4, 4}));
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 2);
    SetRowCount(8);  // whole columns span the new rows only until the shape changes
    EXPECT_EQ(grid.Selection(), (TCellRange{3, 2, 3, 2}));
    // Selecting columns 2 to 3 takes the current cell from column 3 to the first of them and keeps
    // row 2, so the next count change collapses the selection to (2, 2).
    grid.SelectColumns(2, 3);
    SetRowCount(10);
    EXPECT_EQ(grid.Selection(), (TCellRange{2, 2, 2, 2}));
}

TEST_F(GridSelection, ShiftKeysGrowAColumnSelectionByColumns) {
    grid.SelectColumns(2, 2);
    grid.setFocus();
    // The selection grows sideways and still spans all the data rows, 1 to 4.
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TCellRange{2, 1, 3, 4}));
    // Shift+Right has taken the current cell to column 3, so a plain Right lands on column 4 and
    // ends the column selection.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Selection(), (TCellRange{4, 1, 4, 1}));
}

TEST_F(GridSelection, DraggingPastTheViewScrollsAndExtends) {
    SetColCount(50);
    SetRowCount(200);
    Press(1, 1);
    // 30 pixels below the view, so no cell lies under the pointer.
    const QPoint below(Centre(1, 1).x(), grid.viewport()->height() + 30);
    QTest::mouseMove(grid.viewport(), below);
    const int lastInView = grid.Selection().Bottom;
    // No further mouse event is sent. qWaitFor runs the event loop, and the view has to scroll on
    // by itself while the button is down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.TopRow() > 5; }, 5000))
        << "the view did not scroll on";
    EXPECT_GT(grid.Selection().Bottom, lastInView);
    // Searches down from the top row for the last one with a rectangle; rows out of view have an
    // empty one.
    EXPECT_EQ(grid.Selection().Bottom, [&] {
        int last = 0;
        for (int r = grid.TopRow(); r < grid.RowCount(); ++r)
            if (!grid.CellRect(1, r).isEmpty()) last = r;
        return last;
    }()) << "the drag reaches the last row in view";
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, below);
    const int top = grid.TopRow();
    // Events are still handled during this wait, so scrolling that had not been stopped would show
    // as a changed top row.
    QTest::qWait(200);
    EXPECT_EQ(grid.TopRow(), top) << "scrolling stops with the release";
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1) << "the drag moves only the far corner";

    // Right past the view along the header row: whole columns, scrolling across.
    Press(2, 0);
    QTest::mouseMove(grid.viewport(), QPoint(grid.viewport()->width() + 30, Centre(2, 0).y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.LeftCol() > 3; }, 5000));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, Centre(2, 0));
    EXPECT_EQ(grid.Selection().Left, 2);
    // A width of 545 shows at most columns 0 to 8 at 64 pixels each, so a right end past 8 needs
    // the view to have scrolled.
    EXPECT_GT(grid.Selection().Right, 8);
    EXPECT_EQ(grid.Selection().Top, 1);
    // The last of the 200 rows: columns chosen on the header row are selected whole, though most
    // of their rows are out of view.
    EXPECT_EQ(grid.Selection().Bottom, 199);
}

TEST_F(GridSelection, DoubleClickOnADataCellIsReported) {
    std::vector<std::pair<int, int>> clicks;
    grid.OnDblClickCell = [&](int col, int row) { clicks.emplace_back(col, row); };
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, Centre(3, 2));
    // The header is not reported. It selects column 3 but keeps the row, so the current cell is
    // still (3, 2) below.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, Centre(3, 0));  // a header
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(3, 2));
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 2);
}

// Tab keeps the focus on the grid and moves along the row, clamped at the row's ends, as the
// editor does; with Ctrl it moves the focus to the neighbouring controls. The mouse and the
// other controls' keys are as before.
TEST(GridTabKey, MovesAlongTheRowAndCtrlTabMovesTheFocus) {
    TGridShape shape;  // before the window: the grid reads it until the window is gone
    QWidget window;
    // The window is the parent of all three and deletes them with itself, so nothing is freed by
    // hand.
    auto* before = new QLineEdit(&window);
    auto* grid = new TStringGrid(shape, &window);
    auto* after = new QLineEdit(&window);
    before->setGeometry(0, 0, 100, 20);
    grid->setGeometry(0, 30, 545, 292);
    after->setGeometry(0, 330, 100, 20);
    // Fixes the focus order as before, grid, after, which the Ctrl+Tab checks rely on.
    QWidget::setTabOrder(before, grid);
    QWidget::setTabOrder(grid, after);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only in the active window, so each hasFocus() check depends
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    // Starts with a range of several cells and the current cell at (2, 2), so the first Tab also
    // shows that the range collapses.
    grid->Select({2, 2, 3, 4});

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int col;  // the current cell's column after the key
    };
    // Each step goes on from the column the last one left: 2, then 3, 4, 4, 3, 2, 1, 1 and 2. The
    // keypad modifier in the last step must not change what Tab does.
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, 3},
        {Qt::Key_Tab, Qt::NoModifier, 4},
        {Qt::Key_Tab, Qt::NoModifier, 4},  // the last column: the cell stays
        {Qt::Key_Backtab, Qt::ShiftModifier, 3},
        {Qt::Key_Tab, Qt::ShiftModifier, 2},  // Shift+Tab as some keyboards send it
        {Qt::Key_Backtab, Qt::ShiftModifier, 1},
        {Qt::Key_Backtab, Qt::ShiftModifier, 1},  // the first data column: stays
        {Qt::Key_Tab, Qt::KeypadModifier, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << " " << step.mods.toInt());
        QTest::keyClick(grid, step.key, step.mods);
        EXPECT_TRUE(grid->hasFocus());
        EXPECT_EQ(grid->Col(), step.col);
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->Selection(), (TCellRange{step.col, 2, step.col, 2}));
    }

    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(after->hasFocus()) << "Ctrl+Tab: the next control";
    EXPECT_EQ(grid->Col(), 2) << "the current cell stays";
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus()) << "the other controls' Shift+Tab still reaches the grid";
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus()) << "Ctrl+Shift+Tab: the previous control";
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus()) << "the other controls' Tab still reaches the grid";
    EXPECT_EQ(grid->Col(), 2) << "arriving by Tab moves no cell";

    // A click still selects a cell and takes the focus.
    after->setFocus();
    // The click is sent to the viewport, where the cells are drawn, but the focus has to end up on
    // the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(3, 3).center());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 3);
}

}  // namespace
