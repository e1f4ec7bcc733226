/*
 * Converts colours to text and back, by name where the table has one and as a number otherwise.
 * Writing looks the value up in the table and falls back to `$` with eight hex digits; reading
 * tries the names first and then the integer reader. One template reads both QString and UTF-8
 * input, so the two forms follow the same rules. They differ on failure: the QString form throws,
 * the UTF-8 form returns an empty optional.
 */
#include "files/ColorText.h"

#include <QCoreApplication>
#include <array>
#include <cstdint>

#include "files/IntegerText.h"
#include "platform/Errors.h"

namespace {

// `name` is a zero-terminated ASCII text; the writer below relies on both.
struct NamedColor {
    const char16_t* name;
    std::uint32_t value;
};

// The high bit marks a system colour, whose low bits are an index and not a colour: clBtnFace is
// 0x8000000F.
constexpr std::uint32_t kSys = 0x80000000u;

// Plain colours hold red in the lowest byte, then green, then blue: clRed is 0x000000FF and clBlue
// 0x00FF0000. Values and names are each unique, so a value written by name reads back as itself.
// Index 25 has no name and is written as $80000019. The array size must follow the number of
// entries: one set too large leaves entries with a null name.
constexpr std::array<NamedColor, 52> kColorNames = {{
    {u"clBlack", 0x00000000},
    {u"clMaroon", 0x00000080},
    {u"clGreen", 0x00008000},
    {u"clOlive", 0x00008080},
    {u"clNavy", 0x00800000},
    {u"clPurple", 0x00800080},
    {u"clTeal", 0x00808000},
    {u"clGray", 0x00808080},
    {u"clSilver", 0x00C0C0C0},
    {u"clRed", 0x000000FF},
    {u"clLime", 0x0000FF00},
    {u"clYellow", 0x0000FFFF},
    {u"clBlue", 0x00FF0000},
    {u"clFuchsia", 0x00FF00FF},
    {u"clAqua", 0x00FFFF00},
    {u"clWhite", 0x00FFFFFF},
    {u"clMoneyGreen", 0x00C0DCC0},
    {u"clSkyBlue", 0x00F0CAA6},
    {u"clCream", 0x00F0FBFF},
    {u"clMedGray", 0x00A4A0A0},
    {u"clNone", 0x1FFFFFFF},
    {u"clDefault", 0x20000000},
    {u"clScrollBar", kSys + 0},
    {u"clBackground", kSys + 1},
    {u"clActiveCaption", kSys + 2},
    {u"clInactiveCaption", kSys + 3},
    {u"clMenu", kSys + 4},
    {u"clWindow", kSys + 5},
    {u"clWindowFrame", kSys + 6},
    {u"clMenuText", kSys + 7},
    {u"clWindowText", kSys + 8},
    {u"clCaptionText", kSys + 9},
    {u"clActiveBorder", kSys + 10},
    {u"clInactiveBorder", kSys + 11},
    {u"clAppWorkSpace", kSys + 12},
    {u"clHighlight", kSys + 13},
    {u"clHighlightText", kSys + 14},
    {u"clBtnFace", kSys + 15},
    {u"clBtnShadow", kSys + 16},
    {u"clGrayText", kSys + 17},
    {u"clBtnText", kSys + 18},
    {u"clInactiveCaptionText", kSys + 19},
    {u"clBtnHighlight", kSys + 20},
    {u"cl3DDkShadow", kSys + 21},
    {u"cl3DLight", kSys + 22},
    {u"clInfoText", kSys + 23},
    {u"clInfoBk", kSys + 24},
    {u"clHotLight", kSys + 26},
    {u"clGradientActiveCaption", kSys + 27},
    {u"clGradientInactiveCaption", kSys + 28},
    {u"clMenuHighlight", kSys + 29},
    {u"clMenuBar", kSys + 30},
}};

char16_t Unit(QChar c) { return c.unicode(); }
// Goes through unsigned char so that a UTF-8 byte such as 0xE3 becomes 0x00E3; a signed char would
// extend to 0xFFE3.
char16_t Unit(char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); }

// The names are ASCII: a text holding anything else, in either form, matches none.
template <typename View>
bool EqualsIgnoringAsciiCase(View a, QStringView b) {
    // Sizes count units, bytes or UTF-16, which agree for ASCII names. The loop needs equal sizes,
    // as it indexes both texts by `i`.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = Unit(a[i]);
        char16_t y = b[i].unicode();
        // Folds A to Z only, so the match does not depend on the locale.
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) return false;
    }
    return true;
}

// One reading for both forms of a text.
template <typename View, typename ParseInteger>
std::optional<TColor> ParseColor(View text, ParseInteger parseInteger) {
    // Every name starts with "cl": other texts are integers or nothing.
    if (!text.isEmpty() && (Unit(text[0]) == u'c' || Unit(text[0]) == u'C'))
        for (const NamedColor& entry : kColorNames)
            if (EqualsIgnoringAsciiCase(text, QStringView(entry.name)))
                return static_cast<TColor>(entry.value);
    // A text that starts with "c" but matches no name comes here too, so the integer reader has
    // the last word on it.
    if (const auto value = parseInteger(text)) return static_cast<TColor>(*value);
    return std::nullopt;
}

}  // namespace

// The translation is looked up at each call, so it follows the translator installed at that time.
QString NotAnIntegerMessage(const QString& text) {
    return QCoreApplication::translate("ColorText", "'%1' は整数ではありません").arg(text);
}

QString ColorToString(TColor color) {
    QByteArray text;
    // Appends ASCII only, so the Latin-1 conversion loses nothing.
    AppendColorText(color, text);
    return QString::fromLatin1(text);
}

// Adds to the end of `out` and leaves what is there, so a caller can build a longer text in one
// buffer.
void AppendColorText(TColor color, QByteArray& out) {
    const auto bits = static_cast<std::uint32_t>(color);
    for (const NamedColor& entry : kColorNames)
        if (entry.value == bits) {
            for (const char16_t* c = entry.name; *c; ++c) out.append(static_cast<char>(*c));
            return;
        }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // All nine places get filled, leaving no terminating zero, which is why append is given the
    // length.
    char text[9] = {'$'};
    // Highest digit first: the shift runs from 28 down to 0, so 0x00123456 gives $00123456,
    // leading zeros kept.
    for (int k = 0; k < 8; ++k) text[1 + k] = kHex[(bits >> (28 - 4 * k)) & 0xF];
    out.append(text, 9);
}

// Throws TabulonError, with the rejected text in its message, when the text is neither a name nor
// an integer.
TColor StringToColor(const QString& text) {
    if (const auto color = ParseColor(QStringView(text), ParseIntegerText)) return *color;
    throw TabulonError(NotAnIntegerMessage(text));
}

// Reads the bytes without making a QString; what to do about an unreadable text is left to the
// caller.
std::optional<TColor> ParseColorUtf8(QByteArrayView utf8) {
    return ParseColor(utf8, ParseIntegerUtf8);
}
