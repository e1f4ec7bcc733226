#include "files/IntegerText.h"

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

char16_t Unit(QChar c) { return c.unicode(); }
// A byte from 0x80 up is part of a character that is neither a digit, a sign, a prefix
// nor a space: mapped to a unit that is none of those either.
char16_t Unit(char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); }

// One reading for both forms of a text, so they cannot drift apart.
template <typename View>
std::optional<std::int32_t> Parse(View text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && Unit(text[i]) == u' ') ++i;
    if (i == n) return std::nullopt;

    // Hexadecimal: a prefix, then at least one digit; the value must fit in 32 bits.
    qsizetype hexStart = -1;
    if (Unit(text[i]) == u'$' || Unit(text[i]) == u'x' || Unit(text[i]) == u'X') {
        hexStart = i + 1;
    } else if (Unit(text[i]) == u'0' && i + 1 < n &&
               (Unit(text[i + 1]) == u'x' || Unit(text[i + 1]) == u'X')) {
        hexStart = i + 2;
    }
    if (hexStart >= 0) {
        if (hexStart == n) return std::nullopt;
        std::uint64_t value = 0;
        for (qsizetype k = hexStart; k < n; ++k) {
            const int d = HexDigit(Unit(text[k]));
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(d);
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (Unit(text[i]) == u'+' || Unit(text[i]) == u'-') {
        negative = Unit(text[i]) == u'-';
        ++i;
    }
    if (i == n) return std::nullopt;
    std::int64_t value = 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < n; ++i) {
        const char16_t c = Unit(text[i]);
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(QStringView text) { return Parse(text); }

std::optional<std::int32_t> ParseIntegerUtf8(QByteArrayView utf8) { return Parse(utf8); }
