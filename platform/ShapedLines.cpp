#include "platform/ShapedLines.h"

#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <cassert>

#include "platform/CellTextDraw.h"
#include "platform/OpenTypeLayout.h"

bool ShapesAsDrawn(const QString& line) {
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // Controls and C1 controls (U+009C ends what QFontMetrics measures), the soft
        // hyphen, the line and paragraph separators (QTextLayout breaks there) and the
        // object replacement character.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xAD || u == 0x2028 || u == 0x2029 ||
            u == 0xFFFC)
            return false;
    }
    return true;
}

namespace {

// Lays `layout` out as one line and takes its glyphs.
TShapedLine Shape(QTextLayout& layout) {
    layout.setCacheEnabled(true);  // else endLayout drops the glyphs glyphRuns needs
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    TShapedLine shaped;
    if (!textLine.isValid()) return shaped;
    shaped.runs = textLine.glyphRuns();
    shaped.baseline = textLine.y() + textLine.ascent();
    shaped.width = qRound(textLine.horizontalAdvance());
    return shaped;
}

QTextOption LineOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // QPainter::drawText lays a text out from its left end in the painter's direction,
    // which a painter's default leaves to the text; QFontMetrics counts every character,
    // trailing blanks included.
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

// Characters a shaper leaves as they are, given a glyph of their own that no layout table
// of the face touches: Latin letters and signs, Japanese punctuation, kana and ideographs,
// full and half widths; no marks that combine, nothing written right to left, nothing a
// shaper of its own (Hangul, Indic, Arabic) takes.
bool IsPlainCharacter(char16_t u) {
    if (u >= 0x20 && u <= 0x7E) return true;
    if (u >= 0xA0 && u <= 0x24F) return u != 0xAD;
    if (u >= 0x3000 && u <= 0x30FF)
        return !(u >= 0x302A && u <= 0x302F) && u != 0x3099 && u != 0x309A;
    if (u >= 0x3400 && u <= 0x4DBF) return true;
    if (u >= 0x4E00 && u <= 0x9FFF) return true;
    return (u >= 0xFF01 && u <= 0xFF9F) || (u >= 0xFFE0 && u <= 0xFFEE);
}

// True when the font's own spacing and capitals leave a line as its glyphs make it.
bool PlainlySpaced(const QFont& font) {
    const bool noLetterSpacing =
        font.letterSpacing() == 0 ||
        (font.letterSpacingType() == QFont::PercentageSpacing && font.letterSpacing() == 100);
    return noLetterSpacing && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase;
}

}  // namespace

TShapedLines::TShapedLines(qsizetype capacity)
    : lines_(capacity), advances_(capacity), owner_(std::this_thread::get_id()) {}

TShapedLines::~TShapedLines() = default;

TShapedLines::TFontLines::TFontLines(const QFont& font) : layout(QString(), font) {
    layout.setTextOption(LineOption());
}

TShapedLines::TFontLines& TShapedLines::LinesOf(const CellTextFont& font) {
    std::shared_ptr<TFontLines>& lines = fonts_[font.serial];
    if (!lines) {
        // A thread that meets ever new fonts keeps what it made for a few.
        if (fonts_.size() > 64) {
            fonts_.clear();
            return LinesOf(font);
        }
        lines = std::make_shared<TFontLines>(font.font);
    }
    return *lines;
}

TShapedLines::TPlainFace TShapedLines::MakePlainFace(const CellTextFont& font,
                                                     QTextLayout& layout) {
    TPlainFace face;
    if (!PlainlySpaced(font.font)) return face;
    const auto laidOut = [&layout](const QString& text) {
        layout.setText(text);
        TShapedLine line = Shape(layout);
        layout.setText(QString());
        return line;
    };
    // The face the layout draws a Latin letter in, which must be the font's own first face
    // (no other face stands in for it).
    const TShapedLine sample = laidOut(QStringLiteral("A"));
    if (sample.runs.size() != 1) return face;
    const QRawFont drawn = sample.runs.front().rawFont();
    const QRawFont own = QRawFont::fromFont(font.font);
    if (!drawn.isValid() || drawn.familyName() != own.familyName() ||
        drawn.styleName() != own.styleName() || drawn.pixelSize() != own.pixelSize())
        return face;
    // Kerning and substitutions of the older tables are not read here.
    for (const char* table : {"kern", "kerx", "morx", "mort", "trak"})
        if (!drawn.fontTable(table).isEmpty()) return face;
    std::optional<TLayoutReach> reach = LayoutReach(drawn.fontTable("GSUB"), false);
    const std::optional<TLayoutReach> positioned = LayoutReach(drawn.fontTable("GPOS"), true);
    const std::optional<TLayoutReach> marks = MarkGlyphs(drawn.fontTable("GDEF"));
    if (!reach || !positioned || !marks) return face;
    reach->Add(*positioned);
    reach->Add(*marks);
    face.reach = std::move(*reach);
    face.face = drawn;
    face.baseline = sample.baseline;
    // Checked once on a line of the face's own: what its widths give is what the layout
    // gives (an engine that rounds or places otherwise keeps the layout).
    for (const QString& probe : {QStringLiteral("Aa1 x"), QStringLiteral("A")}) {
        TPlainGlyphs glyphs;
        if (!PlainGlyphs(probe, face, glyphs)) continue;
        const TShapedLine plain = PlainLine(glyphs);
        const TShapedLine expected = laidOut(probe);
        QList<quint32> expectedGlyphs;
        QList<QPointF> expectedPositions;
        for (const QGlyphRun& run : expected.runs) {
            expectedGlyphs += run.glyphIndexes();
            expectedPositions += run.positions();
        }
        face.usable = plain.runs.front().glyphIndexes() == expectedGlyphs &&
                      plain.runs.front().positions() == expectedPositions &&
                      plain.width == expected.width && plain.baseline == expected.baseline;
        break;
    }
    return face;
}

const TShapedLines::TPlainFace::TGlyph& TShapedLines::TPlainFace::GlyphOf(char16_t character) {
    auto it = characters.constFind(character);
    if (it != characters.cend()) return *it;
    // Texts in ever new characters keep those of the recent ones.
    if (characters.size() >= 8192) characters.clear();
    TGlyph glyph;
    const QList<quint32> index = face.glyphIndexesForString(QString(QChar(character)));
    if (index.size() == 1 && index.front() != 0) {
        const QList<QPointF> advance =
            face.advancesForGlyphIndexes(index, QRawFont::SeparateAdvances);
        if (advance.size() == 1) glyph = {index.front(), advance.front().x()};
    }
    return *characters.insert(character, glyph);
}

bool TShapedLines::PlainGlyphs(const QString& text, TPlainFace& face, TPlainGlyphs& into) {
    // A character's glyph and advance are the face's alone: read once, kept for the next.
    into.face = &face;
    into.glyphs.clear();
    into.positions.clear();
    qreal x = 0;
    for (const QChar c : text) {
        const TPlainFace::TGlyph& glyph = face.GlyphOf(c.unicode());
        if (glyph.index == 0) return false;
        into.glyphs.push_back(glyph.index);
        into.positions.emplace_back(x, face.baseline);
        x += glyph.advance;
    }
    into.width = x;
    return !face.reach.Touches(into.glyphs);
}

TShapedLine TShapedLines::PlainLine(const TPlainGlyphs& glyphs) {
    QGlyphRun run;
    run.setRawFont(glyphs.face->face);
    run.setGlyphIndexes(QList<quint32>(glyphs.glyphs.begin(), glyphs.glyphs.end()));
    run.setPositions(QList<QPointF>(glyphs.positions.begin(), glyphs.positions.end()));
    TShapedLine line;
    line.runs = {run};
    line.baseline = glyphs.face->baseline;
    line.width = qRound(glyphs.width);
    return line;
}

bool TShapedLines::PlainGlyphsFor(const QString& text, const CellTextFont& font,
                                  TPlainGlyphs& into) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!IsPlainCharacter(c.unicode())) return false;
    TFontLines& lines = LinesOf(font);
    if (!lines.plain) lines.plain = MakePlainFace(font, lines.layout);
    if (!lines.plain->usable) return false;
    return PlainGlyphs(text, *lines.plain, into);
}

std::optional<TShapedLines::TPlainRun> TShapedLines::PlainRunOf(const QString& text,
                                                                const CellTextFont& font) {
    assert(std::this_thread::get_id() == owner_);
    if (!PlainGlyphsFor(text, font, plain_)) return std::nullopt;
    ++asked_;
    ++shaped_;
    ++shapedPlainly_;
    plainRun_.setRawFont(plain_.face->face);
    plainRun_.setRawData(plain_.glyphs.data(), plain_.positions.data(),
                         static_cast<int>(plain_.glyphs.size()));
    return TPlainRun{&plainRun_, plain_.face->baseline, qRound(plain_.width)};
}

TShapedLine TShapedLines::Of(const QString& text, const CellTextFont& font) {
    assert(std::this_thread::get_id() == owner_);
    ++asked_;
    return lines_.Of(Key{font.serial, text}, [&] {
        ++shaped_;
        // Most cell texts are plain words and figures in one face: their glyphs and
        // advances are the face's own, read without laying the line out.
        if (PlainGlyphsFor(text, font, reading_)) {
            ++shapedPlainly_;
            return PlainLine(reading_);
        }
        QTextLayout& layout = LinesOf(font).layout;
        layout.setText(text);
        TShapedLine line = Shape(layout);
        layout.setText(QString());  // the glyphs live on in the runs, not in the layout
        return line;
    });
}

int TShapedLines::Advance(const QString& text, const CellTextFont& font) {
    assert(std::this_thread::get_id() == owner_);
    return advances_.Of(Key{font.serial, text}, [&] {
        if (PlainGlyphsFor(text, font, reading_)) return qRound(reading_.width);
        return font.metrics.horizontalAdvance(text);
    });
}
