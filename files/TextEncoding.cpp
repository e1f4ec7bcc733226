#include "files/TextEncoding.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

bool StartsWith(QByteArrayView bytes, const char* mark, qsizetype size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), mark, static_cast<size_t>(size)) == 0;
}
bool HasUtf8Mark(QByteArrayView bytes) { return StartsWith(bytes, kUtf8Mark, 3); }
bool HasUtf16LeMark(QByteArrayView bytes) { return StartsWith(bytes, "\xFF\xFE", 2); }
bool HasUtf16BeMark(QByteArrayView bytes) { return StartsWith(bytes, "\xFE\xFF", 2); }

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
    throw TabulonError(QCoreApplication::translate("TextEncoding", "ファイル %1 の %2 行目に %3 として読めないバイトがあります")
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

// The UTF-16 text (after its mark) as UTF-16 units in the machine's order; half a unit at
// the end is left out. Lone surrogates, and a second mark, are kept as they are.
QString Utf16Units(QByteArrayView bytes, bool bigEndian) {
    QStringDecoder decoder(
        bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes.first(bytes.size() & ~qsizetype{1}));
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

}  // namespace

QString TTextBytes::Decode(QByteArrayView piece) const {
    return utf8 ? Utf8::Decode(piece) : Cp932::Decode(piece);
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
    const Utf8::TScan scan = Utf8::Scan(bytes);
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
            qsizetype bad = checked ? -1 : Utf8::Scan(bytes).invalidAt;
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
