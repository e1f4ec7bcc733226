// The escape codes both ways: encoding is idempotent, and decoding an encoded text gives
// the text back whenever the text holds none of the nine codes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/Common.h"
#include "platform/Cp932.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool HoldsACode(const QString& text) {
    for (const char16_t* code : {u"@#38;", u"@#60;", u"@#62;", u"@#91;", u"@#93;", u"@#37;",
                                 u"@#42;", u"@#09;", u"@#13;@#10;"})
        if (text.contains(QString::fromUtf16(code))) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks how the rest becomes text: as code page 932, or as UTF-16.
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1),
                          static_cast<qsizetype>(size - 1));
    const QString text =
        data[0] & 1 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(rest.constData()),
                                         rest.size() / 2)
                    : Cp932::Decode(rest);
    const QString encoded = ConvertSpecialChars(text, true);
    FUZZ_CHECK(ConvertSpecialChars(encoded, true) == encoded);
    if (!HoldsACode(text)) FUZZ_CHECK(ConvertSpecialChars(encoded, false) == text);
    for (QChar c : QStringLiteral("&<>[]%*\t")) FUZZ_CHECK(!encoded.contains(c));
    FUZZ_CHECK(!encoded.contains(QStringLiteral("\r\n")));
    (void)ConvertSpecialChars(text, false);
    return 0;
}
