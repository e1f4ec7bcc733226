#include "platform/Cp932.h"

#include <QCoreApplication>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/Errors.h"

// The tables are built once from the C library's converter, the reference for the code
// page, and then used by plain lookups: converting a million cell texts costs no more
// than copying them.
namespace {

constexpr char16_t kInvalid = 0xFFFF;  // marks an unassigned code in the decode table
constexpr uint16_t kNoCode = 0xFFFF;   // marks a character without a code (codes end at 0xFCFC)

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Bytes that start no character decode to U+F780…U+F7FF (U+F700 plus the byte) and encode
// back to themselves.
constexpr char16_t kByteStandIn = 0xF700;
bool IsByteStandIn(char16_t c) { return c >= kByteStandIn + 0x80 && c <= kByteStandIn + 0xFF; }

// Without the C library's converter there is no code page table at all: every text would
// decode to nothing, so the program refuses to read or write instead.
iconv_t OpenConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw TabulonError(QCoreApplication::translate("Cp932", "コードページ 932 の変換表がありません"));
    return cd;
}

struct Tables {
    std::array<char16_t, 256> single{};  // single-byte codes
    std::vector<char16_t> pairs;         // (lead << 8 | trail) -> character
    // character -> code (< 0x100: one byte), kNoCode for none: a flat table, as every
    // character of every text saved is looked up.
    std::vector<uint16_t> encode;

    Tables() : pairs(0x10000, kInvalid), encode(0x10000, kNoCode) {
        iconv_t cd = OpenConverter("UTF-16LE", "CP932");
        auto decodeOne = [&](const char* in, size_t len) -> char16_t {
            char inbuf[2];
            std::memcpy(inbuf, in, len);
            char* inp = inbuf;
            size_t inleft = len;
            char out[8];
            char* outp = out;
            size_t outleft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) ||
                inleft != 0 || outp - out != 2)
                return kInvalid;
            return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                         (static_cast<unsigned char>(out[1]) << 8));
        };
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            single[b] = IsLeadByte(static_cast<unsigned char>(b)) ? kInvalid : decodeOne(&c, 1);
        }
        // Single bytes the C library leaves undefined map as Windows maps them, so that
        // every byte outside a double-byte pair has a character and comes back unchanged.
        single[0x80] = 0x0080;
        single[0xA0] = 0xF8F0;
        single[0xFD] = 0xF8F1;
        single[0xFE] = 0xF8F2;
        single[0xFF] = 0xF8F3;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pairs[(lead << 8) | trail] = decodeOne(in, 2);
            }
        }
        iconv_close(cd);

        // The preferred code of each character is the one the C library chooses when it
        // encodes it (for example the IBM extension rather than the NEC-selected copy).
        iconv_t ce = OpenConverter("CP932", "UTF-16LE");
        auto encodeOne = [&](char16_t ch) -> int {
            char in[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
            char* inp = in;
            size_t inleft = 2;
            char out[8];
            char* outp = out;
            size_t outleft = sizeof out;
            iconv(ce, nullptr, nullptr, nullptr, nullptr);
            if (iconv(ce, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) return -1;
            if (outp - out == 1) return static_cast<unsigned char>(out[0]);
            if (outp - out == 2)
                return (static_cast<unsigned char>(out[0]) << 8) |
                       static_cast<unsigned char>(out[1]);
            return -1;
        };
        auto add = [&](char16_t ch, int code) {
            if (encode[ch] != kNoCode) return;
            const int preferred = encodeOne(ch);
            encode[ch] = static_cast<uint16_t>(preferred >= 0 ? preferred : code);
        };
        for (int b = 0; b < 256; ++b)
            if (single[b] != kInvalid) add(single[b], b);
        for (int code = 0x8140; code <= 0xFCFC; ++code)
            if (pairs[code] != kInvalid) add(pairs[code], code);
        iconv_close(ce);
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

template <typename Sink>
void EncodeInto(QStringView text, QByteArray& out, bool standInsAsBytes, Sink onUnmappable) {
    const Tables& t = GetTables();
    const qsizetype n = text.size();
    // Room for two bytes a unit is made once and written straight into; only a character
    // without a code leaves it, to be written by `onUnmappable`.
    qsizetype at = out.size();
    out.resize(at + n * 2);
    char* o = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < 0x80) {
            *o++ = static_cast<char>(ch);
            continue;
        }
        char32_t unmappable = 0;
        if (QChar::isHighSurrogate(ch) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            unmappable = QChar::surrogateToUcs4(ch, text[i + 1].unicode());
            ++i;
        } else if (standInsAsBytes && IsByteStandIn(ch)) {
            *o++ = static_cast<char>(ch - kByteStandIn);
            continue;
        } else {
            const uint16_t code = t.encode[ch];
            if (code < 0x100) {
                *o++ = static_cast<char>(code);
                continue;
            }
            if (code != kNoCode) {
                *o++ = static_cast<char>(code >> 8);
                *o++ = static_cast<char>(code & 0xFF);
                continue;
            }
            unmappable = ch;
        }
        out.truncate(o - out.constData());
        onUnmappable(unmappable, out);
        at = out.size();
        out.resize(at + (n - i - 1) * 2);
        o = out.data() + at;
    }
    out.truncate(o - out.constData());
}

// Decodes `bytes` character by character: each UTF-16 unit goes to `put`, and runs of
// ASCII (markup and numbers) to `putAscii(from, count)`, eight bytes at a time. A lead byte
// held over from earlier pieces (`pendingLead` from 0) is joined with the first byte. A lead
// byte that ends the bytes is held over in `pendingLead` when that is given, and otherwise
// becomes its stand-in.
template <typename Put, typename PutAscii>
void DecodeEach(QByteArrayView bytes, int* pendingLead, Put put, PutAscii putAscii) {
    const Tables& t = GetTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    if (pendingLead && *pendingLead >= 0 && n > 0) {
        const int lead = *pendingLead;
        *pendingLead = -1;
        const char16_t pair = t.pairs[static_cast<size_t>((lead << 8) | p[0])];
        if (pair != kInvalid) {
            put(pair);
            i = 1;
        } else {
            put(static_cast<char16_t>(kByteStandIn + lead));
        }
    }
    while (i < n) {
        qsizetype ascii = i;
        while (ascii + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + ascii, 8);
            if (word & 0x8080808080808080ULL) break;
            ascii += 8;
        }
        if (ascii > i) {
            putAscii(p + i, ascii - i);
            i = ascii;
            if (i == n) break;
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            put(b);
        } else if (!IsLeadByte(b)) {
            put(t.single[b]);
        } else if (i + 1 < n && t.pairs[(b << 8) | p[i + 1]] != kInvalid) {
            put(t.pairs[(b << 8) | p[i + 1]]);
            ++i;
        } else if (i + 1 == n && pendingLead) {
            *pendingLead = b;
        } else {
            // A lead byte that starts no character keeps its byte as a stand-in, so the
            // bytes come back unchanged when the text is saved.
            put(static_cast<char16_t>(kByteStandIn + b));
        }
        ++i;
    }
}

}  // namespace

namespace Cp932 {

void Utf8StreamDecoder::Decode(QByteArrayView bytes, bool last, QByteArray& out) {
    const qsizetype n = bytes.size();
    // No character takes more than three bytes in UTF-8: the code page's characters all
    // lie in the Basic Multilingual Plane, none a surrogate, and one byte makes at most one.
    const qsizetype start = out.size();
    out.resize(start + 3 * (n + 1));
    auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
    auto put = [&o](char16_t c) {
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    };
    DecodeEach(bytes, &pendingLead_, put, [&o](const unsigned char* from, qsizetype count) {
        std::memcpy(o, from, static_cast<size_t>(count));
        o += count;
    });
    if (last && pendingLead_ >= 0) {
        put(static_cast<char16_t>(kByteStandIn + pendingLead_));
        pendingLead_ = -1;
    }
    out.truncate(reinterpret_cast<char*>(o) - out.constData());
}

QString Decode(QByteArrayView bytes) {
    // Never more characters than bytes: write straight into the buffer, then trim.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = start;
    DecodeEach(
        bytes, nullptr, [&o](char16_t c) { *o++ = c; },
        [&o](const unsigned char* from, qsizetype count) { o = std::copy(from, from + count, o); });
    out.truncate(o - start);
    return out;
}

QByteArray Encode(QStringView text, std::vector<char32_t>* unmappable) {
    QByteArray out;
    EncodeInto(text, out, true, [unmappable](char32_t cp, QByteArray&) {
        if (unmappable) unmappable->push_back(cp);
    });
    return out;
}

QByteArray EncodeWithCharacterReferences(QStringView text) {
    QByteArray out;
    AppendWithCharacterReferences(text, out);
    return out;
}

void AppendWithCharacterReferences(QStringView text, QByteArray& out) {
    // Stand-ins are written as references too: as raw bytes they could join the next
    // character into a different one when the file is read again.
    EncodeInto(text, out, false, [](char32_t cp, QByteArray& o) {
        o.append("&#x");
        o.append(QByteArray::number(static_cast<uint>(cp), 16).toUpper());
        o.append(';');
    });
}

bool CanEncode(char32_t codePoint) {
    if (codePoint < 0x80) return true;
    if (codePoint > 0xFFFF) return false;
    if (IsByteStandIn(static_cast<char16_t>(codePoint))) return true;
    return GetTables().encode[static_cast<char16_t>(codePoint)] != kNoCode;
}

}  // namespace Cp932
