// Page size, repeated headings and the proportional shrink: where the pages cut the
// table, what each page shows at which pixel, and what is refused.
#include <gtest/gtest.h>

#include <QPainter>

#include "output/PageCutter.h"
#include "output/PagePlan.h"
#include "output/TableRenderer.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "tests/support/TableBuilder.h"

namespace {

const QRgb kWhite = 0xFFFFFFFFu;
const QRgb kFace = qRgb(212, 208, 200);
const QRgb kShadow = qRgb(128, 128, 128);

TPageLayout Layout(int width, int height, int rows = 0, int cols = 0, bool keepAspect = false) {
    return TPageLayout{width, height, rows, cols, keepAspect};
}

// Ten columns of 64 and twenty rows of 20 (table image 651 × 421), every cell its own
// colour and an overflowing text, so that any misplaced pixel shows.
TTable ColouredTable() {
    TTable t = UniformTable(10, 64, 20, 20);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("%1-%2 見出し overflowing").arg(c).arg(r);
            t.CellInfo[c][r].BackColor = static_cast<TColor>(0x404040 + 0x0B0000 * c + 0x09 * r);
            t.CellInfo[c][r].WFormat = (c + r) % 3;
        }
    return t;
}

bool NearMark(const QSize& page, int x, int y) {
    const int w = page.width(), h = page.height();
    return (y >= h - 7 && x >= w / 2 - 6 && x <= w / 2 + 6) ||
           (x >= w - 7 && y >= h / 2 - 6 && y <= h / 2 + 6);
}

// Every page pixel away from the marks: the heading corner, the heading rows above the
// window, the heading columns beside it and the window itself, each from the table image
// at its own place; white where the window or the table image ends.
void ExpectPageComposed(const QImage& page, const QImage& table, const TPagePlan& plan,
                        std::int64_t index) {
    const PageWindow w = plan.WindowOf(index);
    const HeadingExtent h = plan.Headings();
    ASSERT_EQ(page.size(), plan.PageSize(index));
    for (int y = 0; y < page.height(); ++y) {
        const std::int64_t sy = y < h.height ? y : w.top + (y - h.height);
        const bool rowIn = (y < h.height || sy < w.bottom) && sy < table.height();
        for (int x = 0; x < page.width(); ++x) {
            if (NearMark(page.size(), x, y)) continue;
            const std::int64_t sx = x < h.width ? x : w.left + (x - h.width);
            const bool in = rowIn && (x < h.width || sx < w.right) && sx < table.width();
            const QRgb expected =
                in ? table.pixel(static_cast<int>(sx), static_cast<int>(sy)) : kWhite;
            ASSERT_EQ(page.pixel(x, y), expected)
                << "page " << index << " (" << w.column << ',' << w.row << ") at " << x << ',' << y;
        }
    }
}

// The marks at the middle of the bottom and right edges: filled with the button shadow,
// outlined with the button face, tips on the page's last row and column.
void ExpectMarks(const QImage& page, bool down, bool right) {
    const int w = page.width(), h = page.height();
    auto colour = [&](bool on, QRgb c) { return on ? (c | 0xFF000000u) : kWhite; };
    EXPECT_EQ(page.pixel(w / 2, h - 1), colour(down, kFace)) << "down tip";
    EXPECT_EQ(page.pixel(w / 2, h - 3), colour(down, kShadow));
    EXPECT_EQ(page.pixel(w / 2 - 2, h - 4), colour(down, kShadow));
    EXPECT_EQ(page.pixel(w / 2 + 5, h - 6), colour(down, kFace)) << "down mark corner";
    EXPECT_EQ(page.pixel(w - 1, h / 2), colour(right, kFace)) << "right tip";
    EXPECT_EQ(page.pixel(w - 3, h / 2), colour(right, kShadow));
    EXPECT_EQ(page.pixel(w - 6, h / 2 + 5), colour(right, kFace)) << "right mark corner";
}

class PageLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
};

struct SplitCase {
    TOutputMode mode;
    TPageLayout layout;
    std::int64_t pages;
    std::vector<std::int64_t> lefts;  // the window's left of each page column
    std::vector<std::int64_t> tops;   // the window's top of each page row
};

// Page size × split mode, with and without headings, on the 651 × 421 table. A column
// takes 65 pixels, a row 21; one heading column 65, two heading rows 42.
TEST_F(PageLayoutTest, SplitPagesForEachSizeAndMode) {
    const TTable t = ColouredTable();
    const QImage table = DrawTableImage(t);
    ASSERT_EQ(table.size(), QSize(651, 421));
    const SplitCase cases[] = {
        {omFrameFirst, Layout(480, 272), 4, {0, 455}, {0, 252}},
        {omSizeFirst, Layout(480, 272), 4, {0, 480}, {0, 272}},
        {omFrameFirst, Layout(800, 480), 1, {0}, {0}},
        {omSizeFirst, Layout(800, 480), 1, {0}, {0}},
        {omFrameFirst, Layout(1072, 1448), 1, {0}, {0}},
        {omFrameFirst, Layout(1920, 1080), 1, {0}, {0}},
        {omFrameFirst, Layout(200, 300), 4 * 2, {0, 195, 390, 585}, {0, 294}},
        {omSizeFirst, Layout(200, 300), 4 * 2, {0, 200, 400, 600}, {0, 300}},
        // Room beside one heading column 415, below two heading rows 230.
        {omFrameFirst, Layout(480, 272, 2, 1), 4, {65, 455}, {42, 252}},
        {omSizeFirst, Layout(480, 272, 2, 1), 4, {65, 480}, {42, 272}},
        // 1072 × 1448 with headings: the rest fits one page.
        {omFrameFirst, Layout(1072, 1448, 3, 2), 1, {130}, {63}},
        // A 16-pixel page: every 65-pixel column and 21-pixel row is a page of its own.
        {omFrameFirst, Layout(16, 16), 10 * 20, {}, {}},
        {omSizeFirst, Layout(16, 16), 41 * 27, {}, {}},
        {omFrameFirst,
         Layout(100, 1000, 1, 1),
         9,
         {65, 130, 195, 260, 325, 390, 455, 520, 585},
         {21}},
    };
    for (const SplitCase& c : cases) {
        for (TPageOrder order : {pgAcrossFirst, pgDownFirst}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << c.mode << " order " << order << " page " << c.layout.width
                         << 'x' << c.layout.height << " headings " << c.layout.repeatRows << ','
                         << c.layout.repeatCols);
            const TPagePlan plan(t, c.mode, order, c.layout);
            ASSERT_EQ(plan.Count(), c.pages);
            const auto Q = static_cast<std::int64_t>(c.lefts.size());
            const auto P = static_cast<std::int64_t>(c.tops.size());
            if (Q == 0) continue;  // counted only
            ASSERT_EQ(P * Q, c.pages);
            const int roomW = c.layout.width - plan.Headings().width;
            const int roomH = c.layout.height - plan.Headings().height;
            for (std::int64_t n = 0; n < plan.Count(); ++n) {
                const PageWindow w = plan.WindowOf(n);
                // Numbering: across-first row by row, down-first column by column.
                EXPECT_EQ(n, order == pgAcrossFirst ? w.row * Q + w.column : w.column * P + w.row);
                EXPECT_EQ(w.left, c.lefts[static_cast<size_t>(w.column)]);
                EXPECT_EQ(w.top, c.tops[static_cast<size_t>(w.row)]);
                EXPECT_EQ(w.right, w.column + 1 < Q ? c.lefts[static_cast<size_t>(w.column) + 1]
                                                    : w.left + roomW);
                EXPECT_EQ(w.bottom,
                          w.row + 1 < P ? c.tops[static_cast<size_t>(w.row) + 1] : w.top + roomH);
                const QImage page = plan.DrawPage(t, n);
                ASSERT_EQ(page.size(), QSize(c.layout.width, c.layout.height));
                ExpectPageComposed(page, table, plan, n);
                ExpectMarks(page, w.row + 1 < P, w.column + 1 < Q);
            }
        }
    }
}

// The headings are the table's own first data rows and columns, at the top left of every
// page; the cut part of each page starts with the grid line under (beside) the last
// heading, and the heading cells carry their texts and colours.
TEST_F(PageLayoutTest, HeadingsStandOnEveryPage) {
    const TTable t = ColouredTable();
    const QImage table = DrawTableImage(t);
    const TPagePlan plan(t, omSizeFirst, pgAcrossFirst, Layout(480, 272, 2, 1));
    EXPECT_EQ(plan.Headings().width, 65);
    EXPECT_EQ(plan.Headings().height, 42);
    const QImage corner = table.copy(0, 0, 65, 42);
    const QImage band = table.copy(0, 42, 65, 230);  // heading column beside page row 0
    for (std::int64_t n = 0; n < plan.Count(); ++n) {
        SCOPED_TRACE(n);
        const QImage page = plan.DrawPage(t, n);
        EXPECT_EQ(page.copy(0, 0, 65, 42), corner);
        const PageWindow w = plan.WindowOf(n);
        // The heading rows over the window are the table's first rows at the window's x.
        EXPECT_EQ(page.copy(65, 0, 100, 42), table.copy(static_cast<int>(w.left), 0, 100, 42));
        if (w.row == 0) {
            EXPECT_EQ(page.copy(0, 42, 65, 230), band);
        }
    }
    // Frame-first: the cut part begins with the grid line below the heading rows.
    const TPagePlan frame(t, omFrameFirst, pgAcrossFirst, Layout(480, 272, 2, 1));
    // Page column 0 (its window begins at x = 65, past the heading column), page row 1.
    const QImage second = frame.DrawPage(t, 2);
    EXPECT_EQ(second.pixel(30, 42), kShadow | 0xFF000000u) << "line above the first cut row";
    EXPECT_EQ(second.pixel(30, 41), table.pixel(30, 41)) << "last heading row";
    EXPECT_EQ(second.pixel(100, 43), table.pixel(100, 253)) << "first cut row, page row 1";
}

struct RefusalCase {
    TOutputMode mode;
    TPageLayout layout;
    const char* message;  // empty: planned
};

TEST_F(PageLayoutTest, RefusesHeadingsThatLeaveNoRoomAndBadPageSizes) {
    const TTable t = ColouredTable();  // 10 columns of 65 pixels, 20 rows of 21
    const RefusalCase cases[] = {
        {omFrameFirst, Layout(480, 272, 0, 10), "見出し列のほかに分割する列がありません"},
        {omSizeFirst, Layout(480, 272, 20, 0), "見出し行のほかに分割する行がありません"},
        {omFrameFirst, Layout(480, 272, 0, 8), "見出し列がページの幅に収まりません"},     // 520
        {omSizeFirst, Layout(520, 272, 0, 8), "見出し列がページの幅に収まりません"},      // = width
        {omFrameFirst, Layout(480, 272, 13, 0), "見出し行がページの高さに収まりません"},  // 273
        {omFrameFirst, Layout(480, 272, 12, 7), ""},  // 252 < 272 and 455 < 480 still cut
        {omSizeFirst, Layout(586, 400, 19, 9), ""},   // one pixel of room each way
        {omShrink, Layout(480, 272, 20, 10), ""},     // headings belong to the split modes
        {omAsIs, Layout(480, 272, 20, 10), ""},
        {omFrameFirst, Layout(15, 272), "ページの大きさは幅、高さとも 16 から 10000 までです"},
        {omShrink, Layout(480, 10001), "ページの大きさは幅、高さとも 16 から 10000 までです"},
        {omAsIs, Layout(0, 0), "ページの大きさは幅、高さとも 16 から 10000 までです"},
        {omSizeFirst, Layout(10000, 16), ""},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " mode " << c.mode << ' ' << c.layout.width
                                        << 'x' << c.layout.height);
        const QString expected = QString::fromUtf8(c.message);
        try {
            const TPagePlan plan(t, c.mode, pgAcrossFirst, c.layout);
            EXPECT_TRUE(expected.isEmpty()) << "planned " << plan.Count() << " pages";
            EXPECT_GE(plan.Count(), 1);
            if (plan.Count() > 0) {
                const QImage last = plan.DrawPage(t, plan.Count() - 1);
                EXPECT_FALSE(last.isNull());
            }
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
    }
}

struct AspectCase {
    std::int64_t width, height;
    TPageLayout layout;
    QSize expected;
};

TEST_F(PageLayoutTest, KeepAspectSizeTakesTheSmallerScaleAndNeverEnlarges) {
    const AspectCase cases[] = {
        {651, 421, Layout(480, 272), {421, 272}},  // height limits: 272 / 421
        {2000, 100, Layout(480, 272), {480, 24}},  // width limits
        {960, 544, Layout(480, 272), {480, 272}},  // exactly half both ways
        {261, 85, Layout(480, 272), {261, 85}},    // smaller: its own size
        {480, 272, Layout(480, 272), {480, 272}},
        {100, 100000, Layout(480, 272), {1, 272}},  // rounds to 0.27: one pixel at least
        {651, 421, Layout(1072, 1448), {651, 421}},
        {3000, 1000, Layout(1072, 1448), {1072, 357}},  // 357.33
        {1000, 3000, Layout(1920, 1080), {360, 1080}},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << 'x' << c.height << " on " << c.layout.width
                                        << 'x' << c.layout.height);
        EXPECT_EQ(KeepAspectSize(c.width, c.height, c.layout), c.expected);
    }
}

// One scale for both sides: four cells of four colours (table 961 × 545) shrink to the
// top 480 × 272 of the page with each colour where its cell went; the rest is white.
TEST_F(PageLayoutTest, KeepAspectShrinkScalesBothSidesAlikeAndLeavesTheRestWhite) {
    TTable t = TableWithSizes({479, 479}, {271, 271});
    const TColor colours[2][2] = {{0x0000FF, 0x00FF00}, {0xFF0000, 0x00FFFF}};
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 2; ++r) t.CellInfo[c][r].BackColor = colours[c - 1][r - 1];
    for (const TPageLayout& layout : {Layout(480, 272, 0, 0, true), Layout(800, 272, 0, 0, true),
                                      Layout(480, 1448, 0, 0, true)}) {
        SCOPED_TRACE(testing::Message() << layout.width << 'x' << layout.height);
        const TPagePlan plan(t, omShrink, pgAcrossFirst, layout);
        const QImage page = plan.DrawPage(t, 0);
        ASSERT_EQ(page.size(), QSize(layout.width, layout.height));
        const QSize used = KeepAspectSize(961, 545, layout);
        EXPECT_NEAR(static_cast<double>(used.width()) / used.height(), 961.0 / 545, 0.01);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (x >= used.width() || y >= used.height()) {
                    ASSERT_EQ(page.pixel(x, y), kWhite) << x << ',' << y;
                }
        // The middle of each cell's quarter keeps the cell's colour exactly.
        const QColor red(Qt::red), green(Qt::green), blue(Qt::blue), yellow(Qt::yellow);
        const int qx = used.width() / 4, qy = used.height() / 4;
        EXPECT_EQ(page.pixel(qx, qy), red.rgb());
        EXPECT_EQ(page.pixel(3 * qx, qy), blue.rgb());
        EXPECT_EQ(page.pixel(qx, 3 * qy), green.rgb());
        EXPECT_EQ(page.pixel(3 * qx, 3 * qy), yellow.rgb());
        // The grid line between the cells survives as a darker column at the middle.
        EXPECT_LT(qRed(page.pixel(used.width() / 2, qy)), 255);
    }
}

// A table smaller than the page keeps its pixels: top left at 1:1, white around it,
// where the default shrink would stretch it over the whole page.
TEST_F(PageLayoutTest, KeepAspectLeavesASmallTableAtItsOwnSize) {
    const TTable t = ColouredTable();
    const QImage table = DrawTableImage(t);
    const QImage page =
        TPagePlan(t, omShrink, pgAcrossFirst, Layout(800, 480, 0, 0, true)).DrawPage(t, 0);
    ASSERT_EQ(page.size(), QSize(800, 480));
    EXPECT_EQ(page.copy(0, 0, 651, 421), table);
    EXPECT_EQ(page.copy(651, 0, 149, 480), [] {
        QImage white(149, 480, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());
    EXPECT_EQ(page.pixel(400, 450), kWhite);
}

// The default shrink keeps its rule on any page size: every page pixel is the bitwise
// AND of the 2 × 2 table pixels that fall onto it.
TEST_F(PageLayoutTest, DefaultShrinkAndsOnEveryPageSize) {
    TTable t = TableWithSizes({799, 798}, {479, 478});
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 2; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("縮小 %1 %2\r\nline").arg(c).arg(r);
            t.CellInfo[c][r].FontSize = 14 * c;
            t.CellInfo[c][r].BackColor = static_cast<TColor>(0x30A0E0 + 0x200000 * c - 0x20 * r);
        }
    const QImage table = DrawTableImage(t);
    ASSERT_EQ(table.size(), QSize(1600, 960));
    const QImage page = TPagePlan(t, omShrink, pgAcrossFirst, Layout(800, 480)).DrawPage(t, 0);
    ASSERT_EQ(page.size(), QSize(800, 480));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            const QRgb expected = table.pixel(2 * x, 2 * y) & table.pixel(2 * x + 1, 2 * y) &
                                  table.pixel(2 * x, 2 * y + 1) & table.pixel(2 * x + 1, 2 * y + 1);
            ASSERT_EQ(page.pixel(x, y), expected) << x << ',' << y;
        }
}

// The marks keep their shape at the middle of the edges; on 480 × 272 exactly the
// triangles (240, 271) (235, 266) (245, 266) and (479, 136) (474, 131) (474, 141).
TEST_F(PageLayoutTest, MarksSitAtTheMiddleOfEachPageSize) {
    for (const QSize size :
         {QSize(480, 272), QSize(1072, 1448), QSize(17, 16), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.width() << 'x' << size.height());
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        DrawContinuationMarks(page, true, true);
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.setPen(QPen(QColor(kFace), 0));
            p.setBrush(QColor(kShadow));
            const int cx = size.width() / 2, cy = size.height() / 2;
            const int b = size.height() - 1, r = size.width() - 1;
            p.drawPolygon(QPolygon({QPoint(cx, b), QPoint(cx - 5, b - 5), QPoint(cx + 5, b - 5)}));
            p.drawPolygon(QPolygon({QPoint(r, cy), QPoint(r - 5, cy - 5), QPoint(r - 5, cy + 5)}));
        }
        EXPECT_EQ(page, expected);
    }
    QImage page(480, 272, QImage::Format_RGB32);
    page.fill(Qt::white);
    DrawContinuationMarks(page, true, true);
    EXPECT_EQ(page.pixel(240, 271), kFace | 0xFF000000u);
    EXPECT_EQ(page.pixel(235, 266), kFace | 0xFF000000u);
    EXPECT_EQ(page.pixel(479, 136), kFace | 0xFF000000u);
    EXPECT_EQ(page.pixel(474, 141), kFace | 0xFF000000u);
    EXPECT_EQ(page.pixel(240, 268), kShadow | 0xFF000000u);
    EXPECT_EQ(page.pixel(476, 136), kShadow | 0xFF000000u);
}

// Headings shift the frame-first breaks past them; without headings they are as before.
TEST_F(PageLayoutTest, FrameBreaksStartPastTheHeadings) {
    const std::vector<int> widths{64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64};
    EXPECT_EQ(FrameBreaks(widths, 480), (std::vector<std::int64_t>{0, 455}));
    EXPECT_EQ(FrameBreaks(widths, 480, 0), FrameBreaks(widths, 480));
    EXPECT_EQ(FrameBreaks(widths, 415, 1), (std::vector<std::int64_t>{65, 455}));
    EXPECT_EQ(FrameBreaks(widths, 100, 9), (std::vector<std::int64_t>{585}));
}

}  // namespace
