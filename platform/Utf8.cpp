#include "platform/Utf8.h"

#include <QStringDecoder>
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

namespace {

// Qt's decoder needs room for the worst case, a unit a byte; the text is then copied into a
// string of its own length. Most fields fit the buffer on the stack.
QString DecodeWithQt(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QVarLengthArray<QChar, 1024> buffer(decoder.requiredSpace(bytes.size()));
    const QChar* const end = decoder.appendToBuffer(buffer.data(), bytes);
    return QString(buffer.constData(), end - buffer.constData());
}

}  // namespace

QString Decode(QByteArrayView bytes) {
    // As Qt's decoder does, a field drops the byte-order mark it opens with.
    if (bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF')
        bytes = bytes.sliced(3);
    // Valid UTF-8 is counted first, then converted in place: this is faster than a call of
    // Qt's decoder for the short texts of a table's cells. Anything else goes to Qt's decoder.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype units = 0;
    for (qsizetype i = 0; i < n; ++i)
        units +=
            static_cast<qsizetype>((p[i] & 0xC0) != 0x80) + static_cast<qsizetype>(p[i] >= 0xF0);
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const outEnd = out + units;
    qsizetype i = 0;
    auto follow = [&](qsizetype k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            if (out == outEnd) return DecodeWithQt(bytes);
            *out++ = static_cast<char16_t>(c);
            ++i;
        } else if (c >= 0xC2 && c < 0xE0 && follow(1) && out < outEnd) {
            *out++ = static_cast<char16_t>((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c < 0xF0 && follow(1) && follow(2) && out < outEnd) {
            const unsigned u = (c & 0x0F) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u < 0xE000)) return DecodeWithQt(bytes);
            *out++ = static_cast<char16_t>(u);
            i += 3;
        } else if (c >= 0xF0 && c < 0xF5 && follow(1) && follow(2) && follow(3) &&
                   outEnd - out >= 2) {
            const unsigned u = (c & 0x07) << 18 | (p[i + 1] & 0x3Fu) << 12 |
                               (p[i + 2] & 0x3Fu) << 6 | (p[i + 3] & 0x3Fu);
            if (u < 0x10000 || u > 0x10FFFF) return DecodeWithQt(bytes);
            *out++ = QChar::highSurrogate(u);
            *out++ = QChar::lowSurrogate(u);
            i += 4;
        } else {
            return DecodeWithQt(bytes);
        }
    }
    if (out != outEnd) return DecodeWithQt(bytes);
    return text;
}

char* WriteBmpText(QStringView text, char* out) {
    // Written unit by unit: for the short texts of cells a call of Qt's encoder costs more.
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | c >> 6);
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | c >> 12);
            *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

qsizetype CharacterStart(QByteArrayView bytes, qsizetype at) {
    while (at > 0 && at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

}  // namespace Utf8
