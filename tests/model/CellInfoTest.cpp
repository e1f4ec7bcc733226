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
        EXPECT_EQ(font.styleStrategy() & QFont::NoSubpixelAntialias, QFont::NoSubpixelAntialias);
    }
}

TEST(CellInfo, ResizeKeepsCommonRecordsAndAddsAllZeroRecords) {
    TCellInfoArray cells;
    cells.Resize(2, 2);
    cells[1][1].Text = QStringLiteral("kept");
    cells[1][1].FontSize = 12;
    cells.Resize(3, 4);
    EXPECT_EQ(cells.ColCount(), 3);
    EXPECT_EQ(cells.RowCount(), 4);
    EXPECT_EQ(cells[1][1].Text, QStringLiteral("kept"));
    EXPECT_EQ(cells[1][1].FontSize, 12);
    EXPECT_EQ(cells[2][3], TCellInfo{});
    EXPECT_EQ(cells[0][3].FontSize, 0);
    EXPECT_EQ(cells[0][3].BackColor, 0);
    EXPECT_TRUE(cells[0][3].FontName.isEmpty());
    cells.Resize(1, 1);
    EXPECT_EQ(cells.ColCount(), 1);
    EXPECT_EQ(cells.RowCount(), 1);
}

TEST(Table, InitCellInfoFollowsTheGridAndResetsEveryRecordHeadersIncluded) {
    TTable t = FreshTable();
    t.CellInfo[0][0].Text = QStringLiteral("header");
    t.CellInfo[3][2].Bold = true;
    t.Grid.SetColCount(7);
    t.Grid.SetRowCount(3);
    t.InitCellInfo();
    ASSERT_EQ(t.CellInfo.ColCount(), 7);
    ASSERT_EQ(t.CellInfo.RowCount(), 3);
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_EQ(t.CellInfo[c][r], DefaultCell());
}

TEST(Table, FreshTableIsTheStartState) {
    const TTable t = FreshTable();
    EXPECT_TRUE(t.Title.isEmpty());
    EXPECT_EQ(t.Grid, TGridShape());
    EXPECT_EQ(t.CellInfo.ColCount(), 5);
    EXPECT_EQ(t.CellInfo.RowCount(), 5);
    EXPECT_EQ(t.CellInfo[4][4], DefaultCell());
}

}  // namespace
