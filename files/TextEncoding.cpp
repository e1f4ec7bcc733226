#include "files/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/Errors.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

bool StartsWith(QByteArrayView bytes, const char* mark, qsizetype size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), mark, static_cast<size_t>(size)) == 0;
}
bool HasUtf8Mark(QByteArrayView bytes) { return StartsWith(bytes, kUtf8Mark, 3); }
bool HasUtf16LeMark(QByteArrayView bytes) { return StartsWith(bytes, "\xFF\xFE", 2); }
bool HasUtf16BeMark(QByteArrayView bytes) { return StartsWith(bytes, "\xFE\xFF", 2); }

struct Utf8Scan {
    qsizetype invalidAt = -1;  // the first byte of the first invalid sequence
    bool ascii = true;
    bool wide = false;  // a character from U+0800 up (three or four bytes)
};

Utf8Scan ScanUtf8(QByteArrayView bytes) {
    Utf8Scan scan;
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

// The line (from 1) that the unit at `offset` lies on: CR LF, CR and LF end lines.
template <typename Unit>
qsizetype LineAt(const Unit* units, qsizetype offset) {
    qsizetype line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (units[i] == Unit('\n')) {
            ++line;
        } else if (units[i] == Unit('\r')) {
            if (i + 1 < offset && units[i + 1] == Unit('\n')) ++i;
            ++line;
        }
    }
    return line;
}

[[noreturn]] void ThrowInvalid(const QString& shownName, qsizetype line, TTextEncoding encoding) {
    throw TabulonError(QStringLiteral("ファイル %1 の %2 行目に %3 として読めないバイトがあります")
                           .arg(shownName)
                           .arg(line)
                           .arg(EncodingName(encoding)));
}

// UTF-16 without a mark: the byte order whose high bytes are more often zero, as they are
// for the ASCII separators and line breaks every CSV file holds. Little-endian on a tie,
// the order Windows writes.
bool LooksBigEndian(QByteArrayView bytes) {
    qsizetype evenZeros = 0, oddZeros = 0;
    const qsizetype sample = std::min<qsizetype>(bytes.size() & ~qsizetype{1}, 1 << 16);
    for (qsizetype i = 0; i < sample; i += 2) {
        if (bytes[i] == 0) ++evenZeros;
        if (bytes[i + 1] == 0) ++oddZeros;
    }
    return evenZeros > oddZeros;
}

// The UTF-16 text (after its mark) as UTF-16 units in the machine's order.
QString Utf16Units(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = bigEndian ? static_cast<char16_t>(p[2 * i] << 8 | p[2 * i + 1])
                           : static_cast<char16_t>(p[2 * i + 1] << 8 | p[2 * i]);
    return text;
}

// The first unit of an unpaired surrogate or a NUL, or -1.
qsizetype InvalidUtf16At(const QString& text) {
    const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] == 0) return i;
        if (QChar::isHighSurrogate(u[i])) {
            if (i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(u[i])) return i;
    }
    return -1;
}

TTextBytes Utf16TextBytes(QByteArrayView bytes, bool strict, const QString& shownName) {
    bool bigEndian = false;
    if (HasUtf16LeMark(bytes) || HasUtf16BeMark(bytes)) {
        bigEndian = HasUtf16BeMark(bytes);
        bytes = bytes.sliced(2);
    } else {
        bigEndian = LooksBigEndian(bytes);
    }
    const QString text = Utf16Units(bytes, bigEndian);
    if (strict) {
        qsizetype bad = InvalidUtf16At(text);
        if (bad < 0 && bytes.size() % 2 != 0) bad = text.size();  // half a unit at the end
        if (bad >= 0)
            ThrowInvalid(shownName,
                         LineAt(reinterpret_cast<const char16_t*>(text.constData()), bad),
                         TTextEncoding::Utf16);
    }
    return TTextBytes{text.toUtf8(), true};
}

// A lead byte without its second byte decodes to a stand-in from U+F781 on: such a text is
// no valid code page 932 text. A text file holds no NUL either, when `nulInvalid`.
qsizetype InvalidCp932At(const QString& text, bool nulInvalid) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c == 0 && nulInvalid) || (c >= 0xF781 && c <= 0xF7FC)) return i;
    }
    return -1;
}

// Valid UTF-8 as a string of exactly its length: counted first, then converted in place.
// Tables hold a million such texts, and a string sized for the worst case would hold up to
// three times the memory its text needs. Anything that is not valid UTF-8 goes the long way.
QString DecodeUtf8(QByteArrayView piece) {
    // A field that opens with the byte-order mark's bytes has always lost them, as Qt's
    // decoder drops them.
    if (HasUtf8Mark(piece)) piece = piece.sliced(3);
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const qsizetype n = piece.size();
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
            if (out == outEnd) return QString::fromUtf8(piece);
            *out++ = static_cast<char16_t>(c);
            ++i;
        } else if (c >= 0xC2 && c < 0xE0 && follow(1) && out < outEnd) {
            *out++ = static_cast<char16_t>((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c < 0xF0 && follow(1) && follow(2) && out < outEnd) {
            const unsigned u = (c & 0x0F) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u < 0xE000)) return QString::fromUtf8(piece);
            *out++ = static_cast<char16_t>(u);
            i += 3;
        } else if (c >= 0xF0 && c < 0xF5 && follow(1) && follow(2) && follow(3) &&
                   outEnd - out >= 2) {
            const unsigned u = (c & 0x07) << 18 | (p[i + 1] & 0x3Fu) << 12 |
                               (p[i + 2] & 0x3Fu) << 6 | (p[i + 3] & 0x3Fu);
            if (u < 0x10000 || u > 0x10FFFF) return QString::fromUtf8(piece);
            *out++ = QChar::highSurrogate(u);
            *out++ = QChar::lowSurrogate(u);
            i += 4;
        } else {
            return QString::fromUtf8(piece);
        }
    }
    if (out != outEnd) return QString::fromUtf8(piece);
    return text;
}

}  // namespace

QString TTextBytes::Decode(QByteArrayView piece) const {
    return utf8 ? DecodeUtf8(piece) : Cp932::Decode(piece);
}

QString EncodingName(TTextEncoding encoding) {
    switch (encoding) {
        case TTextEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case TTextEncoding::Utf16:
            return QStringLiteral("UTF-16");
        case TTextEncoding::ShiftJis:
        case TTextEncoding::Auto:
            break;
    }
    return QStringLiteral("Shift_JIS");
}

TTextEncoding DetectEncoding(QByteArrayView bytes) {
    if (HasUtf8Mark(bytes)) return TTextEncoding::Utf8;
    if (HasUtf16LeMark(bytes) || HasUtf16BeMark(bytes)) return TTextEncoding::Utf16;
    const Utf8Scan scan = ScanUtf8(bytes);
    if (scan.invalidAt >= 0 || scan.ascii) return TTextEncoding::ShiftJis;
    if (scan.wide) return TTextEncoding::Utf8;
    return InvalidCp932At(Cp932::Decode(bytes), false) >= 0 ? TTextEncoding::Utf8
                                                            : TTextEncoding::ShiftJis;
}

TTextBytes LenientTextBytes(QByteArray bytes) {
    switch (DetectEncoding(bytes)) {
        case TTextEncoding::Utf8:
            if (HasUtf8Mark(bytes)) bytes.remove(0, 3);
            return TTextBytes{std::move(bytes), true};
        case TTextEncoding::Utf16:
            return Utf16TextBytes(bytes, false, QString());
        case TTextEncoding::ShiftJis:
        case TTextEncoding::Auto:
            break;
    }
    return TTextBytes{std::move(bytes), false};
}

TTextBytes StrictTextBytes(QByteArray bytes, TTextEncoding choice, const QString& shownName) {
    const TTextEncoding encoding = choice == TTextEncoding::Auto ? DetectEncoding(bytes) : choice;
    switch (encoding) {
        case TTextEncoding::Utf8: {
            // A text recognised as UTF-8 without its mark was found valid on the way.
            const bool checked = choice == TTextEncoding::Auto && !HasUtf8Mark(bytes);
            if (HasUtf8Mark(bytes)) bytes.remove(0, 3);
            qsizetype bad = checked ? -1 : ScanUtf8(bytes).invalidAt;
            const qsizetype nul = bytes.indexOf('\0');
            if (nul >= 0 && (bad < 0 || nul < bad)) bad = nul;
            if (bad >= 0) ThrowInvalid(shownName, LineAt(bytes.constData(), bad), encoding);
            return TTextBytes{std::move(bytes), true};
        }
        case TTextEncoding::Utf16:
            return Utf16TextBytes(bytes, true, shownName);
        case TTextEncoding::ShiftJis:
        case TTextEncoding::Auto:
            break;
    }
    const QString text = Cp932::Decode(bytes);
    if (const qsizetype bad = InvalidCp932At(text, true); bad >= 0)
        ThrowInvalid(shownName, LineAt(reinterpret_cast<const char16_t*>(text.constData()), bad),
                     TTextEncoding::ShiftJis);
    return TTextBytes{std::move(bytes), false};
}
