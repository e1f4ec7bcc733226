#include "platform/CellTextDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <atomic>

#include "platform/LineBreaks.h"
#include "platform/ShapedLines.h"

QString UnexpandedTabs(QString line) { return line.replace(u'\t', u' '); }

PrefixedLine ResolvePrefixes(QStringView line) {
    PrefixedLine out;
    out.text.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != u'&') {
            out.text.append(line[i]);
            continue;
        }
        if (i + 1 >= line.size()) break;  // a prefix with nothing after it draws nothing
        ++i;
        if (line[i] != u'&') out.underlined.push_back(static_cast<int>(out.text.size()));
        out.text.append(line[i]);
    }
    return out;
}

namespace {

// True when the text is one line drawn as it stands: no line break, no tab, and no
// prefix mark where prefixes count.
bool IsPlainLine(const QString& text, bool prefixes) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == u'\t' || (prefixes && u == u'&')) return false;
    }
    return true;
}

// One line of a cell's text as it is drawn: prefix marks resolved where they count, tabs
// as spaces.
PrefixedLine LineAsDrawn(QStringView raw, bool prefixes) {
    PrefixedLine line = prefixes ? ResolvePrefixes(raw) : PrefixedLine{raw.toString(), {}};
    line.text = UnexpandedTabs(std::move(line.text));
    return line;
}

}  // namespace

std::vector<QString> DrawnLines(const QString& text, int format) {
    const bool prefixes = (format & kFormatNoPrefix) == 0;
    if (IsPlainLine(text, prefixes)) return {text};
    std::vector<QString> lines;
    for (QStringView raw : SplitLines(QStringView(text)))
        lines.push_back(LineAsDrawn(raw, prefixes).text);
    return lines;
}

namespace {

std::uint64_t NextFontSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

CellTextFont::CellTextFont(const QFont& f)
    : font(f),
      metrics(f),
      ascent(metrics.ascent()),
      lineHeight(metrics.height()),
      serial(NextFontSerial()) {}

namespace {

// Where the line of `width` pixels starts in the rectangle by the format's alignment.
int LineLeft(const QRect& rect, int format, int width) {
    if (format & kFormatCenter) return rect.left() + (rect.width() - width) / 2;
    if (format & kFormatRight) return rect.left() + rect.width() - width;
    return rect.left();
}

// Underlines the characters a prefix marks in the line drawn from `x`, measuring with
// `lines` when given.
void DrawUnderlines(QPainter& painter, const PrefixedLine& line, const CellTextFont& font,
                    const QColor& color, int x, int baseline, TShapedLines* lines = nullptr) {
    const QFontMetrics& fm = font.metrics;
    auto advance = [&](const QString& part) {
        return lines != nullptr ? lines->Advance(part, font) : fm.horizontalAdvance(part);
    };
    for (int index : line.underlined) {
        const int from = x + advance(line.text.left(index));
        const int w = advance(line.text.mid(index, 1));
        painter.fillRect(QRect(from, baseline + fm.underlinePos(), w, std::max(1, fm.lineWidth())),
                         color);
    }
}

// Draws one line with its baseline at `baseline`; the painter has the font and the pen.
void DrawLine(QPainter& painter, const QRect& rect, const PrefixedLine& line, int format,
              const CellTextFont& font, const QColor& color, int baseline) {
    // A left-aligned line needs no measuring: laying out a text is the dearest part of
    // drawing it.
    const bool aligned = (format & (kFormatCenter | kFormatRight)) != 0;
    const int x =
        aligned ? LineLeft(rect, format, font.metrics.horizontalAdvance(line.text)) : rect.left();
    painter.drawText(QPoint(x, baseline), line.text);
    DrawUnderlines(painter, line, font, color, x, baseline);
}

// The same from the line's glyphs as `lines` keeps them, when they draw what drawText
// draws; otherwise as above.
void DrawLine(QPainter& painter, const QRect& rect, const PrefixedLine& line, int format,
              const CellTextFont& font, const QColor& color, int baseline, TShapedLines* lines) {
    if (lines == nullptr || !ShapesAsDrawn(line.text)) {
        DrawLine(painter, rect, line, format, font, color, baseline);
        return;
    }
    if (line.text.isEmpty()) return;  // nothing drawn, nothing underlined
    if (const std::optional<TShapedLines::TPlainRun> plain = lines->PlainRunOf(line.text, font)) {
        const int x = LineLeft(rect, format, plain->width);
        painter.drawGlyphRun(QPointF(x, baseline - plain->baseline), *plain->run);
        DrawUnderlines(painter, line, font, color, x, baseline, lines);
        return;
    }
    const TShapedLine shaped = lines->Of(line.text, font);
    const int x = LineLeft(rect, format, shaped.width);
    const QPointF at(x, baseline - shaped.baseline);
    for (const QGlyphRun& run : shaped.runs) painter.drawGlyphRun(at, run);
    DrawUnderlines(painter, line, font, color, x, baseline, lines);
}

// True when glyph runs shaped from `font` alone draw on the painter what drawText draws
// after setFont(font): the painter takes the font as it is (nothing resolved from the
// device's font), sized in pixels (so the device's resolution does not change it), with
// no decoration (a glyph run draws those its own way), in the direction the lines are
// shaped in (the text's own) and without a transformation.
bool GlyphRunsDrawAsText(const QPainter& painter, const CellTextFont& font) {
    const QFont& f = font.font;
    return f.pixelSize() > 0 && !f.underline() && !f.overline() && !f.strikeOut() &&
           painter.font() == f && painter.layoutDirection() == Qt::LayoutDirectionAuto &&
           painter.deviceTransform().isIdentity();
}

// Draws the lines of a cell text on a painter already clipped to the cell, with the font
// and the pen of the text; `lines` only when glyph runs draw as drawText does.
void DrawLines(QPainter& painter, const QRect& rect, const QString& text, int format,
               const CellTextFont& font, const QColor& color, TShapedLines* lines) {
    const bool prefixes = (format & kFormatNoPrefix) == 0;
    if (IsPlainLine(text, prefixes)) {
        DrawLine(painter, rect, PrefixedLine{text, {}}, format, font, color,
                 rect.top() + font.ascent, lines);
        return;
    }
    int top = rect.top();
    for (QStringView raw : SplitLines(QStringView(text))) {
        if (top > rect.bottom()) break;
        DrawLine(painter, rect, LineAsDrawn(raw, prefixes), format, font, color, top + font.ascent,
                 lines);
        top += font.lineHeight;
    }
}

void DrawText(QPainter& painter, const QRect& rect, const QString& text, int format,
              const CellTextFont& font, const QColor& color, TShapedLines* lines) {
    if (text.isEmpty() || rect.isEmpty()) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font.font);
    painter.setPen(color);
    if (lines != nullptr && !GlyphRunsDrawAsText(painter, font)) lines = nullptr;
    DrawLines(painter, rect, text, format, font, color, lines);
    painter.restore();
}

}  // namespace

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const QFont& font, const QColor& color) {
    if (text.isEmpty() || rect.isEmpty()) return;
    DrawCellText(painter, rect, text, format, CellTextFont(font), color);
}

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const CellTextFont& font, const QColor& color) {
    DrawText(painter, rect, text, format, font, color, nullptr);
}

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const CellTextFont& font, const QColor& color, TShapedLines& lines) {
    DrawText(painter, rect, text, format, font, color, &lines);
}

TCellTextPainter::TCellTextPainter(QPainter& painter, TShapedLines* lines)
    : painter_(painter), lines_(lines) {
    painter_.save();
    // A clip of one rectangle or none, without a transformation, is met by each cell's own
    // rectangle cut to it; any other clip is intersected cell by cell.
    clipped_ = painter_.hasClipping();
    const QRegion region = clipped_ ? painter_.clipRegion() : QRegion();
    rectangular_ = painter_.worldTransform().isIdentity() && region.rectCount() <= 1;
    outer_ = region.boundingRect();
}

TCellTextPainter::~TCellTextPainter() { painter_.restore(); }

void TCellTextPainter::Draw(const QRect& rect, const QString& text, int format,
                            const CellTextFont& font, const QColor& color) {
    if (text.isEmpty() || rect.isEmpty()) return;
    if (!rectangular_) {
        DrawText(painter_, rect, text, format, font, color, lines_);
        return;
    }
    const QRect clip = clipped_ ? rect & outer_ : rect;
    if (clip.isEmpty()) return;  // nothing of the cell shows
    painter_.setClipRect(clip, Qt::ReplaceClip);
    if (font.serial != fontSerial_) {
        painter_.setFont(font.font);
        fontSerial_ = font.serial;
        glyphRuns_ = lines_ != nullptr && GlyphRunsDrawAsText(painter_, font);
    }
    if (color != color_) {
        painter_.setPen(color);
        color_ = color;
    }
    DrawLines(painter_, rect, text, format, font, color, glyphRuns_ ? lines_ : nullptr);
}
