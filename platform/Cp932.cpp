#include "platform/Cp932.h"

#include <QCoreApplication>
#include <iconv.h>

#include <QStringEncoder>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/Errors.h"

// The tables are built once from the C library's converter, the reference for the code
// page, and then used by plain lookups: converting a million cell texts costs no more
// than copying them.
namespace {

constexpr char16_t kInvalid = 0xFFFF;  // marks an unassigned code in the decode table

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
    std::array<char16_t, 256> single{};             // single-byte codes
    std::vector<char16_t> pairs;                    // (lead << 8 | trail) -> character
    std::unordered_map<char16_t, uint16_t> encode;  // character -> code (< 0x100: one byte)

    Tables() : pairs(0x10000, kInvalid) {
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
            if (encode.count(ch)) return;
            const int preferred = encodeOne(ch);
            encode.emplace(ch, static_cast<uint16_t>(preferred >= 0 ? preferred : code));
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
    out.reserve(out.size() + text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < 0x80) {
            out.append(static_cast<char>(ch));
            continue;
        }
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            onUnmappable(QChar::surrogateToUcs4(ch, text[i + 1].unicode()), out);
            ++i;
            continue;
        }
        if (standInsAsBytes && IsByteStandIn(ch)) {
            out.append(static_cast<char>(ch - kByteStandIn));
            continue;
        }
        const auto it = t.encode.find(ch);
        if (it == t.encode.end()) {
            onUnmappable(static_cast<char32_t>(ch), out);
        } else if (it->second < 0x100) {
            out.append(static_cast<char>(it->second));
        } else {
            out.append(static_cast<char>(it->second >> 8));
            out.append(static_cast<char>(it->second & 0xFF));
        }
    }
}

// Decodes `bytes` into `o` (room for a unit a byte, and one more for a lead byte held over)
// and returns the units written. A lead byte held over from earlier pieces (`pendingLead`
// from 0) is joined with the first byte. A lead byte that ends the bytes is held over in
// `pendingLead` when that is given, and otherwise becomes its stand-in.
qsizetype DecodeInto(QByteArrayView bytes, char16_t* o, int* pendingLead) {
    const Tables& t = GetTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype k = 0;
    qsizetype i = 0;
    if (pendingLead && *pendingLead >= 0 && n > 0) {
        const int lead = *pendingLead;
        *pendingLead = -1;
        const char16_t pair = t.pairs[static_cast<size_t>((lead << 8) | p[0])];
        if (pair != kInvalid) {
            o[k++] = pair;
            i = 1;
        } else {
            o[k++] = static_cast<char16_t>(kByteStandIn + lead);
        }
    }
    for (; i < n; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            o[k++] = b;
        } else if (!IsLeadByte(b)) {
            o[k++] = t.single[b];
        } else if (i + 1 < n && t.pairs[(b << 8) | p[i + 1]] != kInvalid) {
            o[k++] = t.pairs[(b << 8) | p[i + 1]];
            ++i;
        } else if (i + 1 == n && pendingLead) {
            *pendingLead = b;
        } else {
            // A lead byte that starts no character keeps its byte as a stand-in, so the
            // bytes come back unchanged when the text is saved.
            o[k++] = static_cast<char16_t>(kByteStandIn + b);
        }
    }
    return k;
}

}  // namespace

namespace Cp932 {

void Utf8StreamDecoder::Decode(QByteArrayView bytes, bool last, QByteArray& out) {
    units_.resize(bytes.size() + 2);
    char16_t* const o = reinterpret_cast<char16_t*>(units_.data());
    qsizetype k = DecodeInto(bytes, o, &pendingLead_);
    if (last && pendingLead_ >= 0) {
        o[k++] = static_cast<char16_t>(kByteStandIn + pendingLead_);
        pendingLead_ = -1;
    }
    // Pieces are long: Qt's encoder is the faster here. The code page's characters all lie
    // in the Basic Multilingual Plane, none a surrogate.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(k));
    char* const end = encoder.appendToBuffer(out.data() + start, QStringView(o, k));
    out.truncate(end - out.constData());
}

QString Decode(QByteArrayView bytes) {
    // Never more characters than bytes: write straight into the buffer, then trim.
    QString out(bytes.size(), Qt::Uninitialized);
    out.truncate(DecodeInto(bytes, reinterpret_cast<char16_t*>(out.data()), nullptr));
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
    // Stand-ins are written as references too: as raw bytes they could join the next
    // character into a different one when the file is read again.
    EncodeInto(text, out, false, [](char32_t cp, QByteArray& o) {
        o.append("&#x");
        o.append(QByteArray::number(static_cast<uint>(cp), 16).toUpper());
        o.append(';');
    });
    return out;
}

bool CanEncode(char32_t codePoint) {
    if (codePoint < 0x80) return true;
    if (codePoint > 0xFFFF) return false;
    if (IsByteStandIn(static_cast<char16_t>(codePoint))) return true;
    return GetTables().encode.count(static_cast<char16_t>(codePoint)) != 0;
}

}  // namespace Cp932
