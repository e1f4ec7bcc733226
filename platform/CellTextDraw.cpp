#include "platform/CellTextDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include "platform/LineBreaks.h"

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

CellTextFont::CellTextFont(const QFont& f)
    : font(f), metrics(f), ascent(metrics.ascent()), lineHeight(metrics.height()) {}

namespace {

// Draws one line with its baseline at `baseline`; the painter has the font and the pen.
void DrawLine(QPainter& painter, const QRect& rect, const PrefixedLine& line, int format,
              const CellTextFont& font, const QColor& color, int baseline) {
    const QFontMetrics& fm = font.metrics;
    int x = rect.left();
    // A left-aligned line without underlined characters needs no measuring: laying out a
    // text is the dearest part of drawing it.
    const bool aligned = (format & (kFormatCenter | kFormatRight)) != 0;
    if (aligned) {
        const int width = fm.horizontalAdvance(line.text);
        if (format & kFormatCenter)
            x = rect.left() + (rect.width() - width) / 2;
        else
            x = rect.left() + rect.width() - width;
    }
    painter.drawText(QPoint(x, baseline), line.text);
    for (int index : line.underlined) {
        const int from = x + fm.horizontalAdvance(line.text.left(index));
        const int w = fm.horizontalAdvance(line.text.mid(index, 1));
        painter.fillRect(QRect(from, baseline + fm.underlinePos(), w, std::max(1, fm.lineWidth())),
                         color);
    }
}

}  // namespace

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const QFont& font, const QColor& color) {
    if (text.isEmpty() || rect.isEmpty()) return;
    DrawCellText(painter, rect, text, format, CellTextFont(font), color);
}

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const CellTextFont& font, const QColor& color) {
    if (text.isEmpty() || rect.isEmpty()) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font.font);
    painter.setPen(color);
    const bool prefixes = (format & kFormatNoPrefix) == 0;
    if (IsPlainLine(text, prefixes)) {
        DrawLine(painter, rect, PrefixedLine{text, {}}, format, font, color,
                 rect.top() + font.ascent);
        painter.restore();
        return;
    }
    int top = rect.top();
    for (QStringView raw : SplitLines(QStringView(text))) {
        if (top > rect.bottom()) break;
        DrawLine(painter, rect, LineAsDrawn(raw, prefixes), format, font, color, top + font.ascent);
        top += font.lineHeight;
    }
    painter.restore();
}
