/*
 * Draws small tables into images and checks exact pixels and how far the ink reaches. Across, one
 * pixel comes first, then each column takes its width plus one for its right line; rows follow the
 * same sum downwards. Tests build a table, set up the cells they need and draw it, often measuring
 * the text with InkColumns; others compare regions with the whole image, expect an exception or
 * draw a page. CellInfo is indexed column first, and index 0 is the header.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "output/PagePlan.h"
#include "output/TableRenderer.h"
#include "platform/CellTextDraw.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/SystemColors.h"
#include "tests/support/InkExtent.h"
#include "tests/support/TableBuilder.h"

namespace {

const QRgb kLine = qRgb(128, 128, 128);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

class TableRenderer : public ::testing::Test {
  protected:
    // Googletest calls this once before the suite's first test, so the substitutes are registered
    // before text is drawn or measured.
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
};

// The columns (x) holding a pixel that is neither of the given background colours,
// within rows [y0, y1).
std::vector<int> InkColumns(const QImage& img, int y0, int y1,
                            std::initializer_list<QRgb> background) {
    // A column goes in once, from left to right, so front() is the leftmost ink and back() the
    // rightmost. Blended edge pixels of smoothed text count as ink too, because only an exact
    // match is background.
    std::vector<int> xs;
    for (int x = 0; x < img.width(); ++x)
        for (int y = y0; y < y1; ++y) {
            // The alpha byte is forced to opaque, as in the qRgb constants, so that only the
            // colour decides the comparison.
            const QRgb p = img.pixel(x, y) | 0xFF000000u;
            if (std::find(background.begin(), background.end(), p) == background.end()) {
                xs.push_back(x);
                break;
            }
        }
    return xs;
}

TEST_F(TableRenderer, OneCellImageHasItsBackgroundAndTwoLines) {
    TTable t = UniformTable(1, 64, 1, 20);
    t.CellInfo[1][1].BackColor = 0x0000FF;  // red
    const QImage img = DrawTableImage(t);
    // 1 + 65 by 1 + 21: the background fills x 0 to 64 and y 0 to 20, and the lines lie at x = 65
    // and y = 21. The left and top edges have no line.
    ASSERT_EQ(img.size(), QSize(66, 22));
    for (int x = 0; x <= 64; ++x)
        for (int y = 0; y <= 20; ++y)
            ASSERT_EQ(img.pixel(x, y), kRed | 0xFF000000u) << x << ',' << y;
    for (int x = 0; x < 66; ++x) EXPECT_EQ(img.pixel(x, 21), kLine | 0xFF000000u);
    for (int y = 0; y < 22; ++y) EXPECT_EQ(img.pixel(65, y), kLine | 0xFF000000u);
}

TEST_F(TableRenderer, SecondColumnStartsAfterTheFirstLine) {
    TTable t = TableWithSizes({64, 30}, {20});
    t.CellInfo[2][1].BackColor = 0x0000FF;
    const QImage img = DrawTableImage(t);
    // 1 + 65 + 31 = 97. The second cell's own background is therefore x 66 to 95, 30 pixels, while
    // the first cell has 65 because of the extra pixel at the left.
    ASSERT_EQ(img.width(), 97);
    EXPECT_EQ(img.pixel(65, 5), kLine | 0xFF000000u);
    EXPECT_EQ(img.pixel(96, 5), kLine | 0xFF000000u);
    EXPECT_EQ(img.pixel(64, 5), kWhite | 0xFF000000u);
    EXPECT_EQ(img.pixel(66, 5), kRed | 0xFF000000u);
    EXPECT_EQ(img.pixel(95, 5), kRed | 0xFF000000u);
}

TEST_F(TableRenderer, HeaderRowAndColumnNeverAppear) {
    TTable t = UniformTable(2, 40, 2, 20);
    // Indexes 0 to 2 cover the corner and both headers in full, so a header drawn anywhere would
    // leave red or text pixels in the image.
    for (int i = 0; i < 3; ++i) {
        t.CellInfo[0][i].BackColor = t.CellInfo[i][0].BackColor = 0x0000FF;
        t.CellInfo[0][i].Text = t.CellInfo[i][0].Text = QStringLiteral("HEADER");
    }
    const QImage img = DrawTableImage(t);
    EXPECT_EQ(img.size(), QSize(83, 43));
    EXPECT_TRUE(
        InkColumns(img, 0, img.height(), {kWhite | 0xFF000000u, kLine | 0xFF000000u}).empty());
}

TEST_F(TableRenderer, LeftTextIsClippedTwoPixelsPastTheRightLine) {
    // The second column gives the clipped text somewhere to show: with one column the image would
    // end at the line, x = 65, and ink at 66 could not be seen.
    TTable t = TableWithSizes({64, 64}, {20});
    t.CellInfo[1][1].Text = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    const QImage img = DrawTableImage(t);
    // Rows 0 to 20 leave out the bottom line, and the line colour counts as background, so the
    // vertical lines are not taken for text.
    const auto ink = InkColumns(img, 0, 21, {kWhite | 0xFF000000u, kLine | 0xFF000000u});
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.front(), 3);
    EXPECT_EQ(ink.back(), 66) << "the text rectangle ends at X(2) + 1";
}

TEST_F(TableRenderer, RightAlignedTextEndsAtTheRectangleEdge) {
    TTable t = TableWithSizes({64, 64}, {20});
    t.CellInfo[1][1].Text = QStringLiteral("I");
    // Format 2 aligns right; 0 aligns left.
    t.CellInfo[1][1].WFormat = 2;
    const QImage img = DrawTableImage(t);
    const auto ink = InkColumns(img, 0, 21, {kWhite | 0xFF000000u, kLine | 0xFF000000u});
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.back(), 66);
    // The few pixels of slack allow for the blank space a font leaves beside the letter.
    EXPECT_GE(ink.back(), 62) << "no right margin";
}

TEST_F(TableRenderer, TwoLinesAreDrawnFromTheTopAndEachAlignedOnItsOwn) {
    TTable t = TableWithSizes({100}, {60});
    t.CellInfo[1][1].Text = QStringLiteral("IIIIIIII\r\nI");
    t.CellInfo[1][1].WFormat = 2;
    const QImage img = DrawTableImage(t);
    const QFontMetrics fm(TextFont(QString(), 9));
    // Text starts at y = 2, so the first line fills the rows up to here. This holds only while a
    // cell from the builder is drawn in this same font, an empty name at size 9.
    const int lineTop = 2 + fm.height();
    const auto first = InkColumns(img, 2, lineTop, {kWhite | 0xFF000000u, kLine | 0xFF000000u});
    const auto second = InkColumns(img, lineTop, 61, {kWhite | 0xFF000000u, kLine | 0xFF000000u});
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Were the two lines aligned as one block, the short line would start at the same x as the
    // long one.
    EXPECT_LT(first.front(), second.front());
    EXPECT_NEAR(first.back(), second.back(), 1) << "both lines end at the right edge";
}

TEST_F(TableRenderer, AmpersandUnderlinesTheNextCharacterAndTwoDrawOne) {
    auto render = [](const QString& text, int format) {
        TTable t = TableWithSizes({100}, {20});
        t.CellInfo[1][1].Text = text;
        t.CellInfo[1][1].WFormat = format;
        return DrawTableImage(t);
    };
    const QImage plain = render(QStringLiteral("AB"), 0);
    const QImage prefixed = render(QStringLiteral("A&B"), 0);
    EXPECT_NE(plain, prefixed);
    // They differ only below the baseline, where the underline lies.
    const int baseline = 2 + QFontMetrics(TextFont(QString(), 9)).ascent();
    for (int y = 0; y < baseline; ++y)
        for (int x = 0; x < plain.width(); ++x) ASSERT_EQ(plain.pixel(x, y), prefixed.pixel(x, y));
    // A doubled ampersand draws one plain "&", which is what a single one gives when the format
    // turns prefixes off.
    EXPECT_EQ(render(QStringLiteral("A&&B"), 0), render(QStringLiteral("A&B"), kFormatNoPrefix));
}

TEST_F(TableRenderer, EmptyFontNameDrawsTheProportionalGothicFace) {
    TTable a = TableWithSizes({120}, {20});
    a.CellInfo[1][1].Text = QStringLiteral("表 Tabulon");
    // The copy keeps everything but the font name, so a difference between the images can come
    // only from the face.
    TTable b = a;
    b.CellInfo[1][1].FontName.clear();
    EXPECT_EQ(DrawTableImage(a), DrawTableImage(b));
}

TEST_F(TableRenderer, RegionsEqualTheWholeImage) {
    TTable t = TableWithSizes({40, 70, 25, 90}, {18, 30, 12, 25});
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 4; ++r) {
            // Every cell mixes scripts, an underlined letter, a line break and a line too long for
            // it, and the alignment, size and background vary, so a region that is shifted or
            // misses text from a neighbouring cell shows up.
            t.CellInfo[c][r].Text =
                QStringLiteral("W表&x\r\nlong line that overflows %1").arg(c * r);
            t.CellInfo[c][r].WFormat = (c + r) % 3;
            t.CellInfo[c][r].FontSize = 8 + c + r;
            t.CellInfo[c][r].BackColor = static_cast<TColor>(0x203040 * c + 0x10 * r);
        }
    const QImage whole = DrawTableImage(t);
    const TableGeometry g(t.Grid);
    // The whole image is 230 by 90. The first region starts at its corner, the second starts
    // inside a cell and crosses lines, and the third runs past the right and bottom edges.
    for (const QRect& region :
         {QRect(0, 0, 60, 40), QRect(37, 11, 50, 33), QRect(100, 40, 200, 100)}) {
        QImage part(region.size(), QImage::Format_RGB32);
        // Pixels outside the table are expected to be white, and this fill supplies that colour.
        part.fill(Qt::white);
        DrawTableRegion(t, g, part, region.x(), region.y());
        for (int y = 0; y < region.height(); ++y)
            for (int x = 0; x < region.width(); ++x) {
                const int sx = region.x() + x, sy = region.y() + y;
                const QRgb expected = sx < whole.width() && sy < whole.height()
                                          ? whole.pixel(sx, sy)
                                          : (kWhite | 0xFF000000u);
                ASSERT_EQ(part.pixel(x, y), expected) << sx << ',' << sy;
            }
    }
}

TEST_F(TableRenderer, TooLargeImageFailsWithAMessage) {
    // Each side would be 1 + 2 * 60001 = 120003 pixels, over 14 thousand million pixels in all.
    // The caller must get an exception, not an empty image.
    TTable t = UniformTable(2, 60000, 2, 60000);
    EXPECT_THROW(DrawTableImage(t), TabulonError);
}

// A tab is drawn unexpanded, on a page as on screen: it advances like a blank, one
// character of the font, never to a tab stop, whatever the alignment.
TEST_F(TableRenderer, TabsAdvanceOneCharacterOnAPage) {
    // Texts in columns 1, 3 and 5, empty columns between them, so that a right-aligned
    // text reaching past its cell's right line meets only background.
    TTable t = UniformTable(6, 70, 3, 20);
    const QString texts[] = {QStringLiteral("A\tB"), QStringLiteral("A B"), QStringLiteral("AB")};
    for (int format = 0; format < 3; ++format)
        for (int i = 0; i < 3; ++i) {
            TCellInfo& cell = t.CellInfo[1 + 2 * i][1 + format];
            cell.Text = texts[i];
            cell.WFormat = format;
        }
    const QImage page = TPagePlan(t, omFrameFirst, pgAcrossFirst).DrawPage(t, 0);
    // The width of one blank in the font the cells are drawn with; at zero, a tab and no character
    // at all would look the same.
    const int space =
        QFontMetrics(TextFont(QString(), 9)).horizontalAdvance(u' ');
    ASSERT_GT(space, 0);
    for (int format = 0; format < 3; ++format) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        auto area = [&](int i) {  // from inside the left line to 3 pixels past the right one
            return QRect(2 * i * 71 + 1, format * 21 + 1, 73, 20);
        };
        // The areas hold the tab, the blank and the text with neither, in that order, in the row
        // of this alignment.
        ExpectTabDrawnAsOneBlank(page, area(0), area(1), area(2), {kWhite, kLine}, space,
                                 format);
    }
}

}  // namespace
