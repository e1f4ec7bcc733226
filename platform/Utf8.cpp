#include "platform/Utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <cstdint>
#include <cstring>

namespace Utf8 {

TScan Scan(QByteArrayView bytes) {
    TScan scan;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Most of a CSV file is ASCII: eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        scan.ascii = false;
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;   // no overlong forms
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        }
        bool valid = length > 0 && i + length <= n && p[i + 1] >= low && p[i + 1] <= high;
        for (int k = 2; valid && k < length; ++k) valid = (p[i + k] & 0xC0) == 0x80;
        if (!valid) {
            scan.invalidAt = i;
            return scan;
        }
        if (length >= 3) scan.wide = true;
        i += length;
    }
    return scan;
}

QString Decode(QByteArrayView bytes) {
    // The decoder needs room for the worst case, a unit a byte; the text is then copied into
    // a string of its own length. Most fields fit the buffer on the stack.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QVarLengthArray<QChar, 1024> buffer(decoder.requiredSpace(bytes.size()));
    const QChar* const end = decoder.appendToBuffer(buffer.data(), bytes);
    return QString(buffer.constData(), end - buffer.constData());
}

char* WriteBmpText(QStringView text, char* out) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    return encoder.appendToBuffer(out, text);
}

qsizetype CharacterStart(QByteArrayView bytes, qsizetype at) {
    while (at > 0 && at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

}  // namespace Utf8
