#include "platform/CellTextDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

QStringList SplitCellLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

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

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const QFont& font, const QColor& color) {
    if (text.isEmpty() || rect.isEmpty()) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetrics fm(font);
    const int lineHeight = fm.height();
    const bool prefixes = (format & kFormatNoPrefix) == 0;
    int top = rect.top();
    for (const QString& raw : SplitCellLines(text)) {
        if (top > rect.bottom()) break;
        PrefixedLine line = prefixes ? ResolvePrefixes(raw) : PrefixedLine{raw, {}};
        line.text = UnexpandedTabs(std::move(line.text));
        const int width = fm.horizontalAdvance(line.text);
        int x = rect.left();
        if (format & kFormatCenter)
            x = rect.left() + (rect.width() - width) / 2;
        else if (format & kFormatRight)
            x = rect.left() + rect.width() - width;
        const int baseline = top + fm.ascent();
        painter.drawText(QPoint(x, baseline), line.text);
        for (int index : line.underlined) {
            const int from = x + fm.horizontalAdvance(line.text.left(index));
            const int w = fm.horizontalAdvance(line.text.mid(index, 1));
            painter.fillRect(
                QRect(from, baseline + fm.underlinePos(), w, std::max(1, fm.lineWidth())), color);
        }
        top += lineHeight;
    }
    painter.restore();
}
