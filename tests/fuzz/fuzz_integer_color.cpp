// The integer text and the colour text against a plain reference.
#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "files/ColorText.h"
#include "files/IntegerText.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Spaces, then a signed decimal within 32 bits or a hex prefix and a 32-bit pattern.
std::optional<std::int32_t> Reference(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^ *([+-]?)([0-9]+)\\z"));
    static const QRegularExpression hex(QStringLiteral("^ *(?:\\$|x|X|0x|0X)([0-9a-fA-F]+)\\z"));
    if (const auto m = decimal.match(text); m.hasMatch()) {
        QString digits = m.captured(2);
        while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
        if (digits.size() > 10) return std::nullopt;
        const long long v = (m.captured(1) == u"-" ? -1 : 1) * digits.toLongLong();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    if (const auto m = hex.match(text); m.hasMatch()) {
        QString digits = m.captured(1);
        while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
        if (digits.size() > 8) return std::nullopt;
        return static_cast<std::int32_t>(digits.toUInt(nullptr, 16));
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<std::int32_t> value = ParseIntegerText(text);
    FUZZ_CHECK(value == Reference(text));
    try {
        const TColor color = StringToColor(text);
        // Either a colour name (its text form is the name, up to case) or the integer.
        const QString name = ColorToString(color);
        FUZZ_CHECK(name.compare(text, Qt::CaseInsensitive) == 0 || (value && *value == color));
    } catch (const TabulonError& e) {
        FUZZ_CHECK(!value);
        FUZZ_CHECK(e.Message() == NotAnIntegerMessage(text));
    }
    return 0;
}
