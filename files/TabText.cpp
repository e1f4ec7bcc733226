#include "files/TabText.h"

#include <QColor>
#include <QCoreApplication>
#include <QStringView>
#include <algorithm>
#include <cstdint>

#include "files/FieldQuoting.h"
#include "model/Limits.h"
#include "platform/LineBreaks.h"
#include "platform/SystemColors.h"

namespace {

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

bool EndsField(QChar c) { return c == u'\t' || IsLineBreak(c); }

// Moves past the line break at i: CR LF, a lone CR or an LF.
qsizetype SkipLineBreak(QStringView text, qsizetype i) { return i + LineBreakAt(text, i); }

qsizetype FieldEnd(QStringView text, qsizetype i) {
    while (i < text.size() && !EndsField(text[i])) ++i;
    return i;
}

// Reads the quoted field whose opening quote is at `open`. A field is quoted only when its
// closing quote (the first quote that is not one of a pair) is followed by a tab, a line
// break or the end of the text; then stores its text (line breaks as CR LF, pairs of quotes
// as one) and returns where the field ends. Returns -1 otherwise: the field is then literal,
// as a cell typed `"Hi" he said` is copied.
//
// Reading stays linear: a search stops at the first lone quote after its opening one, or
// runs to the end of the text when there is none. A later field that opens on a quote
// before that point opens on a run of quotes that the earlier search found paired, so its
// own search ends with that run or goes on past where the earlier one stopped.
qsizetype ReadQuotedField(QStringView text, qsizetype open, QString& field) {
    const qsizetype n = text.size();
    qsizetype i = open + 1;
    qsizetype plain = i;  // start of the ordinary characters not yet copied
    while (i < n) {
        const QChar c = text[i];
        if (c != u'"' && !IsLineBreak(c)) {
            ++i;
            continue;
        }
        field += text.sliced(plain, i - plain);
        if (c == u'"') {
            if (i + 1 < n && text[i + 1] == u'"') {
                field += u'"';
                i += 2;
            } else {
                if (i + 1 < n && !EndsField(text[i + 1])) return -1;
                return i + 1;
            }
        } else {
            field += u"\r\n";
            i = SkipLineBreak(text, i);
        }
        plain = i;
    }
    return -1;
}

// The CSS string form of a font name: quoted, with quotes, backslashes and control
// characters escaped so that no name can end the declaration early.
void AppendCssString(QString& out, const QString& value) {
    out += u'\'';
    for (const QChar c : value) {
        if (c == u'\'' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += u'\\';
            out += QString::number(c.unicode(), 16);
            out += u' ';
        } else {
            out += c;
        }
    }
    out += u'\'';
}

// Escapes the characters that HTML gives a meaning in text and in attribute values.
// With `lineBreaks`, CR LF, a lone CR and an LF each become <br>.
void AppendHtmlEscaped(QString& out, QStringView text, bool lineBreaks) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'"')
            out += u"&quot;";
        else if (lineBreaks && IsLineBreak(c)) {
            out += u"<br>";
            i = SkipLineBreak(text, i) - 1;
        } else
            out += c;
    }
}

QStringView AlignName(std::int32_t wformat) {
    switch (wformat) {
        case 0:
            return u"left";
        case 1:
            return u"center";
        case 2:
            return u"right";
        default:
            return {};
    }
}

// The nearest of the seven sizes of the font tag (8, 10, 12, 14, 18, 24 and 36 points).
int FontTagSize(std::int32_t points) {
    static const std::int32_t upTo[] = {8, 10, 12, 15, 20, 29};
    int size = 1;
    for (const std::int32_t limit : upTo)
        if (points > limit) ++size;
    return size;
}

QString CellStyle(const TCellInfo& cell) {
    QString style = QStringLiteral("font-family:");
    AppendCssString(style, cell.FontName.isEmpty() ? DefaultFontName() : cell.FontName);
    style += u";font-size:";
    style += QString::number(cell.FontSize);
    style += u"pt;color:";
    style += ResolveColor(cell.FontColor).name();
    style += u";background-color:";
    style += ResolveColor(cell.BackColor).name();
    if (const QStringView align = AlignName(cell.WFormat); !align.isEmpty()) {
        style += u";text-align:";
        style += align;
    }
    if (cell.Bold) style += u";font-weight:bold";
    if (cell.Italic) style += u";font-style:italic";
    if (cell.Underline) style += u";text-decoration:underline";
    return style;
}

}  // namespace

QString ToTabText(const TTextRows& rows) {
    qsizetype size = 0;
    for (const auto& row : rows) {
        size += 2 + static_cast<qsizetype>(row.size());
        for (const QString& field : row) size += field.size();
    }
    QString out;
    out.reserve(size);
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += u'\t';
            kTabTextQuoting.Append(row[c], out);
        }
        out += u"\r\n";
    }
    return out;
}

TTextRows ParseTabText(const QString& source, const TProgress& progress) {
    const QStringView text(source);
    const qsizetype n = text.size();
    TTextRows rows;
    if (n == 0) return rows;
    std::vector<QString> row;
    // The block is checked against the table limits as it is cut (its rows made as wide as
    // the widest), so a huge text is refused before it fills memory with fields.
    const QString refusal = QCoreApplication::translate("TabText", "貼り付け出来ません");
    std::int64_t width = 0;
    qsizetype i = 0;
    for (;;) {
        QString field;
        qsizetype end = -1;
        if (i < n && text[i] == u'"') end = ReadQuotedField(text, i, field);
        if (end < 0) {
            // Unquoted, or a quote that closes nothing or is followed by more text: literal
            // up to the next tab or break.
            field.clear();
            end = FieldEnd(text, i);
            field = text.sliced(i, end - i).toString();
        }
        row.push_back(std::move(field));
        width = std::max(width, static_cast<std::int64_t>(row.size()));
        Limits::CheckAppend(refusal, width, static_cast<std::int64_t>(rows.size()) + 1);
        i = end;
        if (i < n && text[i] == u'\t') {
            ++i;
            continue;
        }
        rows.push_back(std::move(row));
        if (progress && rows.size() % 4096 == 0) progress(i, n);
        row.clear();
        if (i >= n) break;
        i = SkipLineBreak(text, i);
        if (i >= n) break;  // a final line break does not begin another row
    }
    return rows;
}

QString ToHtmlTable(const std::vector<std::vector<TCellInfo>>& cells) {
    QString out = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
    for (const auto& row : cells) {
        out += u"<tr>";
        for (const TCellInfo& cell : row) {
            const QString back = ResolveColor(cell.BackColor).name();
            out += u"<td style=\"";
            AppendHtmlEscaped(out, CellStyle(cell), false);
            out += u";white-space:pre-wrap\" bgcolor=\"";
            out += back;
            out += u'"';
            if (const QStringView align = AlignName(cell.WFormat); !align.isEmpty()) {
                out += u" align=\"";
                out += align;
                out += u'"';
            }
            // Spreadsheets take the look from old-style tags, not from CSS; the font tag
            // repeats the exact size in CSS, since its own sizes come in seven steps only.
            out += u"><font face=\"";
            AppendHtmlEscaped(out, cell.FontName.isEmpty() ? DefaultFontName() : cell.FontName,
                              false);
            out += u"\" size=\"";
            out += QString::number(FontTagSize(cell.FontSize));
            out += u"\" color=\"";
            out += ResolveColor(cell.FontColor).name();
            out += u"\" style=\"font-size:";
            out += QString::number(cell.FontSize);
            out += u"pt\">";
            if (cell.Bold) out += u"<b>";
            if (cell.Italic) out += u"<i>";
            if (cell.Underline) out += u"<u>";
            AppendHtmlEscaped(out, cell.Text, true);
            if (cell.Underline) out += u"</u>";
            if (cell.Italic) out += u"</i>";
            if (cell.Bold) out += u"</b>";
            out += u"</font></td>";
        }
        out += u"</tr>";
    }
    out += u"</table></body></html>";
    return out;
}
