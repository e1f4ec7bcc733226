#include "files/HtmlTableReader.h"

#include <QCoreApplication>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

#include "model/Limits.h"
#include "platform/Errors.h"

namespace {

// The widest and tallest spans HTML itself allows; larger values count as these.
constexpr int kMaxColSpan = 1000;
constexpr int kMaxRowSpan = 65534;

constexpr int kMinFontSize = 5;
constexpr int kMaxFontSize = 25;

QString FromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString TagOf(const xmlNode* node) { return FromXml(node->name).toLower(); }

bool IsElement(const xmlNode* node) { return node->type == XML_ELEMENT_NODE; }

// An attribute's value; empty when it is missing.
QString Attribute(const xmlNode* node, const char* name) {
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (xmlStrcasecmp(attr->name, reinterpret_cast<const xmlChar*>(name)) != 0) continue;
        QString value;
        for (const xmlNode* part = attr->children; part; part = part->next)
            if (part->type == XML_TEXT_NODE) value += FromXml(part->content);
        return value;
    }
    return QString();
}

// ---- values ----

enum class WhiteSpace { Collapse, KeepLines, Keep };

// What the cascade has given an element so far: the cell's fields and how its text flows.
struct TLook {
    TCellInfo Cell = DefaultCell();
    WhiteSpace Space = WhiteSpace::Collapse;
    bool operator==(const TLook&) const = default;
};

TColor FromRgb(int r, int g, int b) {
    return static_cast<TColor>(static_cast<std::uint32_t>(r) |
                               (static_cast<std::uint32_t>(g) << 8) |
                               (static_cast<std::uint32_t>(b) << 16));
}

// A CSS or HTML colour: #rgb, #rrggbb, rrggbb (as old HTML allowed), a colour name,
// rgb()/rgba(); nothing for transparent and anything else.
std::optional<TColor> ParseColor(QString value) {
    value = value.trimmed().toLower();
    if (value.startsWith(u"rgb")) {
        const qsizetype open = value.indexOf(u'('), close = value.lastIndexOf(u')');
        if (open < 0 || close < open) return std::nullopt;
        QString inner = value.mid(open + 1, close - open - 1);
        inner.replace(u'/', u' ').replace(u',', u' ');
        const QStringList parts = inner.simplified().split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 3) return std::nullopt;
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            QString part = parts[i];
            const bool percent = part.endsWith(u'%');
            if (percent) part.chop(1);
            bool ok = false;
            double v = part.toDouble(&ok);
            if (!ok || !std::isfinite(v)) return std::nullopt;
            if (percent) v = v * 255.0 / 100.0;
            rgb[i] = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
        }
        if (parts.size() >= 4) {
            QString alpha = parts[3];
            const bool percent = alpha.endsWith(u'%');
            if (percent) alpha.chop(1);
            bool ok = false;
            const double a = alpha.toDouble(&ok);
            if (ok && a <= 0.0) return std::nullopt;  // fully transparent: no colour
        }
        return FromRgb(rgb[0], rgb[1], rgb[2]);
    }
    if (value.size() == 6 && !value.startsWith(u'#')) {
        bool hex = false;
        value.toUInt(&hex, 16);
        if (hex) value.prepend(u'#');
    }
    if (value.isEmpty() || value == u"transparent") return std::nullopt;
    const QColor color = QColor::fromString(value);
    if (!color.isValid() || color.alpha() == 0) return std::nullopt;
    return FromRgb(color.red(), color.green(), color.blue());
}

int ClampFontSize(double points) {
    if (!std::isfinite(points)) return kMinFontSize;
    return static_cast<int>(
        std::lround(std::clamp(points, double{kMinFontSize}, double{kMaxFontSize})));
}

// A CSS font size in points: pt, px, pc, in, cm, mm, em and % (of the size so far) and the
// keywords; nothing for anything else.
std::optional<int> ParseCssFontSize(QString value, int current) {
    value = value.trimmed().toLower();
    // The keywords stand for the seven steps of the font tag, as the spreadsheets that
    // write them mean them (LibreOffice states its 10 pt default as x-small).
    static const std::pair<const char16_t*, double> keywords[] = {
        {u"xx-small", 8.0}, {u"x-small", 10.0}, {u"small", 12.0},   {u"medium", 14.0},
        {u"large", 18.0},   {u"x-large", 24.0}, {u"xx-large", 36.0}};
    for (const auto& [name, points] : keywords)
        if (value == QStringView(name)) return ClampFontSize(points);
    static const std::pair<const char16_t*, double> units[] = {
        {u"pt", 1.0},         {u"px", 0.75},        {u"pc", 12.0}, {u"in", 72.0},
        {u"cm", 72.0 / 2.54}, {u"mm", 72.0 / 25.4}, {u"em", 0.0},  {u"%", 0.0}};
    for (const auto& [unit, scale] : units) {
        const QStringView u(unit);
        if (!value.endsWith(u)) continue;
        bool ok = false;
        const double number = QStringView(value).chopped(u.size()).trimmed().toDouble(&ok);
        if (!ok || number <= 0) return std::nullopt;
        if (u == u"em") return ClampFontSize(number * current);
        if (u == u"%") return ClampFontSize(number * current / 100.0);
        return ClampFontSize(number * scale);
    }
    return std::nullopt;
}

// <font size>: 1 to 7, or relative to 3 with a sign.
std::optional<int> ParseFontTagSize(const QString& value) {
    static const double points[] = {8, 10, 12, 14, 18, 24, 36};
    QString v = value.trimmed();
    int base = 0;
    if (v.startsWith(u'+') || v.startsWith(u'-')) base = 3;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) return std::nullopt;
    const int index = std::clamp(base + n, 1, 7) - 1;
    return ClampFontSize(points[index]);
}

// A CSS string's escapes: a backslash before hexadecimal digits (and one space after them)
// stands for that character, before anything else for the character itself.
int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

QString CssUnescape(QStringView text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        qsizetype j = i + 1;
        char32_t code = 0;
        for (; j < text.size() && j < i + 7 && HexDigit(text[j]) >= 0; ++j)
            code = code * 16 + static_cast<char32_t>(HexDigit(text[j]));
        if (j == i + 1) {
            out += text[j];
            i = j;
            continue;
        }
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        out += QString::fromUcs4(&code, 1);
        if (j < text.size() && text[j] == u' ') ++j;
        i = j - 1;
    }
    return out;
}

// The first family of a list that names a face, unquoted; generic families name none.
std::optional<QString> ParseFontFamily(const QString& value) {
    static const char16_t* const generic[] = {u"serif",   u"sans-serif", u"monospace",
                                              u"cursive", u"fantasy",    u"system-ui",
                                              u"inherit", u"initial",    u"unset"};
    for (QString family : value.split(u',')) {
        family = family.trimmed();
        if (family.size() >= 2 && (family.front() == u'"' || family.front() == u'\'') &&
            family.back() == family.front())
            family = CssUnescape(QStringView(family).sliced(1, family.size() - 2)).trimmed();
        if (family.isEmpty()) continue;
        bool isGeneric = false;
        for (const char16_t* name : generic)
            if (family.compare(QStringView(name), Qt::CaseInsensitive) == 0) isGeneric = true;
        if (!isGeneric) return family;
    }
    return std::nullopt;
}

std::optional<int> ParseAlignment(QString value) {
    value = value.trimmed().toLower();
    if (value == u"left" || value == u"start" || value == u"-webkit-left") return 0;
    if (value == u"center" || value == u"middle" || value == u"-webkit-center") return 1;
    if (value == u"right" || value == u"end" || value == u"-webkit-right") return 2;
    return std::nullopt;
}

// ---- CSS ----

// `property: value; ...` as in a style attribute or a rule's block; a semicolon inside
// quotes or brackets does not end a declaration. `onDeclaration(property, value)` for each,
// in order: the property in lower case, the value as written without `!important`.
template <typename OnDeclaration>
void ForEachDeclaration(QStringView css, OnDeclaration onDeclaration) {
    const auto take = [&onDeclaration](QStringView declaration) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon <= 0) return;
        QString value = declaration.sliced(colon + 1).trimmed().toString();
        if (value.endsWith(QStringLiteral("!important"), Qt::CaseInsensitive))
            value = value.chopped(10).trimmed();
        onDeclaration(declaration.first(colon).trimmed().toString().toLower(), value);
    };
    qsizetype start = 0;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css[i];
        if (c == u'\\') {
            ++i;  // an escaped character ends nothing
        } else if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            depth = std::max(0, depth - 1);
        } else if (c == u';' && depth == 0) {
            take(css.sliced(start, i - start));
            start = i + 1;
        }
    }
    take(css.sliced(start));
}

// One font-size declaration: a size of its own, or one relative to the size so far.
struct TSizeStep {
    enum class Kind { Points, Em, Percent } kind = Kind::Points;
    double number = 0;  // em or %
    int points = 0;     // Points

    static std::optional<TSizeStep> Parse(const QString& value) {
        // The size so far only matters for em and %: two probes tell them apart.
        const auto at10 = ParseCssFontSize(value, 10);
        if (!at10) return std::nullopt;
        const QString v = value.trimmed().toLower();
        bool ok = false;
        if (v.endsWith(u"em")) {
            const double n = QStringView(v).chopped(2).trimmed().toDouble(&ok);
            return TSizeStep{Kind::Em, n, 0};
        }
        if (v.endsWith(u'%')) {
            const double n = QStringView(v).chopped(1).trimmed().toDouble(&ok);
            return TSizeStep{Kind::Percent, n, 0};
        }
        return TSizeStep{Kind::Points, 0, *at10};
    }

    int Apply(int current) const {
        switch (kind) {
            case Kind::Em:
                return ClampFontSize(number * current);
            case Kind::Percent:
                return ClampFontSize(number * current / 100.0);
            case Kind::Points:
                break;
        }
        return points;
    }
};

// What a list of declarations does to a look, worked out once as it is read: the value
// each property is given last (of those that read as one) and the font sizes stepped
// through. Only the size depends on the look it is applied to; after its first step it lies
// within kMinFontSize..kMaxFontSize, so the steps after the first are kept as one table
// over that range. However long the list, applying it costs the same.
class TStyle {
  public:
    explicit TStyle(QStringView css) {
        ForEachDeclaration(
            css, [this](const QString& property, const QString& value) { Add(property, value); });
    }

    void Apply(TLook& look) const {
        TCellInfo& cell = look.Cell;
        if (bold_) cell.Bold = *bold_;
        if (italic_) cell.Italic = *italic_;
        if (underline_) cell.Underline = *underline_;
        if (fontColor_) cell.FontColor = *fontColor_;
        if (backColor_) cell.BackColor = *backColor_;
        if (fontName_) cell.FontName = *fontName_;
        if (firstSize_) {
            cell.FontSize = firstSize_->Apply(cell.FontSize);
            if (sizesAfter_) cell.FontSize = (*sizesAfter_)[cell.FontSize - kMinFontSize];
        }
        if (align_) cell.WFormat = *align_;
        if (space_) look.Space = *space_;
    }

  private:
    void Add(const QString& property, const QString& rawValue) {
        const QString value = rawValue.trimmed().toLower();
        if (property == u"font-weight") {
            bool number = false;
            const int weight = value.toInt(&number);
            if (number)
                bold_ = weight >= 600;
            else if (value == u"bold" || value == u"bolder")
                bold_ = true;
            else if (value == u"normal" || value == u"lighter")
                bold_ = false;
        } else if (property == u"font-style") {
            if (value == u"italic" || value.startsWith(u"oblique"))
                italic_ = true;
            else if (value == u"normal")
                italic_ = false;
        } else if (property == u"text-decoration" || property == u"text-decoration-line") {
            if (value.contains(u"underline"))
                underline_ = true;
            else if (value.contains(u"none"))
                underline_ = false;
        } else if (property == u"color") {
            if (const auto color = ParseColor(value)) fontColor_ = *color;
        } else if (property == u"background-color") {
            if (const auto color = ParseColor(value)) backColor_ = *color;
        } else if (property == u"background") {
            // The shorthand: the colour is whichever part reads as one.
            for (const QString& part : value.simplified().split(u' ', Qt::SkipEmptyParts))
                if (const auto color = ParseColor(part)) {
                    backColor_ = *color;
                    break;
                }
        } else if (property == u"font-family") {
            if (const auto family = ParseFontFamily(rawValue)) fontName_ = *family;
        } else if (property == u"font-size") {
            if (const auto step = TSizeStep::Parse(value)) AddSize(*step);
        } else if (property == u"text-align") {
            if (const auto align = ParseAlignment(value)) align_ = *align;
        } else if (property == u"white-space") {
            if (value == u"pre" || value == u"pre-wrap" || value == u"break-spaces")
                space_ = WhiteSpace::Keep;
            else if (value == u"pre-line")
                space_ = WhiteSpace::KeepLines;
            else if (value == u"normal" || value == u"nowrap")
                space_ = WhiteSpace::Collapse;
        }
    }

    void AddSize(const TSizeStep& step) {
        // A size of its own makes the steps before it matter no more.
        if (!firstSize_ || step.kind == TSizeStep::Kind::Points) {
            firstSize_ = step;
            sizesAfter_.reset();
            return;
        }
        if (!sizesAfter_) {
            sizesAfter_.emplace();
            for (int size = kMinFontSize; size <= kMaxFontSize; ++size)
                (*sizesAfter_)[size - kMinFontSize] = size;
        }
        for (int& size : *sizesAfter_) size = step.Apply(size);
    }

    std::optional<bool> bold_, italic_, underline_;
    std::optional<TColor> fontColor_, backColor_;
    std::optional<QString> fontName_;
    std::optional<TSizeStep> firstSize_;
    std::optional<std::array<int, kMaxFontSize - kMinFontSize + 1>> sizesAfter_;
    std::optional<int> align_;
    std::optional<WhiteSpace> space_;
};

// How many rules a document's style sheets may keep, and how much matching them against
// the elements may cost (a candidate rule, or a class it names, counts one): bounds far
// above what spreadsheets and browsers write, which keep a hostile document from taking
// the program's memory and time.
constexpr qsizetype kMaxStyleRules = qsizetype{1} << 16;
constexpr std::int64_t kMaxStyleWork = std::int64_t{1} << 24;

QString StyleRefusal() {
    return QCoreApplication::translate("HtmlTableReader", "貼り付け出来ません: スタイルシートが複雑すぎます");
}

// The rules of <style> blocks that a cell's look can come from: those whose selector is a
// tag, one or more classes, or a tag with classes. Others (descendants, ids, pseudo
// classes, @-rules) are left out, and so are rules naming a tag or a class that no element
// of the document has. A block's declarations are kept once for all its selectors, and a
// selector written again in its block is kept once, counted again.
class TStyleSheet {
  public:
    // `tags` and `classes` are those of the document's elements, in lower case.
    TStyleSheet(QSet<QString> tags, QSet<QString> classes)
        : tags_(std::move(tags)), classes_(std::move(classes)) {}

    void Add(QStringView css) {
        const QString text = StripComments(css);
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype open = text.indexOf(u'{', i);
            if (open < 0) break;
            const QStringView selectors = QStringView(text).sliced(i, open - i).trimmed();
            if (selectors.startsWith(u'@')) {
                i = SkipBlock(text, open);  // @page, @media: nothing a cell takes
                continue;
            }
            qsizetype close = text.indexOf(u'}', open);
            if (close < 0) close = text.size();
            TBlock block{QStringView(text).sliced(open + 1, close - open - 1), nullptr, {}};
            for (qsizetype start = 0; start <= selectors.size();) {
                qsizetype comma = selectors.indexOf(u',', start);
                if (comma < 0) comma = selectors.size();
                AddRule(selectors.sliced(start, comma - start), block);
                start = comma + 1;
            }
            i = close + 1;
        }
    }

    // Tag rules, then class rules, then rules with both, each in the order written.
    void Apply(const QString& tag, const xmlNode* element, TLook& look) {
        if (rules_.empty()) return;
        QSet<QString> classes;
        const QString classAttr = Attribute(element, "class");
        if (!classAttr.isEmpty())
            for (const QString& cls :
                 classAttr.toLower().simplified().split(u' ', Qt::SkipEmptyParts))
                classes.insert(cls);
        std::vector<qsizetype> matching;
        const auto consider = [&](const std::vector<qsizetype>& candidates) {
            for (const qsizetype index : candidates) {
                const TRule& rule = rules_[static_cast<size_t>(index)];
                work_ += 1 + rule.Classes.size();
                if (!rule.Tag.isEmpty() && rule.Tag != tag) continue;
                bool all = true;
                for (const QString& cls : rule.Classes)
                    if (!classes.contains(cls)) all = false;
                if (all) matching.push_back(index);
            }
            if (work_ > kMaxStyleWork) throw TabulonError(StyleRefusal());
        };
        if (const auto it = byTag_.constFind(tag); it != byTag_.cend()) consider(*it);
        for (const QString& cls : classes)
            if (const auto it = byClass_.constFind(cls); it != byClass_.cend()) consider(*it);
        std::sort(matching.begin(), matching.end(), [this](qsizetype a, qsizetype b) {
            const int specificityA = rules_[static_cast<size_t>(a)].Specificity();
            const int specificityB = rules_[static_cast<size_t>(b)].Specificity();
            return specificityA != specificityB ? specificityA < specificityB : a < b;
        });
        // Rules of one block side by side apply one style several times over: only until
        // the look stays as it is, which takes a few rounds at most (only a relative font
        // size changes again, and it settles within the range of sizes).
        for (size_t k = 0; k < matching.size();) {
            const TStyle& style = *rules_[static_cast<size_t>(matching[k])].Style;
            std::int64_t times = 0;
            for (; k < matching.size() &&
                   rules_[static_cast<size_t>(matching[k])].Style.get() == &style;
                 ++k)
                times += rules_[static_cast<size_t>(matching[k])].Repeat;
            for (std::int64_t round = 0; round < times; ++round) {
                ++work_;
                if (times == 1) {
                    style.Apply(look);
                    break;
                }
                const TLook before = look;
                style.Apply(look);
                if (look == before) break;
            }
        }
    }

  private:
    struct TRule {
        QString Tag;
        QStringList Classes;
        std::shared_ptr<const TStyle> Style;
        std::int64_t Repeat = 1;  // how often its block names it
        int Specificity() const { return (Classes.isEmpty() ? 0 : 2) + (Tag.isEmpty() ? 0 : 1); }
    };

    // A block being read: its declarations, the style made of them once a selector is
    // kept, and the rules kept for it by their selectors.
    struct TBlock {
        QStringView Css;
        std::shared_ptr<const TStyle> Style;
        QHash<QString, qsizetype> Rules;
    };

    // CSS comments and the HTML comment marks old pages wrap style sheets in.
    static QString StripComments(QStringView css) {
        QString out;
        out.reserve(css.size());
        qsizetype i = 0;
        while (i < css.size()) {
            if (css.sliced(i).startsWith(u"/*")) {
                const qsizetype end = css.indexOf(u"*/", i + 2);
                if (end < 0) break;
                i = end + 2;
                out += u' ';
            } else if (css.sliced(i).startsWith(u"<!--")) {
                i += 4;
                out += u' ';
            } else if (css.sliced(i).startsWith(u"-->")) {
                i += 3;
                out += u' ';
            } else {
                out += css[i++];
            }
        }
        return out;
    }

    static qsizetype SkipBlock(const QString& text, qsizetype open) {
        int depth = 0;
        for (qsizetype i = open; i < text.size(); ++i) {
            if (text[i] == u'{') ++depth;
            if (text[i] == u'}' && --depth == 0) return i + 1;
        }
        return text.size();
    }

    void AddRule(QStringView written, TBlock& block) {
        const QString selector = written.trimmed().toString().toLower();
        if (selector.isEmpty()) return;
        for (const QChar c : selector)
            if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')) return;
        QStringList parts = selector.split(u'.');
        TRule rule;
        rule.Tag = parts.takeFirst();
        for (const QString& cls : parts) {
            if (cls.isEmpty()) return;
            rule.Classes.push_back(cls);
        }
        if (rule.Tag.isEmpty() && rule.Classes.isEmpty()) return;
        if (!rule.Tag.isEmpty() && !tags_.contains(rule.Tag)) return;
        for (const QString& cls : std::as_const(rule.Classes))
            if (!classes_.contains(cls)) return;
        // The same tag and classes, in any order, match the same elements as strongly.
        rule.Classes.sort();
        rule.Classes.removeDuplicates();
        const QString key = rule.Tag + u'.' + rule.Classes.join(u'.');
        if (const auto it = block.Rules.constFind(key); it != block.Rules.cend()) {
            ++rules_[static_cast<size_t>(*it)].Repeat;
            return;
        }
        if (static_cast<qsizetype>(rules_.size()) >= kMaxStyleRules)
            throw TabulonError(StyleRefusal());
        if (!block.Style) block.Style = std::make_shared<const TStyle>(block.Css);
        rule.Style = block.Style;
        const auto index = static_cast<qsizetype>(rules_.size());
        block.Rules.insert(key, index);
        if (rule.Classes.isEmpty())
            byTag_[rule.Tag].push_back(index);
        else
            byClass_[rule.Classes.front()].push_back(index);
        rules_.push_back(std::move(rule));
    }

    QSet<QString> tags_, classes_;
    std::vector<TRule> rules_;
    // The rules without classes by their tag, the others by their first class: the
    // candidates an element's tag and classes call up.
    QHash<QString, std::vector<qsizetype>> byTag_, byClass_;
    std::int64_t work_ = 0;
};

// ---- the look of an element ----

bool TagIs(const QString& tag, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names)
        if (tag == QStringView(name)) return true;
    return false;
}

// The element's own look on top of what it inherits: the browser's defaults for the tag,
// the old attributes, the style sheet's rules, the inline style.
TLook LookOf(const xmlNode* element, const QString& tag, const TLook& inherited,
             TStyleSheet& sheet) {
    TLook look = inherited;
    TCellInfo& cell = look.Cell;
    if (TagIs(tag, {u"b", u"strong", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"})) cell.Bold = true;
    if (TagIs(tag, {u"i", u"em", u"cite", u"var", u"dfn", u"address"})) cell.Italic = true;
    if (TagIs(tag, {u"u", u"ins"})) cell.Underline = true;
    if (tag == u"th") {
        cell.Bold = true;
        cell.WFormat = 1;
    }
    if (tag == u"center") cell.WFormat = 1;
    if (TagIs(tag, {u"pre", u"xmp", u"listing", u"plaintext", u"textarea"}))
        look.Space = WhiteSpace::Keep;
    if (tag == u"font") {
        if (const auto family = ParseFontFamily(Attribute(element, "face")))
            cell.FontName = *family;
        if (const QString size = Attribute(element, "size"); !size.isEmpty())
            if (const auto points = ParseFontTagSize(size)) cell.FontSize = *points;
        if (const auto color = ParseColor(Attribute(element, "color"))) cell.FontColor = *color;
    }
    if (const auto color = ParseColor(Attribute(element, "bgcolor"))) cell.BackColor = *color;
    // On a table the attribute places the table, not the text in it.
    if (tag != u"table")
        if (const auto align = ParseAlignment(Attribute(element, "align"))) cell.WFormat = *align;
    sheet.Apply(tag, element, look);
    const QString style = Attribute(element, "style");
    if (!style.isEmpty()) TStyle(style).Apply(look);
    return look;
}

// ---- texts ----

bool IsBlock(const QString& tag) {
    return TagIs(tag, {u"p",        u"div",     u"li",      u"ul",         u"ol",       u"dl",
                       u"dt",       u"dd",      u"h1",      u"h2",         u"h3",       u"h4",
                       u"h5",       u"h6",      u"pre",     u"blockquote", u"table",    u"tr",
                       u"td",       u"th",      u"caption", u"center",     u"address",  u"hr",
                       u"section",  u"article", u"header",  u"footer",     u"nav",      u"form",
                       u"fieldset", u"figure",  u"xmp",     u"listing",    u"plaintext"});
}

bool IsSkipped(const QString& tag) {
    return TagIs(tag, {u"script", u"style", u"template", u"head", u"title", u"noscript"});
}

bool IsCollapsible(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A cell's text as a browser lays it out, with its line breaks as CR LF.
class TTextBuilder {
  public:
    void Text(QStringView text, WhiteSpace space) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            QChar c = text[i];
            const bool lineBreak = c == u'\n' || c == u'\r';
            if (space == WhiteSpace::Keep || (space == WhiteSpace::KeepLines && lineBreak)) {
                if (lineBreak) {
                    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                    Break(false);
                } else {
                    Put(c);
                }
                continue;
            }
            if (IsCollapsible(c)) {
                space_ = true;
                continue;
            }
            if (c == QChar(0xA0)) c = u' ';  // a space that a browser keeps
            Put(c);
        }
    }
    // <br>: a break that a browser does not show as a line of its own at the very end of
    // the cell, unless white space is kept there.
    void Break(bool endShowsNone) {
        FlushBlock();
        out_ += u"\r\n";
        space_ = false;
        trailingHidden_ = endShowsNone;
    }
    // The start or end of a block: a break, unless the line is still empty.
    void Block() {
        space_ = false;
        block_ = true;
    }
    bool HasVisibleText() const { return visible_; }

    QString Finish(WhiteSpace cellSpace) {
        if (trailingHidden_) out_.chop(2);
        if (cellSpace != WhiteSpace::Keep) {
            bool blank = true;
            for (const QChar c : out_)
                if (c != u' ') blank = false;
            if (blank) out_.clear();  // &nbsp; as an empty cell's filler
        }
        return std::move(out_);
    }

  private:
    bool LineEmpty() const { return out_.isEmpty() || out_.endsWith(u'\n'); }
    void FlushBlock() {
        if (block_ && !LineEmpty()) out_ += u"\r\n";
        block_ = false;
    }
    // A collapsed run of white space before the character counts once, and not at the start
    // of a line.
    void Put(QChar c) {
        FlushBlock();
        if (space_ && !LineEmpty()) out_ += u' ';
        space_ = false;
        out_ += c;
        trailingHidden_ = false;
        if (!c.isSpace()) visible_ = true;
    }

    QString out_;
    bool space_ = false;
    bool block_ = false;
    bool trailingHidden_ = false;
    bool visible_ = false;
};

struct TReadCell {
    QString Text;
    TCellInfo Look;
};

// The text of a cell and the look at its first visible character (the cell's own look
// when it shows none).
TReadCell ReadCell(const xmlNode* td, const TLook& tdLook, TStyleSheet& sheet) {
    TTextBuilder text;
    TReadCell result{QString(), tdLook.Cell};
    bool lookTaken = false;
    // The looks of the elements entered, innermost last; the walk keeps no recursion, so
    // however deep the markup nests, it takes no stack.
    std::vector<TLook> looks{tdLook};
    const xmlNode* node = td->children;
    while (node) {
        bool descend = false;
        if (IsElement(node)) {
            const QString tag = TagOf(node);
            if (tag == u"br") {
                text.Break(looks.back().Space != WhiteSpace::Keep);
            } else if (!IsSkipped(tag)) {
                looks.push_back(LookOf(node, tag, looks.back(), sheet));
                if (IsBlock(tag)) text.Block();
                if (node->children) {
                    descend = true;
                } else {
                    if (IsBlock(tag)) text.Block();
                    looks.pop_back();
                }
            }
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            text.Text(FromXml(node->content), looks.back().Space);
            if (!lookTaken && text.HasVisibleText()) {
                result.Look = looks.back().Cell;
                lookTaken = true;
            }
        }
        if (descend) {
            node = node->children;
            continue;
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == td) {
                node = nullptr;
                break;
            }
            if (IsBlock(TagOf(node))) text.Block();
            looks.pop_back();
        }
        if (node) node = node->next;
    }
    result.Text = text.Finish(tdLook.Space);
    return result;
}

// ---- the table ----

struct TPlaced {
    int Row, Col, ColSpan, RowSpan;
    TReadCell Cell;
};

// Every element in document order, without recursion.
template <typename Visit>
void ForEachElement(const xmlNode* root, Visit visit) {
    const xmlNode* node = root;
    while (node) {
        if (IsElement(node) && !visit(node)) return;
        if (node->children && IsElement(node)) {
            node = node->children;
            continue;
        }
        while (node != root && !node->next) node = node->parent;
        if (node == root) return;
        node = node->next;
    }
}

struct TRow {
    const xmlNode* Group;  // thead, tbody or tfoot; null for a row of the table itself
    const xmlNode* Row;
};

// The rows of a table in the order written: its own and those of its row groups.
std::vector<TRow> RowsOf(const xmlNode* table) {
    std::vector<TRow> rows;
    for (const xmlNode* child = table->children; child; child = child->next) {
        if (!IsElement(child)) continue;
        const QString tag = TagOf(child);
        if (tag == u"tr") {
            rows.push_back({nullptr, child});
        } else if (TagIs(tag, {u"thead", u"tbody", u"tfoot"})) {
            for (const xmlNode* row = child->children; row; row = row->next)
                if (IsElement(row) && TagOf(row) == u"tr") rows.push_back({child, row});
        }
    }
    return rows;
}

int SpanOf(const xmlNode* cell, const char* name, int largest) {
    bool ok = false;
    const int span = Attribute(cell, name).trimmed().toInt(&ok);
    if (!ok || span < 1) return 1;
    return std::min(span, largest);
}

// The look a node inherits from the document down to it (the node itself included).
TLook InheritedLook(const xmlNode* node, TStyleSheet& sheet) {
    std::vector<const xmlNode*> chain;
    for (const xmlNode* n = node; n; n = n->parent)
        if (IsElement(n)) chain.push_back(n);
    TLook look;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        look = LookOf(*it, TagOf(*it), look, sheet);
    return look;
}

struct TDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The tags and attributes of the text, roughly as the parser makes elements and attributes
// of them: each `<` before a letter, and inside a tag each word after a blank.
std::int64_t CountParts(QStringView html) {
    std::int64_t parts = 0;
    bool inTag = false, blank = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!inTag) {
            if (c == u'<' && i + 1 < html.size() && html[i + 1].isLetter()) {
                ++parts;
                inTag = true;
                blank = false;
            }
        } else if (c == u'>') {
            inTag = false;
        } else if (IsCollapsible(c)) {
            blank = true;
        } else {
            if (blank) ++parts;
            blank = false;
        }
    }
    return parts;
}

}  // namespace

std::optional<TCellRows> ReadHtmlTable(const QString& html, const TProgress& progress) {
    if (html.size() > kMaxClipboardHtml) return std::nullopt;
    if (CountParts(html) > kMaxClipboardHtmlParts) return std::nullopt;
    const QByteArray utf8 = html.toUtf8();
    // The text is already decoded: a charset the document declares must not decode it again.
    const std::unique_ptr<xmlDoc, TDocFree> doc(htmlReadMemory(
        utf8.constData(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
        HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
    if (!doc) return std::nullopt;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return std::nullopt;

    QSet<QString> tags, classes;
    std::vector<const xmlNode*> styles;
    ForEachElement(root, [&](const xmlNode* element) {
        const QString tag = TagOf(element);
        if (tag == u"style") styles.push_back(element);
        tags.insert(tag);
        const QString classAttr = Attribute(element, "class");
        if (!classAttr.isEmpty())
            for (const QString& cls :
                 classAttr.toLower().simplified().split(u' ', Qt::SkipEmptyParts))
                classes.insert(cls);
        return true;
    });
    TStyleSheet sheet(std::move(tags), std::move(classes));
    for (const xmlNode* style : styles)
        for (const xmlNode* part = style->children; part; part = part->next)
            if (part->content) sheet.Add(FromXml(part->content));

    // The block is checked against the limits as each row and cell is met, so that rows,
    // spans and cells past them cost no more work than it takes to find them.
    const QString refusal = QCoreApplication::translate("HtmlTableReader", "貼り付け出来ません");
    std::vector<TPlaced> placed;
    int height = 0, width = 0;
    ForEachElement(root, [&](const xmlNode* element) {
        if (TagOf(element) != u"table") return true;
        const std::vector<TRow> rows = RowsOf(element);
        if (rows.empty()) return true;
        std::optional<TLook> tableLook;  // worked out at the table's first cell
        // Per column, how many rows below the current one a span from above still covers.
        std::vector<int> covered;
        for (const auto& [group, tr] : rows) {
            if (progress && height % 1024 == 0) progress(height, std::ssize(rows));
            if (!placed.empty())
                Limits::CheckAppend(refusal, std::max<std::int64_t>(width, std::ssize(covered)),
                                    std::int64_t{height} + 1);
            std::optional<TLook> rowLook;
            int col = 0;
            for (const xmlNode* td = tr->children; td; td = td->next) {
                if (!IsElement(td)) continue;
                const QString tag = TagOf(td);
                if (tag != u"td" && tag != u"th") continue;
                while (col < static_cast<int>(covered.size()) && covered[col] > 0) ++col;
                const int colSpan = SpanOf(td, "colspan", kMaxColSpan);
                const int rowSpan = SpanOf(td, "rowspan", kMaxRowSpan);
                Limits::CheckAppend(refusal,
                                    std::max({std::int64_t{col} + colSpan, std::int64_t{width},
                                              std::ssize(covered)}),
                                    std::int64_t{height} + 1);
                if (static_cast<int>(covered.size()) < col + colSpan)
                    covered.resize(static_cast<size_t>(col + colSpan), 0);
                for (int c = col; c < col + colSpan; ++c) covered[c] = rowSpan;
                if (!tableLook) tableLook = InheritedLook(element, sheet);
                if (!rowLook) {
                    const TLook groupLook =
                        group ? LookOf(group, TagOf(group), *tableLook, sheet) : *tableLook;
                    rowLook = LookOf(tr, QStringLiteral("tr"), groupLook, sheet);
                }
                placed.push_back({height, col, colSpan, rowSpan,
                                  ReadCell(td, LookOf(td, tag, *rowLook, sheet), sheet)});
                col += colSpan;
            }
            for (int& rest : covered) rest = std::max(0, rest - 1);
            ++height;
            width = std::max(width, static_cast<int>(covered.size()));
        }
        if (placed.empty()) {
            height = width = 0;
            return true;  // rows without cells: look on for a table that has some
        }
        return false;
    });
    if (placed.empty()) return std::nullopt;

    Limits::CheckAppend(refusal, width, height);
    // Each cell takes the look of the last cell placed over it, and its text when it is that
    // cell's top left one; the others it covers stay empty. Found row by row: per column the
    // cells placed over it so far, the latest on top, those ended above taken off as met.
    TCellRows block(static_cast<size_t>(height),
                    std::vector<TCellInfo>(static_cast<size_t>(width), DefaultCell()));
    std::vector<std::vector<size_t>> over(static_cast<size_t>(width));
    size_t next = 0;
    for (int r = 0; r < height; ++r) {
        for (; next < placed.size() && placed[next].Row == r; ++next)
            for (int c = placed[next].Col; c < placed[next].Col + placed[next].ColSpan; ++c)
                over[static_cast<size_t>(c)].push_back(next);
        for (int c = 0; c < width; ++c) {
            std::vector<size_t>& stack = over[static_cast<size_t>(c)];
            while (!stack.empty() && placed[stack.back()].Row + placed[stack.back()].RowSpan <= r)
                stack.pop_back();
            if (stack.empty()) continue;
            const TPlaced& p = placed[stack.back()];
            TCellInfo& cell = block[static_cast<size_t>(r)][static_cast<size_t>(c)];
            cell = p.Cell.Look;
            if (p.Row == r && p.Col == c)
                cell.Text = p.Cell.Text;
            else
                cell.Text.clear();
        }
    }
    return block;
}
