// Fitting columns and rows to their contents with a double click on a header line, checked
// by what the grid then draws: every text whole, the widest (tallest) close to the line.
#include <gtest/gtest.h>

#include "model/FitToContents.h"
#include "model/Limits.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/InkExtent.h"
#include "tests/support/MainWindowFixture.h"

namespace {

class Fit : public MainWindowTest {
  protected:
    // Double-clicks the line right of column `col` (below row `row`) in the header.
    void DoubleClickColumnLine(int col) {
        const QRect r = Grid(*form)->CellRect(col, 0);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseDClick(Grid(*form)->viewport(), Qt::LeftButton, {},
                           QPoint(r.right() + 1, r.center().y()));
        Settle();
    }
    void DoubleClickRowLine(int row) {
        const QRect r = Grid(*form)->CellRect(0, row);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseDClick(Grid(*form)->viewport(), Qt::LeftButton, {},
                           QPoint(r.center().x(), r.bottom() + 1));
        Settle();
    }
    void ClickHeader(int col, int row, Qt::KeyboardModifiers mods = {}) {
        const QRect r = Grid(*form)->CellRect(col, row);
        QTest::mouseClick(Grid(*form)->viewport(), Qt::LeftButton, mods, r.center());
        Settle();
    }
    // The last pixel row with ink in `area`, or -1.
    static int InkBottom(const QImage& image, const QRect& area) {
        for (int y = area.bottom(); y >= area.top(); --y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (!Plain(image.pixel(x, y))) return y;
        return -1;
    }
    static bool Plain(QRgb p) {
        p |= 0xFF000000u;
        return p == qRgb(255, 255, 255) || p == qRgb(0xCF, 0xE1, 0xF5);
    }
    // Every text of column `col` is drawn whole; the widest ends close to the line.
    void ExpectColumnFits(int col, const std::vector<int>& rows) {
        const QImage image = GridImage();
        int widestGap = 1 << 20;
        for (int row : rows) {
            SCOPED_TRACE(row);
            const QRect cell = Grid(*form)->CellRect(col, row);
            const InkSpan ink = InkIn(image, cell, {qRgb(255, 255, 255), qRgb(0xCF, 0xE1, 0xF5)});
            ASSERT_FALSE(ink.Empty());
            EXPECT_LT(ink.right, cell.right()) << "text reaches the line: clipped";
            widestGap = std::min(widestGap, cell.right() - ink.right);
        }
        EXPECT_LE(widestGap, 6) << "the widest text ends near the line";
    }
};

TEST_F(Fit, ADoubleClickOnAColumnLineFitsTheWidestTextInItsOwnFont) {
    TTable t = FreshTable();
    t.CellInfo[2][1].Text = QStringLiteral("short");
    t.CellInfo[2][2].Text = QStringLiteral("x\r\n長い二行目の&&テキスト");
    t.CellInfo[2][3].Text = QStringLiteral("Bold and bigger");
    t.CellInfo[2][3].Bold = true;
    t.CellInfo[2][3].FontSize = 14;
    t.CellInfo[2][4].Text = QStringLiteral("right");
    t.CellInfo[2][4].WFormat = 2;
    t.MarkSaved();
    form->RestoreTable(std::move(t));
    ClickCell(1, 1);
    DoubleClickColumnLine(2);
    const int width = Grid(*form)->ColWidth(2);
    EXPECT_GT(width, 64);
    ExpectColumnFits(2, {1, 2, 3});
    // Right-aligned text ends at the cell's edge whatever its width; fitted, it starts
    // inside the cell.
    const QRect right = Grid(*form)->CellRect(2, 4);
    const InkSpan ink = InkIn(GridImage(), right, {qRgb(255, 255, 255)});
    ASSERT_FALSE(ink.Empty());
    EXPECT_GT(ink.left, right.left() + 1);
    EXPECT_EQ(Action(*form, "undoAction")->text(),
              QStringLiteral("元に戻す「列幅の自動調整」(&U)"));
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(Grid(*form)->ColWidth(2), 64);
    Action(*form, "redoAction")->trigger();
    EXPECT_EQ(Grid(*form)->ColWidth(2), width);
    // Short texts make a column narrower than the default; an empty one gets the default.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[3][2].Text = QStringLiteral("ab"); });
    Grid(*form)->OnSizeColumn(4, 150);
    DoubleClickColumnLine(3);
    EXPECT_LT(Grid(*form)->ColWidth(3), 30);
    ExpectColumnFits(3, {2});
    DoubleClickColumnLine(4);
    EXPECT_EQ(Grid(*form)->ColWidth(4), 64);
}

TEST_F(Fit, ADoubleClickOnARowLineFitsTheTallestCell) {
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[1][2].Text = QStringLiteral("one gy");
        cells[2][2].Text = QStringLiteral("gy\r\ngy\rgy\ngy");
        cells[3][2].Text = QStringLiteral("big gy");
        cells[3][2].FontSize = 25;
    });
    ClickCell(1, 1);
    DoubleClickRowLine(2);
    const int height = Grid(*form)->RowHeight(2);
    EXPECT_GT(height, 20);
    const QImage image = GridImage();
    int tallestGap = 1 << 20;
    for (int col : {1, 2, 3}) {
        SCOPED_TRACE(col);
        const QRect cell = Grid(*form)->CellRect(col, 2);
        const int bottom = InkBottom(image, cell);
        ASSERT_GE(bottom, 0);
        EXPECT_LT(bottom, cell.bottom()) << "text reaches the line: clipped";
        tallestGap = std::min(tallestGap, cell.bottom() - bottom);
    }
    EXPECT_LE(tallestGap, 8);
    // A row without text gets the default height.
    Grid(*form)->OnSizeRow(3, 70);
    DoubleClickRowLine(3);
    EXPECT_EQ(Grid(*form)->RowHeight(3), 20);
}

// With several columns (rows) selected, a double click on the line of one of them fits them
// all as one step; on the line of another, that one alone.
TEST_F(Fit, SelectedLinesFitTogetherAsOneStep) {
    // In row 2: the header click leaves the current cell in row 1, where its frame lies.
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int c = 1; c < 5; ++c) cells[c][2].Text = QString(c * 3, u'W');
        for (int r = 1; r < 5; ++r)
            cells[1][r].Text = QStringLiteral("a\r\nb\r\nc").left(1 + 2 * (r % 3));
    });
    const TGridShape before = form->CurrentTable().Grid;
    ClickHeader(2, 0);
    ClickHeader(4, 0, Qt::ShiftModifier);
    DoubleClickColumnLine(3);
    const std::vector<int> widths = Grid(*form)->Shape().ColWidths();
    EXPECT_EQ(widths[1], 64) << "outside the selection";
    EXPECT_LT(widths[2], widths[3]);
    EXPECT_LT(widths[3], widths[4]);
    ExpectColumnFits(2, {2});
    ExpectColumnFits(4, {2});
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable().Grid, before);
    Action(*form, "redoAction")->trigger();
    // A line outside the selection: that column alone.
    DoubleClickColumnLine(1);
    EXPECT_NE(Grid(*form)->ColWidth(1), 64);
    EXPECT_EQ(Grid(*form)->Shape().ColWidths()[4], widths[4]);
    // Rows alike, selected by cells this time.
    ClickCell(1, 1);
    ClickCell(1, 3, Qt::ShiftModifier);
    DoubleClickRowLine(2);
    const std::vector<int> heights = Grid(*form)->Shape().RowHeights();
    EXPECT_NE(heights[1], 20);
    EXPECT_GT(heights[2], heights[1]);
    EXPECT_EQ(heights[4], 20) << "outside the selection";
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(Grid(*form)->Shape().RowHeights(), (std::vector<int>{20, 20, 20, 20, 20}));
}

// Thousands of rows fitted at once (measured on every core) get the heights each row
// measured alone gets: texts of one to four lines, in fonts of five sizes, some rows empty.
TEST_F(Fit, ManyRowsFitAsEachRowMeasuredAlone) {
    constexpr int kRows = 6000;
    HandOverTable(*form, [](TTable& table) {
        table.Grid.SetColCount(6);
        table.Grid.SetRowCount(kRows + 1);
        table.InitCellInfo();
        for (int c = 1; c < 6; ++c)
            for (int r = 1; r <= kRows; ++r) {
                if ((r + c) % 7 == 0 || r % 11 == 0) continue;
                TCellInfo& cell = table.CellInfo[c][r];
                cell.Text = QStringLiteral("行%1\r\n%2\n%3").arg(r).arg(c).arg(r * c);
                cell.Text.truncate(cell.Text.size() - ((r + 2 * c) % 4) * 3);
                cell.FontSize = 8 + (r * 3 + c) % 5 * 4;
            }
    });
    Action(*form, "selectAllAction")->trigger();
    Grid(*form)->CommandGuard([&] { Grid(*form)->OnFitRow(1); });
    Settle();
    const TTable& table = form->CurrentTable();
    TFitMeasure alone;
    int changed = 0;
    for (int r = 1; r <= kRows; ++r) {
        ASSERT_EQ(table.Grid.RowHeights()[static_cast<size_t>(r)], alone.RowHeight(table, r))
            << "row " << r;
        changed += table.Grid.RowHeights()[static_cast<size_t>(r)] != 20;
    }
    EXPECT_GT(changed, kRows / 2) << "most rows took the height of their texts";
}

TEST_F(Fit, TheFittedSizeStaysWithinTheLimit) {
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[2][1].Text = QString(3000, u'W');
        cells[2][1].FontSize = 25;
    });
    QString tall;
    for (int i = 0; i < 1000; ++i) tall += QStringLiteral("line\r\n");
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[1][3].Text = tall;
        cells[1][3].FontSize = 25;
    });
    ClickCell(1, 1);
    DoubleClickColumnLine(2);
    EXPECT_EQ(Grid(*form)->ColWidth(2), Limits::kMaxCellSize);
    DoubleClickRowLine(3);
    EXPECT_EQ(Grid(*form)->RowHeight(3), Limits::kMaxCellSize);
}

}  // namespace
