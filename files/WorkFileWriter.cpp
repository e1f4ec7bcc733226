#include "files/WorkFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "files/ColorText.h"
#include "files/Common.h"
#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

namespace {

// A character XML refuses (a control character) or would change on reading (a CR, which
// it reads as LF) is written as a character reference. The reader takes such a reference
// back as the character itself.
bool NeedsReference(QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; }

void AppendReference(QString& out, QChar c) {
    out += u"&#x";
    out += QString::number(c.unicode(), 16).toUpper();
    out += u';';
}

// A title or cell text: the escape codes first (they take CR LF and tabs), then the
// references for what is left.
QString XmlText(const QString& text) {
    QString escaped = ConvertSpecialChars(text, true);
    if (std::none_of(escaped.cbegin(), escaped.cend(), NeedsReference)) return escaped;
    QString out;
    out.reserve(escaped.size() + 8);
    for (QChar c : escaped) {
        if (NeedsReference(c))
            AppendReference(out, c);
        else
            out += c;
    }
    return out;
}

// Font names are not escaped by the escape codes; the standard XML references keep a
// name holding "&", "<" or a double quote from breaking the line, and keep tabs and line
// breaks, which a reader would otherwise turn into spaces.
QString XmlAttributeText(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'"')
            out += u"&quot;";
        else if (c == u'\t')
            out += u"&#9;";
        else if (c == u'\n')
            out += u"&#10;";
        else if (c == u'\r')
            out += u"&#13;";
        else if (NeedsReference(c))
            AppendReference(out, c);
        else
            out += c;
    }
    return out;
}

// More bytes than the file can take, so the buffer never moves while it is filled (which
// would hold the old and the new copy at once). Pages of it never written are never used.
qsizetype SizeBound(const TTable& table) {
    constexpr qsizetype kLongestReference = 10;  // "&#x10FFFF;"
    qsizetype size = 512 + kLongestReference * table.Title.size();
    for (int c = 0; c < table.CellInfo.ColCount(); ++c) {
        size += 64;
        for (const TCellInfo& cell : table.CellInfo[c])
            size += 320 + kLongestReference * (cell.Text.size() + cell.FontName.size());
    }
    return size;
}

void AppendLine(QByteArray& out, QStringView line) {
    Cp932::AppendWithCharacterReferences(line, out);
    out += "\r\n";
}

// The markup between the texts is ASCII, which the code page keeps as it is: it is
// appended as bytes, and only the texts are encoded. That gives the bytes of encoding each
// line whole, as no character is made of two units on both sides of the markup.
void AppendAscii(QByteArray& out, const char* text) { out.append(text, std::strlen(text)); }

void AppendNumber(QByteArray& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// Font names repeat from cell to cell: the last one's bytes are kept.
struct FontNameBytes {
    QString name;
    QByteArray bytes;
    bool set = false;
};

const QByteArray& FontBytes(FontNameBytes& last, const QString& name) {
    if (!last.set || last.name != name) {
        last.name = name;
        last.bytes = Cp932::EncodeWithCharacterReferences(XmlAttributeText(name));
        last.set = true;
    }
    return last.bytes;
}

}  // namespace

QByteArray WorkFileBytes(const TTable& table, const TProgress& progress) {
    const TGridShape& grid = table.Grid;
    QByteArray out;
    out.reserve(SizeBound(table));
    AppendLine(out, u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");
    AppendLine(out, u"<Root>");
    AppendLine(out, u"   <Version>0.7</Version>");
    AppendLine(out,
               QStringLiteral("   <Title>") + XmlText(table.Title) + QStringLiteral("</Title>"));
    AppendLine(out, u"   <Grid>");
    FontNameBytes font;
    const std::int64_t cells = std::int64_t{grid.ColCount()} * grid.RowCount();
    for (int c = 0; c < grid.ColCount(); ++c) {
        AppendAscii(out, "      <Col width=\"");
        AppendNumber(out, grid.ColWidth(c));
        AppendAscii(out, "\">\r\n");
        for (int r = 0; r < grid.RowCount(); ++r) {
            if (progress && r % 4096 == 0) progress(std::int64_t{c} * grid.RowCount() + r, cells);
            const TCellInfo& cell = table.CellInfo[c][r];
            AppendAscii(out, "         <Row height=\"");
            AppendNumber(out, grid.RowHeight(r));
            AppendAscii(out, cell.Bold ? "\" f_bold=\"yes" : "\" f_bold=\"no");
            AppendAscii(out, cell.Italic ? "\" f_italic=\"yes" : "\" f_italic=\"no");
            AppendAscii(out, cell.Underline ? "\" f_underline=\"yes" : "\" f_underline=\"no");
            AppendAscii(out, "\" wformat=\"");
            AppendNumber(out, cell.WFormat);
            AppendAscii(out, "\" fontsize=\"");
            AppendNumber(out, cell.FontSize);
            AppendAscii(out, "\" fontname=\"");
            out += FontBytes(font, cell.FontName);
            AppendAscii(out, "\" fontcolor=\"");
            AppendColorText(cell.FontColor, out);
            AppendAscii(out, "\" backcolor=\"");
            AppendColorText(cell.BackColor, out);
            AppendAscii(out, "\">");
            if (!cell.Text.isEmpty()) Cp932::AppendWithCharacterReferences(XmlText(cell.Text), out);
            AppendAscii(out, "</Row>\r\n");
        }
        AppendLine(out, u"      </Col>");
    }
    AppendLine(out, u"   </Grid>");
    AppendLine(out, u"</Root>");
    return out;
}

void WriteWorkFile(const TTable& table, const QString& path, const TProgress& progress) {
    const QByteArray bytes = WorkFileBytes(table, progress);
    // Every cell is made; while the bytes go to the disk the caller may still stop.
    const std::int64_t cells = std::int64_t{table.Grid.ColCount()} * table.Grid.RowCount();
    WriteDocumentFile(path, bytes, [&](std::int64_t, std::int64_t) {
        ReportProgress(progress, cells, cells);
    });
}
