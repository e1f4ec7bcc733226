/*
 * Compares pages drawn by TPagePlan pixel by pixel with DrawTableImage of the same table. Pages
 * and SplitWindows build their plans from the same table, mode and order, so entry i of one
 * belongs to entry i of the other, and ExpectPageShowsWindow joins the two. A column or row takes
 * its size plus one pixel for its leading line, and a closing line ends the table: ten columns of
 * 64 give 10 × 65 + 1 = 651. The marks on a page that continues are left out of this comparison
 * and checked by single pixels.
 */
#include <gtest/gtest.h>

#include "output/PageCutter.h"
#include "output/PagePlan.h"
#include "output/TableRenderer.h"
#include "platform/Fonts.h"
#include "tests/support/TableBuilder.h"

namespace {

const QRgb kWhite = 0xFFFFFFFFu;
const QRgb kFace = qRgb(212, 208, 200);
const QRgb kShadow = qRgb(128, 128, 128);

struct Emitted {
    QImage page;
    int number;
};

// The pages of a run as the export and the preview make them: from the page plan, in
// page order.
std::vector<Emitted> Pages(const TTable& t, TOutputMode mode, TPageOrder order) {
    // A mode or order the plan does not know gives a count of zero, so the result is empty.
    const TPagePlan plan(t, mode, order);
    std::vector<Emitted> pages;
    for (std::int64_t n = 0; n < plan.Count(); ++n)
        pages.push_back({plan.DrawPage(t, n), static_cast<int>(n)});
    return pages;
}

// The page windows of a split run, in page order.
std::vector<PageWindow> SplitWindows(const TTable& t, TOutputMode mode, TPageOrder order) {
    const TPagePlan plan(t, mode, order);
    std::vector<PageWindow> windows;
    for (std::int64_t n = 0; n < plan.Count(); ++n) windows.push_back(plan.WindowOf(n));
    return windows;
}

// The areas that may hold a continuation mark on a 480 × 272 page: 13 pixels wide around x = 240
// in the bottom six rows, and 13 high around y = 136 in the last six columns.
bool InMark(int x, int y) {
    return (y >= 266 && x >= 234 && x <= 246) || (x >= 474 && y >= 130 && y <= 142);
}

// Every page pixel outside the marks equals the table image pixel under the page's window,
// or white where the window or the table image ends.
void ExpectPageShowsWindow(const QImage& page, const QImage& table, const PageWindow& w) {
    // An ASSERT leaves only this helper, so the calling test goes on with its next check. The size
    // comes first because the loops read fixed coordinates.
    ASSERT_EQ(page.size(), QSize(480, 272));
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x) {
            if (InMark(x, y)) continue;
            // Page pixel to table pixel: on a window with left 455, page x = 10 shows table x =
            // 465.
            const std::int64_t sx = w.left + x, sy = w.top + y;
            // The window can end before the page does, as at 455 of 480, and the table can end
            // before the window does, as at 651 of 935. Both leave white.
            const bool inside =
                sx < w.right && sy < w.bottom && sx < table.width() && sy < table.height();
            const QRgb expected =
                inside ? table.pixel(static_cast<int>(sx), static_cast<int>(sy)) : kWhite;
            ASSERT_EQ(page.pixel(x, y), expected)
                << "page (" << w.column << ',' << w.row << ") at " << x << ',' << y;
        }
}

class PageCutter : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, ahead of the first text drawn.
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
};

TEST_F(PageCutter, DefaultGridMakesOnePageWithoutMarksInBothSplitModes) {
    const TTable t = FreshTable();
    const QImage table = DrawTableImage(t);
    ASSERT_EQ(table.size(), QSize(261, 85));
    for (TOutputMode mode : {omFrameFirst, omSizeFirst}) {
        const auto pages = Pages(t, mode, pgAcrossFirst);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].number, 0);
        ExpectPageShowsWindow(pages[0].page, table, {0, 0, 0, 0, 480, 272});
        // The window comparison skips the mark areas, so their being blank is checked here.
        EXPECT_EQ(pages[0].page.pixel(240, 268), kWhite);
        EXPECT_EQ(pages[0].page.pixel(476, 136), kWhite);
    }
}

TEST_F(PageCutter, FrameFirstCutsAtCellBordersWithMarksAndBothNumberings) {
    TTable t = UniformTable(10, 64, 20, 20);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("%1-%2 overflowing text").arg(c).arg(r);
            t.CellInfo[c][r].WFormat = r % 3;
        }
    const QImage table = DrawTableImage(t);
    ASSERT_EQ(table.size(), QSize(651, 421));
    // Seven columns of 65 pixels reach 455 and an eighth would reach 520, past 480. Twelve rows of
    // 21 reach 252 and a thirteenth would reach 273, one more than 272.
    EXPECT_EQ(FrameBreaks(t.Grid.ColWidths(), 480), (std::vector<std::int64_t>{0, 455}));
    EXPECT_EQ(FrameBreaks(t.Grid.RowHeights(), 272), (std::vector<std::int64_t>{0, 252}));

    const auto across = SplitWindows(t, omFrameFirst, pgAcrossFirst);
    ASSERT_EQ(across.size(), 4u);
    // Column, row, left, top, right, bottom. A window that another one follows ends at the next
    // break, while the last one runs a full page on: 455 + 480 = 935 and 252 + 272 = 524.
    const std::vector<std::array<std::int64_t, 6>> expected = {{0, 0, 0, 0, 455, 252},
                                                               {1, 0, 455, 0, 935, 252},
                                                               {0, 1, 0, 252, 455, 524},
                                                               {1, 1, 455, 252, 935, 524}};
    for (size_t i = 0; i < 4; ++i) {
        const PageWindow& w = across[i];
        EXPECT_EQ((std::array<std::int64_t, 6>{w.column, w.row, w.left, w.top, w.right, w.bottom}),
                  expected[i]);
    }
    const auto down = SplitWindows(t, omFrameFirst, pgDownFirst);
    ASSERT_EQ(down.size(), 4u);
    // Down first, the second page lies below the first and the third starts the next page column;
    // across first, these two are swapped.
    EXPECT_EQ(std::make_pair(down[1].column, down[1].row), std::make_pair(0, 1));
    EXPECT_EQ(std::make_pair(down[2].column, down[2].row), std::make_pair(1, 0));

    for (TPageOrder order : {pgAcrossFirst, pgDownFirst}) {
        const auto pages = Pages(t, omFrameFirst, order);
        const auto windows = SplitWindows(t, omFrameFirst, order);
        ASSERT_EQ(pages.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(pages[i].number, static_cast<int>(i));
            ExpectPageShowsWindow(pages[i].page, table, windows[i]);
            // In this 2 × 2 split only row 0 has a page below and only column 0 one to the right,
            // so the last page carries neither mark.
            const bool down = windows[i].row == 0, right = windows[i].column == 0;
            EXPECT_EQ(pages[i].page.pixel(240, 268), down ? kShadow | 0xFF000000u : kWhite);
            EXPECT_EQ(pages[i].page.pixel(240, 266), down ? kFace | 0xFF000000u : kWhite);
            EXPECT_EQ(pages[i].page.pixel(476, 136), right ? kShadow | 0xFF000000u : kWhite);
            EXPECT_EQ(pages[i].page.pixel(474, 136), right ? kFace | 0xFF000000u : kWhite);
        }
    }
}

TEST_F(PageCutter, SizeFirstStepsEvery480And272Pixels) {
    TTable t = UniformTable(10, 64, 20, 20);
    // Row 13 covers y = 252 to 272, so the step at 272 cuts its last pixel row off onto the lower
    // page.
    t.CellInfo[7][13].Text = QStringLiteral("cut where the steps fall");
    const QImage table = DrawTableImage(t);
    const auto windows = SplitWindows(t, omSizeFirst, pgAcrossFirst);
    ASSERT_EQ(windows.size(), 4u);
    const auto pages = Pages(t, omSizeFirst, pgAcrossFirst);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(windows[i].left, 480 * windows[i].column);
        EXPECT_EQ(windows[i].top, 272 * windows[i].row);
        ExpectPageShowsWindow(pages[i].page, table, windows[i]);
    }
}

struct BreakCase {
    std::vector<int> widths;  // index 0 is the header column
    std::vector<std::int64_t> breaks;
};

class FrameBreakCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(FrameBreakCases, Break) {
    // The width at index 0 adds nothing to the positions: {64, 479} stays at the single break 0. A
    // column fits while its end is at most 480, without the closing line, which may fall off the
    // page.
    EXPECT_EQ(FrameBreaks(GetParam().widths, 480), GetParam().breaks);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, FrameBreakCases,
    ::testing::Values(BreakCase{{64, 64, 64, 64, 64, 64, 64, 64, 24}, {0}},       // 455 + 25 = 480
                      BreakCase{{64, 64, 64, 64, 64, 64, 64, 64, 25}, {0, 455}},  // 481
                      BreakCase{{64, 479}, {0}}, BreakCase{{64, 64, 500, 64}, {0, 65, 566}},
                      BreakCase{{64, 600, 10},
                                {0, 601}},  // a wide first column opens no empty page column
                      BreakCase{{64}, {0}}));

TEST_F(PageCutter, ColumnOf479KeepsTheRightBorderOffThePage) {
    const TTable t = TableWithSizes({479}, {20});
    const QImage table = DrawTableImage(t);
    // Lines at x = 0 and x = 480 enclose 479 pixels. The column ends at 480 and counts as fitting,
    // so frame-first makes no second page for the closing line.
    ASSERT_EQ(table.width(), 481);
    const auto pages = Pages(t, omFrameFirst, pgAcrossFirst);
    ASSERT_EQ(pages.size(), 1u);
    ExpectPageShowsWindow(pages[0].page, table, {0, 0, 0, 0, 480, 272});
    EXPECT_EQ(pages[0].page.pixel(479, 5), 0xFFFFFFFFu)
        << "x = 479 is background, the line is at 480";
}

TEST_F(PageCutter, WideColumnShowsItsLeftLineAndFirst479Pixels) {
    TTable t = TableWithSizes({64, 500, 64}, {20});
    // The low byte of a TColor is red, so this is the qRgb(255, 0, 0) expected below.
    t.CellInfo[2][1].BackColor = 0x0000FF;
    const QImage table = DrawTableImage(t);
    const auto pages = Pages(t, omFrameFirst, pgAcrossFirst);
    // The column of 500 starts at 65 and ends at 566. It is wider than a page, so it gets a page
    // of its own and its last 21 pixels are not shown.
    ASSERT_EQ(pages.size(), 3u);
    const QImage& wide = pages[1].page;
    EXPECT_EQ(wide.pixel(0, 5), kShadow | 0xFF000000u);
    EXPECT_EQ(wide.pixel(1, 5), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(473, 5), qRgb(255, 0, 0));
    ExpectPageShowsWindow(wide, table, {1, 0, 65, 0, 566, 272});
}

TEST_F(PageCutter, SizeFirst481WideShowsTheBorderLineOnTheSecondPageColumn) {
    const TTable t = TableWithSizes({479}, {20});
    const auto pages = Pages(t, omSizeFirst, pgAcrossFirst);
    // The image is 481 pixels wide, one more than a step, so here the closing line alone opens a
    // second page, where frame-first makes one.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].page.pixel(0, 5), kShadow | 0xFF000000u);
    EXPECT_EQ(pages[1].page.pixel(1, 5), kWhite);
    EXPECT_EQ(pages[0].page.pixel(476, 136), kShadow | 0xFF000000u)
        << "right mark on the first page";
}

TEST_F(PageCutter, ShrinkAndsEachTwoByTwoBlock) {
    // Sized for an exact half: 3 × 240 + 239 + 1 = 960 and 272 + 271 + 1 = 544, so each page pixel
    // has a whole 2 × 2 block.
    TTable t = TableWithSizes({239, 239, 239, 238}, {271, 270});
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 2; ++r) {
            t.CellInfo[c][r].BackColor = static_cast<TColor>(0x3F7FBF + 0x101010 * (c + 2 * r));
            t.CellInfo[c][r].Text = QStringLiteral("縮小 shrink &test\r\nline two");
            t.CellInfo[c][r].FontSize = 6 + 3 * c;
        }
    const QImage table = DrawTableImage(t);
    ASSERT_EQ(table.size(), QSize(960, 544));
    const auto pages = Pages(t, omShrink, pgAcrossFirst);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0].page;
    ASSERT_EQ(page.size(), QSize(480, 272));
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x) {
            // ANDing the packed values keeps a black line one pixel wide black after halving,
            // where an average would turn it grey. Alpha stays 255 because the four inputs have
            // it.
            const QRgb expected = table.pixel(2 * x, 2 * y) & table.pixel(2 * x + 1, 2 * y) &
                                  table.pixel(2 * x, 2 * y + 1) & table.pixel(2 * x + 1, 2 * y + 1);
            ASSERT_EQ(page.pixel(x, y), expected) << x << ',' << y;
        }
}

TEST_F(PageCutter, ShrinkEnlargesASmallTableByRepeatingPixels) {
    TTable t = FreshTable();  // 261 × 85
    t.CellInfo[2][2].BackColor = 0x0000FF;
    const QImage table = DrawTableImage(t);
    const auto pages = Pages(t, omShrink, pgAcrossFirst);
    ASSERT_EQ(pages.size(), 1u);
    // A grid of samples is enough here. The axes scale separately, so the shape is not kept: page
    // pixel (475, 266) comes from table pixel (258, 83), with fractions dropped.
    for (int y = 0; y < 272; y += 7)
        for (int x = 0; x < 480; x += 5)
            ASSERT_EQ(pages[0].page.pixel(x, y), table.pixel(x * 261 / 480, y * 85 / 272))
                << x << ',' << y;
}

TEST_F(PageCutter, AsIsIsTheTableImageAndUnknownValuesMakeNoPage) {
    const TTable t = UniformTable(3, 200, 30, 20);
    const auto pages = Pages(t, omAsIs, pgDownFirst);
    ASSERT_EQ(pages.size(), 1u);
    // The whole image comparison covers the size too, since this mode does not use the 480 × 272
    // page.
    EXPECT_EQ(pages[0].page, DrawTableImage(t));
    EXPECT_TRUE(Pages(t, static_cast<TOutputMode>(4), pgAcrossFirst).empty());
    EXPECT_TRUE(Pages(t, omFrameFirst, static_cast<TPageOrder>(2)).empty());
}

}  // namespace
