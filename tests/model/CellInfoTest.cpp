/*
 * Checks the cell record, the array that holds the records and the table that ties them to a grid.
 * The array tests resize directly and expect zero records in new places, while the table tests go
 * through InitCellInfo or FreshTable and expect default cells. Sizes run from a few cells to
 * hundreds of thousands, so that both ways of filling an array are exercised.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/CellInfo.h"
#include "model/Table.h"

namespace {

TEST(CellInfo, DefaultCellHasTheDocumentedValues) {
    const TCellInfo c = DefaultCell();
    EXPECT_TRUE(c.Text.isEmpty());
    EXPECT_EQ(c.FontSize, 9);
    EXPECT_EQ(c.FontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(c.FontColor, 0);
    EXPECT_EQ(c.BackColor, 0xFFFFFF);
    EXPECT_EQ(c.WFormat, 0);
    // Joined with "or", so a single style set by default is enough to fail.
    EXPECT_FALSE(c.Bold || c.Italic || c.Underline);
}

TEST(CellInfo, CellFontCarriesTheCellsFaceSizeAndStyles) {
    struct Case {
        QString face;
        int points;
        bool bold, italic, underline;
        QString family;
        int pixels;
    };
    // Pixel sizes are the points times 96/72: 9 points give 12 pixels, 12 give 16 and 24 give 32.
    // The first case has no face name and must fall back to the default face.
    const Case cases[] = {
        {QString(), 9, false, false, false, QStringLiteral("ＭＳ Ｐゴシック"), 12},
        {QStringLiteral("ＭＳ ゴシック"), 12, true, false, true, QStringLiteral("ＭＳ ゴシック"),
         16},
        {QStringLiteral("ＭＳ Ｐゴシック"), 24, false, true, false,
         QStringLiteral("ＭＳ Ｐゴシック"), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face.toStdString() + ' ' + std::to_string(c.points));
        TCellInfo cell = DefaultCell();
        cell.FontName = c.face;
        cell.FontSize = c.points;
        cell.Bold = c.bold;
        cell.Italic = c.italic;
        cell.Underline = c.underline;
        const QFont font = CellFont(cell);
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_FALSE(font.strikeOut());
        // The strategy is a set of flags, so only this bit is masked out and compared; other flags
        // may be set as well.
        EXPECT_EQ(font.styleStrategy() & QFont::NoSubpixelAntialias, QFont::NoSubpixelAntialias);
    }
}

// Small arrays and arrays large enough to be made on several cores at once behave alike.
TEST(CellInfo, ResizeKeepsCommonRecordsAndAddsAllZeroRecords) {
    struct Case {
        int cols, rows, newCols, newRows;
    };
    // Grown within the columns' room and past it, columns added and dropped.
    for (const Case& c : {Case{2, 3, 3, 4}, Case{3, 30000, 5, 40000}, Case{4, 40000, 3, 50000},
                          Case{3, 50000, 6, 50000}, Case{8, 80000, 8, 89000}}) {
        SCOPED_TRACE(testing::Message()
                     << c.cols << "x" << c.rows << " -> " << c.newCols << "x" << c.newRows);
        TCellInfoArray cells;
        cells.Resize(c.cols, c.rows);
        // The last old row is where a copy that stops short would show. No case lowers the row
        // count or drops column 1, so both marked cells must survive.
        const size_t last = static_cast<size_t>(c.rows) - 1;
        cells[1][1].Text = QStringLiteral("kept");
        cells[1][1].FontSize = 12;
        cells[1][last].Text = QStringLiteral("last");
        cells.Resize(c.newCols, c.newRows);
        EXPECT_EQ(cells.ColCount(), c.newCols);
        EXPECT_EQ(cells.RowCount(), c.newRows);
        EXPECT_EQ(cells[1][1].Text, QStringLiteral("kept"));
        EXPECT_EQ(cells[1][1].FontSize, 12);
        EXPECT_EQ(cells[1][last].Text, QStringLiteral("last"));
        // Visits only the records the resize added: from the old row count down in old columns,
        // from row 0 in new ones. For 3x30000 to 5x40000 that is rows 30000 and up in columns 0 to
        // 2, and all rows in columns 3 and 4. ASSERT stops at the first mismatch instead of
        // reporting thousands.
        for (int col = 0; col < c.newCols; ++col)
            for (size_t row = col < c.cols ? static_cast<size_t>(c.rows) : 0;
                 row < static_cast<size_t>(c.newRows); ++row)
                ASSERT_EQ(cells[col][row], TCellInfo{}) << col << "," << row;
        cells.Resize(1, 1);
        EXPECT_EQ(cells.ColCount(), 1);
        EXPECT_EQ(cells.RowCount(), 1);
    }
}

TEST(Table, InitCellInfoFollowsTheGridAndResetsEveryRecordHeadersIncluded) {
    for (int rows : {3, 30000}) {
        SCOPED_TRACE(rows);
        TTable t = FreshTable();
        // Both marked records still lie inside the new grid, even with 3 rows, so only a real
        // reset can clear them; resizing alone would not.
        t.CellInfo[0][0].Text = QStringLiteral("header");
        t.CellInfo[3][2].Bold = true;
        t.Grid.SetColCount(7);
        t.Grid.SetRowCount(rows);
        t.InitCellInfo();
        // The sizes are asserted before the loop because it indexes the records by them.
        ASSERT_EQ(t.CellInfo.ColCount(), 7);
        ASSERT_EQ(t.CellInfo.RowCount(), rows);
        const TCellInfo def = DefaultCell();
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < rows; ++r) ASSERT_EQ(t.CellInfo[c][r], def) << c << "," << r;
    }
}

TEST(Table, FreshTableIsTheStartState) {
    const TTable t = FreshTable();
    EXPECT_TRUE(t.Title.isEmpty());
    EXPECT_EQ(t.Grid, TGridShape());
    EXPECT_EQ(t.CellInfo.ColCount(), 5);
    EXPECT_EQ(t.CellInfo.RowCount(), 5);
    // Column 4, row 4 is the last record of the 5 by 5 array, so this shows the defaults reach the
    // far corner.
    EXPECT_EQ(t.CellInfo[4][4], DefaultCell());
}

}  // namespace
