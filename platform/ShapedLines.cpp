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

QTextLayout& TShapedLines::LayoutFor(const CellTextFont& font) {
    std::shared_ptr<QTextLayout>& layout = layouts_[font.serial];
    if (!layout) {
        // A thread that meets ever new fonts keeps the layouts of a few.
        if (layouts_.size() > 64) {
            layouts_.clear();
            return LayoutFor(font);
        }
        layout = std::make_shared<QTextLayout>(QString(), font.font);
        layout->setTextOption(LineOption());
    }
    return *layout;
}

TShapedLines::TPlainFace& TShapedLines::PlainFaceFor(const CellTextFont& font) {
    std::shared_ptr<TPlainFace>& kept = plainFaces_[font.serial];
    if (kept) return *kept;
    if (plainFaces_.size() > 64) {
        plainFaces_.clear();
        return PlainFaceFor(font);
    }
    kept = std::make_shared<TPlainFace>();
    TPlainFace& face = *kept;
    if (!PlainlySpaced(font.font)) return face;
    // The face the layout draws a Latin letter in, which must be the font's own first face
    // (no other face stands in for it).
    QTextLayout& layout = LayoutFor(font);
    layout.setText(QStringLiteral("A"));
    const TShapedLine sample = Shape(layout);
    layout.setText(QString());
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
    if (!reach || !positioned) return face;
    reach->Add(*positioned);
    face.reach = std::move(*reach);
    face.face = drawn;
    face.baseline = sample.baseline;
    face.usable = true;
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

std::optional<TShapedLines::TPlainGlyphs> TShapedLines::PlainGlyphs(const QString& text,
                                                                    const CellTextFont& font) {
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text)
        if (!IsPlainCharacter(c.unicode())) return std::nullopt;
    TPlainFace& face = PlainFaceFor(font);
    if (!face.usable) return std::nullopt;
    // A character's glyph and advance are the face's alone: read once, kept for the next.
    TPlainGlyphs plain{face, {}, {}};
    plain.glyphs.reserve(text.size());
    plain.advances.reserve(text.size());
    for (const QChar c : text) {
        const TPlainFace::TGlyph& glyph = face.GlyphOf(c.unicode());
        if (glyph.index == 0) return std::nullopt;
        plain.glyphs.append(glyph.index);
        plain.advances.append(glyph.advance);
    }
    if (face.reach.Touches(plain.glyphs)) return std::nullopt;
    return plain;
}

std::optional<qreal> TShapedLines::PlainAdvance(const QString& text, const CellTextFont& font) {
    const std::optional<TPlainGlyphs> plain = PlainGlyphs(text, font);
    if (!plain) return std::nullopt;
    qreal x = 0;
    for (const qreal advance : plain->advances) x += advance;
    return x;
}

std::optional<TShapedLine> TShapedLines::PlainLine(const QString& text, const CellTextFont& font) {
    std::optional<TPlainGlyphs> plain = PlainGlyphs(text, font);
    if (!plain) return std::nullopt;
    const TPlainFace& face = plain->face;
    const QList<quint32>& glyphs = plain->glyphs;
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const qreal advance : plain->advances) {
        positions.append(QPointF(x, face.baseline));
        x += advance;
    }
    QGlyphRun run;
    run.setRawFont(face.face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    TShapedLine line;
    line.runs = {run};
    line.baseline = face.baseline;
    line.width = qRound(x);
    return line;
}

TShapedLine TShapedLines::Of(const QString& text, const CellTextFont& font) {
    assert(std::this_thread::get_id() == owner_);
    ++asked_;
    return lines_.Of(Key{font.serial, text}, [&] {
        ++shaped_;
        // Most cell texts are plain words and figures in one face: their glyphs and
        // advances are the face's own, read without laying the line out.
        if (std::optional<TShapedLine> plain = PlainLine(text, font)) {
            ++shapedPlainly_;
            return *plain;
        }
        QTextLayout& layout = LayoutFor(font);
        layout.setText(text);
        TShapedLine line = Shape(layout);
        layout.setText(QString());  // the glyphs live on in the runs, not in the layout
        return line;
    });
}

int TShapedLines::Advance(const QString& text, const CellTextFont& font) {
    assert(std::this_thread::get_id() == owner_);
    return advances_.Of(Key{font.serial, text}, [&] {
        if (const std::optional<qreal> plain = PlainAdvance(text, font)) return qRound(*plain);
        return font.metrics.horizontalAdvance(text);
    });
}
