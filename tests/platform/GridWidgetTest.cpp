#include "platform/GridWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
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
        QApplication::processEvents();
    }
    // The owner's side of a count change.
    void SetColCount(int count) {
        grid.ChangeCounts(count, shape.RowCount(), [&] { shape.SetColCount(count); });
    }
    void SetRowCount(int count) {
        grid.ChangeCounts(shape.ColCount(), count, [&] { shape.SetRowCount(count); });
    }
    TGridShape shape;
    TStringGrid grid{shape};
};

TEST_F(GridWidget, DrawsCornerHeaderRowHeaderColumnThenDataRowByRow) {
    std::vector<std::pair<int, int>> order;
    grid.OnDrawCell = [&](QPainter&, int col, int row, const QRect&, TGridDrawState state) {
        order.emplace_back(col, row);
        EXPECT_EQ(state.fixed, col == 0 || row == 0);
    };
    grid.viewport()->repaint();
    std::vector<std::pair<int, int>> expected{{0, 0}};
    for (int c = 1; c < 5; ++c) expected.emplace_back(c, 0);
    for (int r = 1; r < 5; ++r) expected.emplace_back(0, r);
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c) expected.emplace_back(c, r);
    EXPECT_EQ(order, expected);
}

TEST_F(GridWidget, ShrinkingMovesTheCurrentCellBeforeTheCountChanges) {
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
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Col(), 99);
    EXPECT_EQ(grid.Row(), 99999);
    const QRect cell = grid.CellRect(99, 99999);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_TRUE(grid.viewport()->rect().contains(cell));
    EXPECT_FALSE(grid.CellRect(0, 0).isEmpty()) << "the corner stays in view";
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.LeftCol(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TCellRange{1, 1, 2, 2}));
    EXPECT_EQ(grid.Col(), 2) << "Shift with the keys moves the current cell";
}

TEST_F(GridWidget, DraggingAHeaderLineSizesTheColumn) {
    const QRect header = grid.CellRect(1, 0);
    const QPoint line(header.right() + 1, header.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, line);
    QTest::mouseMove(grid.viewport(), line + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, line + QPoint(30, 0));
    EXPECT_EQ(grid.ColWidth(1), 94);
}

TEST_F(GridWidget, WheelMovesTheCurrentCellOneRow) {
    QWheelEvent down(QPointF(50, 50), grid.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.Row(), 2);
}

// Far down a tall grid the rows above the target add up to more than an int holds.
TEST_F(GridWidget, JumpingFarDownATallGridShowsTheTarget) {
    SetRowCount(300000);
    for (int row = 1; row < shape.RowCount(); ++row) shape.SetRowHeight(row, 10000);
    grid.ShapeChanged();
    grid.MoveTo(1, 299999);
    EXPECT_EQ(grid.TopRow(), 299999);
    EXPECT_FALSE(grid.CellRect(1, 299999).isEmpty());
}

TEST_F(GridWidget, AHundredThousandRowsDrawOnlyTheRowsInView) {
    grid.viewport()->repaint();
    const int small = grid.CellsDrawnLastPaint();
    SetRowCount(100000);
    grid.MoveTo(1, 50000);
    grid.viewport()->repaint();
    EXPECT_LE(grid.CellsDrawnLastPaint(), 5 * 15) << "only the rows in view";
    EXPECT_GE(grid.CellsDrawnLastPaint(), small);
}

TEST_F(GridWidget, ShapeRulesWhenCountsFallToOne) {
    grid.MoveTo(3, 3);
    SetColCount(1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.Col(), 0);
    SetColCount(3);
    EXPECT_EQ(grid.FixedCols(), 0) << "never raised again";
    SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedRows(), 0);
    grid.viewport()->repaint();
}

TEST_F(GridWidget, ARefusedCountChangeKeepsTheCurrentCellAndTheSelection) {
    grid.MoveTo(2, 2);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    const TCellRange selection = grid.Selection();
    EXPECT_THROW(grid.ChangeCounts(6, 5, [] { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Selection(), selection);
    SetColCount(6);
    EXPECT_EQ(grid.Selection(), (TCellRange{2, 3, 2, 3})) << "a change collapses the selection";
}

}  // namespace
