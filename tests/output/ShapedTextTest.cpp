// Texts drawn from shaped lines kept between drawings (TShapedLines, TTableTextCache) are
// the very pixels of texts shaped where they are drawn: cell by cell, table image by table
// image and page by page.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "model/CellInfo.h"
#include "output/PagePlan.h"
#include "output/TableRenderer.h"
#include "platform/CellTextDraw.h"
#include "platform/Fonts.h"
#include "platform/ShapedLines.h"
#include "platform/SystemColors.h"
#include "tests/support/TableBuilder.h"

namespace {

class ShapedText : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
};

// Texts that test the line rules and the shaping: scripts, prefixes, tabs, blanks at the
// ends, breaks, clipped lines, and characters the shaped lines leave to drawText.
const char16_t* const kTexts[] = {
    u"Item 123 & Co.",
    u"東京都千代田区 4567",
    u"ｶﾅ 半角 89",
    u"R&D &&x &",
    u"&表&x",
    u"A\tB\t\tC",
    u"  leading and trailing  ",
    u" ",
    u"line one\r\nline two\rthree\nfour",
    u"\n\nafter two empty lines\n",
    u"a line far wider than any cell it is drawn in, so that it is clipped at both ends",
    u"gÁÇ ñ é\u0301 ﬁ ligature",
    u"😀 emoji 👍🏽 and 𠮷",
    u"שלום עולם 12 مرحبا",
    u"soft\u00ADhyphen",
    u"sep\u2028arated\u2029para",
    u"c1\u009Cstop",
    u"obj\uFFFCect",
    u"\u0007bell\u001Fcontrol",
    u"WAVAVAW To Ty",
    u"ひらがな かきくけこ がぎ",
    u"ＡＢＣ１２３ ﾊﾝｶｸ ｶﾞ ＝ 100％",
    u"Ç ñ ü × ½ 「引用」、。",
};

struct FontCase {
    const char16_t* face;
    int points;
    bool bold;
    bool italic;
    bool underline;
};

const FontCase kFonts[] = {
    {u"", 9, false, false, false},           {u"ＭＳ Ｐゴシック", 12, true, false, false},
    {u"ＭＳ 明朝", 10, false, true, false},  {u"DejaVu Sans", 11, false, false, true},
    {u"no such face", 8, true, true, false}, {u"", 16, false, false, false},
};

QFont FontOf(const FontCase& c) {
    TCellInfo cell = DefaultCell();
    cell.FontName = QString::fromUtf16(c.face);
    cell.FontSize = c.points;
    cell.Bold = c.bold;
    cell.Italic = c.italic;
    cell.Underline = c.underline;
    return CellFont(cell);
}

// The cell drawn on a striped background in a rectangle of `size` at (3, 2) of a larger
// image, so that clipping and what lies beside the rectangle show.
QImage DrawOne(const QString& text, int format, const CellTextFont& font, QSize size,
               TShapedLines* lines) {
    QImage image(size + QSize(8, 8), QImage::Format_RGB32);
    image.fill(qRgb(248, 236, 224));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, image.width(), 3), qRgb(255, 255, 255));
    const QRect rect(QPoint(3, 2), size);
    const QColor color(20, 40, 160);
    if (lines != nullptr)
        DrawCellText(painter, rect, text, format, font, color, *lines);
    else
        DrawCellText(painter, rect, text, format, font, color);
    return image;
}

// Every text in every font, format and rectangle, shaped anew and then found again in
// the kept lines, draws the pixels of the text shaped where it is drawn.
TEST_F(ShapedText, CellTextsDrawTheirPixelsFromKeptLines) {
    const int formats[] = {0,
                           kFormatCenter,
                           kFormatRight,
                           kFormatCenter | kFormatRight,
                           kFormatNoPrefix,
                           kFormatRight | kFormatNoPrefix};
    const QSize sizes[] = {QSize(90, 20), QSize(31, 9), QSize(200, 70)};
    TShapedLines lines;
    int compared = 0;
    for (const FontCase& fc : kFonts) {
        const CellTextFont font(FontOf(fc));
        for (const char16_t* raw : kTexts) {
            const QString text = QString::fromUtf16(raw);
            for (const int format : formats)
                for (const QSize size : sizes) {
                    SCOPED_TRACE(testing::Message()
                                 << text.toStdString() << " in " << font.font.family().toStdString()
                                 << ' ' << fc.points << ", format " << format << ", "
                                 << size.width() << 'x' << size.height());
                    const QImage expected = DrawOne(text, format, font, size, nullptr);
                    for (int pass = 0; pass < 2; ++pass)
                        ASSERT_EQ(DrawOne(text, format, font, size, &lines), expected)
                            << "pass " << pass;
                    ++compared;
                }
        }
    }
    // The second pass and the other rectangles found the lines the first one shaped.
    EXPECT_GT(lines.Shaped(), 0);
    EXPECT_LT(lines.Shaped(), compared);
}

// A line found again is not shaped again; the kept lines stay within twice the capacity
// however many are drawn, and the ones drawn lately stay.
TEST_F(ShapedText, KeptLinesAreFoundAgainAndBounded) {
    const CellTextFont font(FontOf(kFonts[0]));
    TShapedLines lines(8);
    const TShapedLine first = lines.Of(QStringLiteral("売上高 100 円"), font);
    EXPECT_GT(first.width, 0);
    EXPECT_FALSE(first.runs.isEmpty());
    EXPECT_EQ(lines.Of(QStringLiteral("売上高 100 円"), font).width, first.width);
    EXPECT_EQ(lines.Shaped(), 1);
    // The same text in another font is another line.
    const CellTextFont bold(FontOf(kFonts[1]));
    lines.Of(QStringLiteral("売上高 100 円"), bold);
    EXPECT_EQ(lines.Shaped(), 2);
    for (int i = 0; i < 100; ++i) {
        lines.Of(QString::number(i), font);
        ASSERT_LE(lines.Size(), 16);
    }
    EXPECT_EQ(lines.Shaped(), 102);
    lines.Of(QStringLiteral("99"), font);
    lines.Of(QStringLiteral("95"), font);
    EXPECT_EQ(lines.Shaped(), 102);
    lines.Of(QStringLiteral("0"), font);
    EXPECT_EQ(lines.Shaped(), 103);
}

// A cache that meets more fonts than it keeps layouts for still draws each as shaped where
// drawn, the first fonts again after the last.
TEST_F(ShapedText, ManyFontsInOneCacheDrawAsShapedWhereDrawn) {
    std::vector<std::unique_ptr<CellTextFont>> fonts;
    for (int points = 5; points < 85; ++points)
        fonts.push_back(std::make_unique<CellTextFont>(
            FontOf(FontCase{u"", points, points % 2 == 0, points % 3 == 0, false})));
    TShapedLines lines(16);
    const QString text = QStringLiteral("表 Total &12");
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& font : fonts) {
            SCOPED_TRACE(testing::Message()
                         << "pass " << pass << ", " << font->font.pixelSize() << " px");
            const QSize size(160, font->lineHeight + 4);
            ASSERT_EQ(DrawOne(text, kFormatRight, *font, size, &lines),
                      DrawOne(text, kFormatRight, *font, size, nullptr));
        }
    EXPECT_EQ(lines.Shaped(), 160);
}

// A line shaped where it is drawn, as QTextLayout lays it out: its glyphs and positions
// run after run, the face of its first run, its baseline and rounded advance.
struct TLaidOut {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QString face;
    qreal baseline = 0;
    int width = 0;
};

TLaidOut LaidOut(const TShapedLine& line) {
    TLaidOut out;
    for (const QGlyphRun& run : line.runs) {
        out.glyphs += run.glyphIndexes();
        out.positions += run.positions();
    }
    if (!line.runs.isEmpty()) out.face = line.runs.front().rawFont().familyName();
    out.baseline = line.baseline;
    out.width = line.width;
    return out;
}

TLaidOut LaidOutHere(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    TShapedLine shaped;
    shaped.runs = line.glyphRuns();
    shaped.baseline = line.y() + line.ascent();
    shaped.width = qRound(line.horizontalAdvance());
    return LaidOut(shaped);
}

// The line kept for `text` in `font` as the layout lays it out where it is drawn.
::testing::AssertionResult IsTheLayoutsOwn(const TShapedLine& line, const QString& text,
                                           const QFont& font) {
    const TLaidOut got = LaidOut(line);
    const TLaidOut expected = LaidOutHere(text, font);
    const char* differs = got.glyphs != expected.glyphs         ? "glyphs"
                          : got.positions != expected.positions ? "positions"
                          : got.face != expected.face           ? "face"
                          : got.baseline != expected.baseline   ? "baseline"
                          : got.width != expected.width         ? "width"
                                                                : nullptr;
    if (differs == nullptr) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "its " << differs << " differ";
}

// The plain line `text` read afresh, as the line it draws (nothing when it is not plain).
std::optional<TShapedLine> PlainRun(TShapedLines& lines, const QString& text,
                                    const CellTextFont& font) {
    const std::optional<TShapedLines::TPlainRun> plain = lines.PlainRunOf(text, font);
    if (!plain) return std::nullopt;
    TShapedLine line;
    line.runs = {*plain->run};
    line.baseline = plain->baseline;
    line.width = plain->width;
    return line;
}

// Lines read from their face's character map are the very lines the layout makes, glyph
// for glyph and position for position, and measure as QFontMetrics measures them; lines
// whose characters a layout table of the face may change, or that another face draws in
// part, are laid out.
TEST_F(ShapedText, PlainLinesAreTheLayoutsOwn) {
    struct Case {
        const char16_t* text;
        bool plain;  // in the program's default face
    };
    const Case cases[] = {
        {u"東京都千代田区 4567", true},
        {u"Item 123 Co.", true},
        {u"ｶﾅ 半角 89 ＡＢＣ　全角", true},
        {u"  blanks at both ends  ", true},
        {u"Ç ñ ü × ½ 「引用」、。", true},
        // Kana the face would compose with a voiced mark that follows them.
        {u"ひらがな かきくけこ", true},
        {u"カタカナ はひふへほ", true},
        // Marks that combine, another face, another direction.
        {u"e\u0301", false},
        {u"は\u309Aか\u3099", false},
        {u"한국어", false},
        {u"שלום", false},
        {u"😀", false},
    };
    const FontCase fonts[] = {{u"", 9, false, false, false},
                              {u"ＭＳ Ｐゴシック", 12, true, false, false},
                              {u"ＭＳ ゴシック", 10, false, true, false},
                              {u"", 16, false, false, false}};
    for (const FontCase& fc : fonts) {
        const CellTextFont font(FontOf(fc));
        TShapedLines lines;
        for (const Case& c : cases) {
            const QString text = QString::fromUtf16(c.text);
            SCOPED_TRACE(testing::Message()
                         << text.toStdString() << " in " << font.font.family().toStdString() << ' '
                         << fc.points);
            const std::int64_t plainBefore = lines.ShapedPlainly();
            EXPECT_TRUE(IsTheLayoutsOwn(lines.Of(text, font), text, font.font));
            EXPECT_EQ(lines.ShapedPlainly() - plainBefore, c.plain ? 1 : 0);
            // Read afresh, it is the same line; the run read before it is not disturbed by
            // lines kept or measured in between.
            const std::optional<TShapedLine> plain = PlainRun(lines, text, font);
            EXPECT_EQ(plain.has_value(), c.plain);
            if (plain) {
                lines.Of(QStringLiteral("other 99"), font);
                lines.Advance(QStringLiteral("other 999"), font);
                EXPECT_TRUE(IsTheLayoutsOwn(*plain, text, font.font));
            }
            for (qsizetype n = 1; n <= text.size(); ++n)
                ASSERT_EQ(lines.Advance(text.left(n), font),
                          font.metrics.horizontalAdvance(text.left(n)))
                    << n << " characters";
        }
    }
    // A face with kerning and ligatures of its own lays every line out.
    const CellTextFont dejaVu(FontOf({u"DejaVu Sans", 11, false, false, false}));
    TShapedLines lines;
    for (const char16_t* raw : {u"office", u"AVA To", u"123"}) {
        const QString text = QString::fromUtf16(raw);
        EXPECT_TRUE(IsTheLayoutsOwn(lines.Of(text, dejaVu), text, dejaVu.font))
            << text.toStdString();
    }
    EXPECT_EQ(lines.ShapedPlainly(), 0);
}

// Random lines of the characters read from the character map (and a few others) in the
// program's faces: each is the layout's own line, however it was shaped.
TEST_F(ShapedText, RandomLinesAreTheLayoutsOwn) {
    const std::vector<std::pair<char16_t, char16_t>> ranges = {{0x20, 0x7E},     {0xA0, 0x17F},
                                                               {0x3000, 0x303F}, {0x3041, 0x30FF},
                                                               {0x4E00, 0x4FFF}, {0xFF01, 0xFF9F}};
    // Now and then a mark that combines, or a character of another script.
    const std::vector<std::pair<char16_t, char16_t>> others = {
        {0x0300, 0x0302}, {0x3099, 0x309A}, {0xAC00, 0xAC10}, {0x05D0, 0x05D5}};
    std::mt19937 random(20270104);
    // The Japanese faces, and whatever face stands in for the serif one.
    const std::pair<FontCase, bool> fonts[] = {{{u"", 9, false, false, false}, true},
                                               {{u"ＭＳ Ｐ明朝", 11, false, false, false}, false},
                                               {{u"ＭＳ ゴシック", 12, true, false, false}, true}};
    for (const auto& [fc, japanese] : fonts) {
        const CellTextFont font(FontOf(fc));
        TShapedLines lines;
        for (int n = 0; n < 400; ++n) {
            QString text;
            const int length = 1 + static_cast<int>(random() % 12);
            for (int i = 0; i < length; ++i) {
                const bool other = random() % 25 == 0;
                const auto& [first, last] =
                    other ? others[random() % others.size()] : ranges[random() % ranges.size()];
                text.append(QChar(static_cast<char16_t>(first + random() % (last - first + 1))));
            }
            SCOPED_TRACE(testing::Message() << text.toStdString());
            ASSERT_TRUE(IsTheLayoutsOwn(lines.Of(text, font), text, font.font));
            ASSERT_EQ(lines.Advance(text, font), font.metrics.horizontalAdvance(text));
            if (const std::optional<TShapedLine> plain = PlainRun(lines, text, font)) {
                ASSERT_TRUE(IsTheLayoutsOwn(*plain, text, font.font));
            }
        }
        // In the Japanese faces many such lines are read from the character map.
        if (japanese) {
            EXPECT_GT(lines.ShapedPlainly(), 50);
        }
    }
}

// Cells drawn together on one painter are the cells drawn one by one, whatever the painter's
// clip (none, a rectangle, two rectangles) or transformation, and the painter is left as it
// was: its clip, font and pen.
TEST_F(ShapedText, CellsDrawnTogetherAreTheCellsDrawnOneByOne) {
    std::vector<std::unique_ptr<CellTextFont>> fonts;
    for (const FontCase& fc : kFonts) fonts.push_back(std::make_unique<CellTextFont>(FontOf(fc)));
    struct Cell {
        QRect rect;
        int text, font, format;
        QColor color;
    };
    std::vector<Cell> cells;
    const int count = static_cast<int>(std::size(kTexts));
    for (int n = 0; n < 36; ++n)
        cells.push_back(
            {QRect(3 + (n % 6) * 47, 2 + (n / 6) * 21, 44 + (n % 3) * 9, 19 + (n % 4) * 6),
             n % count, n % static_cast<int>(fonts.size()), (n * 7) % 3,
             n % 4 == 0 ? QColor(200, 30, 30) : QColor(20, 40, 160)});
    enum class TClip { None, Rectangle, TwoRectangles, Moved };
    const auto draw = [&](TClip clip, int way) {
        QImage image(300, 140, QImage::Format_RGB32);
        image.fill(qRgb(248, 236, 224));
        QPainter painter(&image);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
        painter.setPen(QColor(1, 2, 3));
        if (clip == TClip::Rectangle) painter.setClipRect(QRect(30, 10, 200, 90));
        if (clip == TClip::TwoRectangles)
            painter.setClipRegion(QRegion(QRect(0, 0, 120, 60)) + QRegion(QRect(150, 50, 140, 80)));
        if (clip == TClip::Moved) painter.translate(7, -4);
        const QRegion clipBefore = painter.clipRegion();
        const QFont fontBefore = painter.font();
        const QPen penBefore = painter.pen();
        TShapedLines lines;
        {
            std::optional<TCellTextPainter> together;
            if (way > 0) together.emplace(painter, way == 1 ? &lines : nullptr);
            for (const Cell& c : cells) {
                const QString text = QString::fromUtf16(kTexts[c.text]);
                const CellTextFont& font = *fonts[static_cast<size_t>(c.font)];
                if (together)
                    together->Draw(c.rect, text, c.format, font, c.color);
                else
                    DrawCellText(painter, c.rect, text, c.format, font, c.color, lines);
            }
        }
        EXPECT_EQ(painter.clipRegion(), clipBefore);
        EXPECT_EQ(painter.font(), fontBefore);
        EXPECT_EQ(painter.pen(), penBefore);
        return image;
    };
    for (const TClip clip : {TClip::None, TClip::Rectangle, TClip::TwoRectangles, TClip::Moved}) {
        SCOPED_TRACE(testing::Message() << "clip " << static_cast<int>(clip));
        const QImage oneByOne = draw(clip, 0);
        EXPECT_EQ(draw(clip, 1), oneByOne) << "with kept lines";
        EXPECT_EQ(draw(clip, 2), oneByOne) << "shaped where drawn";
    }
}

// Two fonts made alike are told apart by what is kept per font.
TEST_F(ShapedText, EveryFontMadeIsItsOwn) {
    const CellTextFont a(FontOf(kFonts[0]));
    const CellTextFont b(FontOf(kFonts[0]));
    const CellTextFont copy(a);
    EXPECT_NE(a.serial, b.serial);
    EXPECT_EQ(copy.serial, a.serial);
}

// A table that varies everything a cell text's drawing depends on: faces, sizes, styles,
// colours, alignments, prefixes, breaks and tabs, with texts repeated in other cells.
TTable VariedTable() {
    const int widths[] = {50, 85, 23, 120, 64, 77, 40, 96};
    TTable t = TableWithSizes(std::vector<int>(std::begin(widths), std::end(widths)),
                              std::vector<int>(36, 20));
    for (int row = 5; row <= 36; row += 7) t.Grid.SetRowHeight(row, 45);
    const int count = static_cast<int>(std::size(kTexts));
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 36; ++r) {
            TCellInfo& cell = t.CellInfo[c][r];
            const int n = c * 37 + r;
            cell.Text = QString::fromUtf16(kTexts[n % count]);
            if (n % 3 == 0) cell.Text = QStringLiteral("%1 &%2").arg(r).arg(c);
            const FontCase& fc = kFonts[n % std::size(kFonts)];
            cell.FontName = QString::fromUtf16(fc.face);
            cell.FontSize = fc.points + (r % 3);
            cell.Bold = fc.bold != (r % 4 == 0);
            cell.Italic = fc.italic;
            cell.Underline = fc.underline || n % 11 == 0;
            cell.WFormat = (n % 3) | (n % 7 == 0 ? kFormatNoPrefix : 0);
            cell.FontColor = static_cast<TColor>(0x203040 * (n % 5));
            cell.BackColor = (r % 2) ? 0xFFFFFF : 0xE0ECF8;
        }
    return t;
}

TEST_F(ShapedText, TableImageIsTheImageOfTextsShapedWhereDrawn) {
    const TTable t = VariedTable();
    const TableGeometry g(t.Grid);
    QImage expected(static_cast<int>(g.Width()), static_cast<int>(g.Height()),
                    QImage::Format_RGB32);
    expected.fill(Qt::white);
    DrawTableRegion(t, g, expected, 0, 0);
    EXPECT_EQ(DrawTableImage(t), expected);
    // Regions of one kept cache, cutting cells at their edges, in an order that draws
    // cells again.
    TTableTextCache cache;
    for (const QRect part : {QRect(0, 0, 173, 97), QRect(40, 30, 211, 301), QRect(0, 0, 173, 97),
                             QRect(301, 415, 260, 400), QRect(17, 3, 590, 90)}) {
        QImage drawn(part.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        DrawTableRegion(t, g, drawn, part.x(), part.y(), cache);
        const QImage want = expected.copy(part.intersected(expected.rect()));
        EXPECT_EQ(drawn.copy(QRect(QPoint(0, 0), want.size())), want)
            << part.x() << ',' << part.y() << ' ' << part.width() << 'x' << part.height();
    }
}

struct PageCase {
    TOutputMode mode;
    TPageOrder order;
    TPageLayout layout;
};

class ShapedPages : public ShapedText, public ::testing::WithParamInterface<PageCase> {};

// Every page drawn with one cache kept over the run, as an export's thread draws them, is
// the page drawn with its texts shaped where they are drawn.
TEST_P(ShapedPages, PagesDrawnWithAKeptCacheAreThePagesShapedWhereDrawn) {
    const TTable t = VariedTable();
    const PageCase& c = GetParam();
    const TPagePlan plan(t, c.mode, c.order, c.layout);
    ASSERT_GT(plan.Count(), 1);
    TTableTextCache cache;
    QImage drawn;
    for (int pass = 0; pass < 2; ++pass)
        for (std::int64_t n = 0; n < plan.Count(); ++n) {
            QImage expected;
            plan.DrawPageInto(t, n, expected);
            plan.DrawPageInto(t, n, drawn, cache);
            ASSERT_EQ(drawn, expected) << "pass " << pass << ", page " << n;
        }
    EXPECT_GT(cache.lines.Size(), 0);
    if (c.layout.repeatRows > 0 || c.layout.repeatCols > 0) {
        // The headings every page repeats are drawn from the lines the pages before shaped.
        EXPECT_LT(cache.lines.Shaped() * 4, cache.lines.Asked() * 3)
            << cache.lines.Shaped() << " of " << cache.lines.Asked();
    }
}

TPageLayout Layout(int width, int height, int repeatRows, int repeatCols) {
    TPageLayout layout;
    layout.width = width;
    layout.height = height;
    layout.repeatRows = repeatRows;
    layout.repeatCols = repeatCols;
    return layout;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShapedPages,
    ::testing::Values(PageCase{omFrameFirst, pgAcrossFirst, TPageLayout{}},
                      PageCase{omSizeFirst, pgDownFirst, TPageLayout{}},
                      PageCase{omSizeFirst, pgAcrossFirst, Layout(300, 200, 2, 1)},
                      PageCase{omFrameFirst, pgDownFirst, Layout(260, 180, 1, 2)}));

}  // namespace
