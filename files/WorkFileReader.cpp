#include "files/WorkFileReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <climits>
#include <memory>
#include <vector>

#include "files/ColorText.h"
#include "files/Common.h"
#include "files/InputFile.h"
#include "files/IntegerText.h"
#include "model/Limits.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

namespace {

// Control characters that XML does not allow are written unchanged by the writer (a CSV
// import can bring them into a cell). Before parsing they become references to these
// private-use characters, and after parsing they become themselves again, so such a
// table opens instead of failing.
constexpr char16_t kControlStandIn = 0xF700;

bool IsXmlIllegalControl(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

bool IsShiftJisName(const QString& name) {
    static const QStringList aliases = {
        QStringLiteral("shift_jis"),   QStringLiteral("shift-jis"),  QStringLiteral("sjis"),
        QStringLiteral("x-sjis"),      QStringLiteral("ms_kanji"),   QStringLiteral("csshiftjis"),
        QStringLiteral("windows-31j"), QStringLiteral("cp932"),      QStringLiteral("ms932"),
        QStringLiteral("x-ms-cp932"),  QStringLiteral("windows-932")};
    return aliases.contains(name.toLower());
}

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

QString FromXml(const xmlChar* text) {
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(text));
    for (QChar& c : s)
        if (c.unicode() >= kControlStandIn && c.unicode() < kControlStandIn + 0x20)
            c = QChar(static_cast<char16_t>(c.unicode() - kControlStandIn));
    return s;
}

[[noreturn]] void ThrowNotSimpleText() {
    throw TabulonError(QStringLiteral("要素は単純テキストノードを含んでいません"));
}

// The child nodes as the program sees them: text made only of white space is dropped.
std::vector<xmlNode*> ChildNodes(xmlNode* node) {
    std::vector<xmlNode*> out;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) continue;
        out.push_back(child);
    }
    return out;
}

// The first child element of that name; when there is none, an empty one is appended, so
// the lookup never fails for want of the element.
xmlNode* FirstChildElement(xmlNode* parent, const char* name) {
    for (xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE &&
            xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return child;
    return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
}

// The attributes of one element, gathered in one pass; a missing attribute reads as empty.
class Attributes {
  public:
    explicit Attributes(xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE) return;
        for (xmlAttr* attr = node->properties; attr; attr = attr->next) {
            const xmlNode* value = attr->children;
            if (value && value->type == XML_TEXT_NODE && !value->next) {
                // The usual case: one text child, read in place.
                values_.push_back(
                    {attr->name,
                     QByteArray::fromRawData(reinterpret_cast<const char*>(value->content),
                                             static_cast<qsizetype>(xmlStrlen(value->content)))});
            } else {
                xmlChar* joined = xmlNodeListGetString(node->doc, attr->children, 1);
                values_.push_back({attr->name, QByteArray(reinterpret_cast<const char*>(joined))});
                xmlFree(joined);
            }
        }
    }
    QByteArray Get(const char* name) const {
        for (const auto& [n, v] : values_)
            if (xmlStrcmp(n, reinterpret_cast<const xmlChar*>(name)) == 0) return v;
        return {};
    }

  private:
    std::vector<std::pair<const xmlChar*, QByteArray>> values_;
};

QString FromUtf8Value(const QByteArray& value) {
    return FromXml(reinterpret_cast<const xmlChar*>(value.isNull() ? "" : value.constData()));
}

// Values that repeat across a table (font names, colours) are converted once.
struct ValueCache {
    QHash<QByteArray, QString> fontNames;
    QHash<QByteArray, TColor> colors;

    QString FontName(const QByteArray& value) {
        if (value.isEmpty()) return {};
        auto it = fontNames.constFind(value);
        if (it == fontNames.constEnd())
            it =
                fontNames.insert(QByteArray(value.constData(), value.size()), FromUtf8Value(value));
        return *it;
    }
    TColor Color(const QByteArray& value, TColor fallback) {
        if (value.isEmpty()) return fallback;
        auto it = colors.constFind(value);
        if (it != colors.constEnd()) return *it;
        const TColor color = StringToColor(FromUtf8Value(value));  // throws for a bad text
        colors.insert(QByteArray(value.constData(), value.size()), color);
        return color;
    }
};

// The text of a node that is nothing but text: empty without children, the text of a
// lone text child, and a failure for anything else.
QString SimpleText(xmlNode* node) {
    if (node->type == XML_TEXT_NODE) return FromXml(node->content);
    if (node->type != XML_ELEMENT_NODE) ThrowNotSimpleText();
    const xmlNode* text = nullptr;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) continue;
        if (text || child->type != XML_TEXT_NODE) ThrowNotSimpleText();
        text = child;
    }
    return text ? FromXml(text->content) : QString();
}

int SizeValue(const QByteArray& value, int fallback) {
    if (value.isEmpty()) return fallback;
    const int size = ParseIntegerText(FromUtf8Value(value)).value_or(fallback);
    Limits::CheckCellSize(size);
    return size;
}

std::int32_t IntegerValue(const QByteArray& value, std::int32_t fallback) {
    if (value.isEmpty()) return fallback;
    const QString text = FromUtf8Value(value);
    if (const auto number = ParseIntegerText(text)) return *number;
    throw TabulonError(NotAnIntegerMessage(text));
}

bool YesValue(const QByteArray& value) { return YesNoToBool(QString::fromUtf8(value)); }

// The parse error as the user sees it: the parser's reason, the line number and the
// first 40 characters of the faulty line (of the document as the parser read it).
[[noreturn]] void ThrowParseError(const QString& documentText) {
    const xmlError* error = xmlGetLastError();
    QString reason = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                             : QStringLiteral("XML document is not well-formed");
    const int line = error ? error->line : 0;
    QString lineText;
    if (line >= 1) {
        qsizetype start = 0;
        for (int i = 1; i < line && start >= 0; ++i) {
            start = documentText.indexOf(u'\n', start);
            if (start >= 0) ++start;
        }
        if (start >= 0) {
            const qsizetype end = documentText.indexOf(u'\n', start);
            lineText = documentText.mid(start, (end < 0 ? documentText.size() : end) - start);
            if (lineText.endsWith(u'\r')) lineText.chop(1);
        }
    }
    throw TabulonError(reason + u'\n' + QStringLiteral("行: ") + QString::number(line) + u'\n' +
                       lineText.left(40));
}

// The declared encoding of the XML declaration at the very start, or an empty text.
QString DeclaredEncoding(const QByteArray& bytes) {
    const QString head = QString::fromLatin1(bytes.left(256));
    static const QRegularExpression decl(
        QStringLiteral("^<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch m = decl.match(head);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Control characters XML does not allow become references to stand-ins (see above).
QByteArray ForParser(const QString& text) {
    QString out;
    bool any = false;
    for (QChar c : text)
        if (IsXmlIllegalControl(c.unicode())) any = true;
    if (!any) return text.toUtf8();
    out.reserve(text.size() + 64);
    for (QChar c : text) {
        if (IsXmlIllegalControl(c.unicode()))
            out += QStringLiteral("&#x%1;").arg(kControlStandIn + c.unicode(), 0, 16);
        else
            out += c;
    }
    return out.toUtf8();
}

DocPtr Parse(const QByteArray& bytes) {
    // COMPACT keeps short texts inside their nodes: a large table parses with far less memory.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_COMPACT;
    xmlResetLastError();
    if (IsShiftJisName(DeclaredEncoding(bytes))) {
        // Decoded here as code page 932 (the parser's own Shift_JIS table differs in the
        // backslash and the tilde), then handed over as UTF-8.
        DocPtr doc;
        {
            const QByteArray utf8 = ForParser(Cp932::Decode(bytes));
            if (utf8.size() > INT_MAX) Limits::CheckFileSize(QString(), utf8.size());
            doc.reset(xmlReadMemory(utf8.constData(), static_cast<int>(utf8.size()), nullptr,
                                    "UTF-8", options));
        }
        if (!doc) ThrowParseError(Cp932::Decode(bytes));
        return doc;
    }
    if (bytes.size() > INT_MAX) Limits::CheckFileSize(QString(), bytes.size());
    DocPtr doc(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                             options));
    if (!doc) ThrowParseError(QString::fromUtf8(bytes));
    return doc;
}

}  // namespace

void ReadWorkFileBytes(const QByteArray& bytes, TTable& table) {
    DocPtr doc = Parse(bytes);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) throw TabulonError(QStringLiteral("作業ファイルに要素がありません"));

    xmlNode* title = FirstChildElement(root, "Title");
    xmlNode* gridNode = FirstChildElement(root, "Grid");
    table.Title = ConvertSpecialChars(SimpleText(title), false);

    TGridShape& grid = table.Grid;
    const auto columnCount = static_cast<std::int64_t>(ChildNodes(gridNode).size());
    Limits::CheckShape(columnCount, 1);
    grid.SetColCount(static_cast<int>(columnCount));
    xmlNode* firstCol = FirstChildElement(gridNode, "Col");
    const auto rowCount = static_cast<std::int64_t>(ChildNodes(firstCol).size());
    Limits::CheckShape(grid.ColCount(), rowCount);
    grid.SetRowCount(static_cast<int>(rowCount));
    table.CellInfo.Resize(grid.ColCount(), grid.RowCount());

    ValueCache cache;
    const std::vector<xmlNode*> columns = ChildNodes(gridNode);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int col = static_cast<int>(i);
        grid.SetColWidth(
            col, SizeValue(Attributes(columns[i]).Get("width"), TGridShape::kDefaultColWidth));
        const std::vector<xmlNode*> cells = ChildNodes(columns[i]);
        for (size_t j = 0; j < cells.size(); ++j) {
            const int row = static_cast<int>(j);
            xmlNode* node = cells[j];
            const Attributes a(node);
            grid.SetRowHeight(row, SizeValue(a.Get("height"), TGridShape::kDefaultRowHeight));
            TCellInfo& cell = table.CellInfo[col][row];
            cell.Text = ConvertSpecialChars(SimpleText(node), false);
            cell.FontName = cache.FontName(a.Get("fontname"));
            cell.FontSize = IntegerValue(a.Get("fontsize"), 9);
            cell.FontColor = cache.Color(a.Get("fontcolor"), 0);
            cell.BackColor = cache.Color(a.Get("backcolor"), 0xFFFFFF);
            cell.WFormat = IntegerValue(a.Get("wformat"), 0);
            cell.Bold = YesValue(a.Get("f_bold"));
            cell.Italic = YesValue(a.Get("f_italic"));
            cell.Underline = YesValue(a.Get("f_underline"));
        }
    }
}

void ReadWorkFile(const QString& path, TTable& table) {
    ReadWorkFileBytes(ReadInputFile(path, path), table);
}
