/*
 * Picks how a work file is decoded from its first bytes, then carries characters that XML refuses
 * past the parser as U+FDD0 plus four hexadecimal digits. Bytes go through Convert piece by piece,
 * by way of the code page 932 decoder when that encoding was detected, and then through Mark. Mark
 * holds back a sequence cut off by the end of a piece until the next call, so pieces must come in
 * file order with `last` set on the final one. TextFromParser reverses the marks in the texts the
 * parser hands back.
 */
#include "files/WorkFileInput.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Utf8.h"

namespace {

// U+FDD0 in UTF-8.
constexpr char kMark[] = "\xEF\xB7\x90";
constexpr char16_t kMarkChar = 0xFDD0;

bool IsShiftJisName(const QString& name) {
    static const QStringList aliases = {
        QStringLiteral("shift_jis"),   QStringLiteral("shift-jis"),  QStringLiteral("sjis"),
        QStringLiteral("x-sjis"),      QStringLiteral("ms_kanji"),   QStringLiteral("csshiftjis"),
        QStringLiteral("windows-31j"), QStringLiteral("cp932"),      QStringLiteral("ms932"),
        QStringLiteral("x-ms-cp932"),  QStringLiteral("windows-932")};
    return aliases.contains(name.toLower());
}

// The characters that travel as marks: those XML refuses in a document, and the mark.
bool NeedsMark(char32_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0xD800 && c <= 0xDFFF) ||
           c == 0xFFFE || c == 0xFFFF || c == kMarkChar;
}

// Four digits are enough because NeedsMark accepts nothing above 0xFFFF: 0x1B becomes U+FDD0
// followed by "001B".
void AppendMark(char32_t c, QByteArray& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.append(kMark, 3);
    for (int shift = 12; shift >= 0; shift -= 4) out.append(kHex[(c >> shift) & 0xF]);
}

// Takes both cases because XML allows either in a reference; TextFromParser rules out lower case
// itself.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// True when none of the eight bytes of `word` is one Mark looks at: a control character, "&"
// or 0xEF. Each test is exact for the word as a whole.
bool NothingToMark(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    // A byte below 0x20 borrows into its high bit, and `~word` drops bytes that had that bit
    // already. A borrow can spill into the next byte only from one that truly matched, so the zero
    // test stays right for the whole word. Tab, CR and LF also count here; Mark sorts them out
    // byte by byte.
    const std::uint64_t below20 = (word - 0x20 * kOnes) & ~word & kHighs;
    return (below20 | hasZero(word ^ (0x26 * kOnes)) | hasZero(word ^ (0xEF * kOnes))) == 0;
}

enum class Scan { Complete, Incomplete, NotAReference };

// A character reference "&#…;" or "&#x…;" at the start of `s`. Long zero-padded forms are
// left to the parser.
Scan ScanReference(const char* s, qsizetype size, char32_t& value, qsizetype& length) {
    constexpr qsizetype kLongest = 12;
    qsizetype i = 2;  // behind "&#"
    const bool hex = i < size && (s[i] == 'x');
    if (hex) ++i;
    const qsizetype digitsStart = i;
    char32_t v = 0;
    while (i < size && i < kLongest) {
        const int d = hex ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) break;
        // Growth stops once the value passes 0x10FFFF, so a long run of digits cannot wrap round
        // to a small, valid-looking number.
        if (v <= 0x10FFFF) v = v * (hex ? 16 : 10) + static_cast<char32_t>(d);
        ++i;
    }
    // The bytes ran out while the reference could still go on, as in "&#x1". Limiting this to
    // fewer than 12 bytes keeps what Mark carries over short.
    if (i == size && size < kLongest) return Scan::Incomplete;
    if (i == digitsStart || i >= size || s[i] != ';' || v > 0x10FFFF) return Scan::NotAReference;
    value = v;
    length = i + 1;
    return Scan::Complete;
}

}  // namespace

// The zero-byte test catches UTF-16 without a mark, where "<" is 3C 00 or 00 3C. A UTF-8 byte
// order mark keeps the pattern below from matching at the start, so such a file is Utf8 whatever
// it declares.
WorkFileEncoding DetectWorkFileEncoding(QByteArrayView head) {
    if (head.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(head[0]);
        const auto b1 = static_cast<unsigned char>(head[1]);
        // UTF-16 and UTF-32 in any byte order, with or without a byte order mark.
        if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE) || b0 == 0 || b1 == 0)
            return WorkFileEncoding::Other;
    }
    static const QRegularExpression decl(
        QStringLiteral("^<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // Latin-1 maps each byte to one character, so this cannot fail on bytes of another encoding.
    const QRegularExpressionMatch m =
        decl.match(QString::fromLatin1(head.first(std::min<qsizetype>(head.size(), 256))));
    if (!m.hasMatch()) return WorkFileEncoding::Utf8;
    const QString name = m.captured(1);
    if (IsShiftJisName(name)) return WorkFileEncoding::ShiftJis;
    if (name.compare(QStringLiteral("utf-8"), Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("utf8"), Qt::CaseInsensitive) == 0)
        return WorkFileEncoding::Utf8;
    return WorkFileEncoding::Other;
}

void WorkFileInput::Convert(QByteArrayView bytes, bool last, QByteArray& out) {
    switch (encoding_) {
        case WorkFileEncoding::Other:
            out.append(bytes.data(), bytes.size());
            return;
        case WorkFileEncoding::Utf8:
            Mark(bytes, last, out);
            return;
        case WorkFileEncoding::ShiftJis:
            decoded_.clear();
            decoder_.Decode(bytes, last, decoded_);
            Mark(decoded_, last, out);
            return;
    }
}

// Unchanged bytes are copied in runs: `copied` is where the run not yet written begins. With the
// pieces "a&#x1" and "F;b", the first call writes "a" and carries "&#x1"; the second joins them to
// "&#x1F;b" and writes the mark with "001F", then "b".
void WorkFileInput::Mark(QByteArrayView piece, bool last, QByteArray& out) {
    QByteArrayView in = piece;
    QByteArray joined;
    if (!carry_.isEmpty()) {
        joined = carry_ + piece.toByteArray();
        carry_.clear();
        in = joined;
    }
    const char* s = in.data();
    const qsizetype n = in.size();
    out.reserve(out.size() + n + 16);
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Most of a file is plain text between the line breaks: eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            // memcpy, since `s + i` need not be aligned for a 64-bit read.
            std::memcpy(&word, s + i, 8);
            if (!NothingToMark(word)) break;
            i += 8;
        }
        if (i == n) break;
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x20 && b != '&' && b != 0xEF) continue;
        if (b == '\t' || b == '\n' || b == '\r') continue;
        qsizetype length = 0;
        char32_t value = 0;
        if (b < 0x20) {
            value = b;
            length = 1;
        } else if (b == '&') {
            if (i + 1 == n && !last) {
                out.append(s + copied, i - copied);
                carry_ = QByteArray(s + i, n - i);
                return;
            }
            if (i + 1 == n || s[i + 1] != '#') continue;
            const Scan scan = ScanReference(s + i, n - i, value, length);
            if (scan == Scan::Incomplete && !last) {
                out.append(s + copied, i - copied);
                carry_ = QByteArray(s + i, n - i);
                return;
            }
            // References to ordinary characters, such as "&#10;" or "&#65;", stay as written for
            // the parser to resolve.
            if (scan != Scan::Complete || !NeedsMark(value)) continue;
        } else {  // 0xEF: U+FDD0, U+FFFE and U+FFFF all start with it
            // A three-byte character may be split between pieces, so its one or two leading bytes
            // wait for the rest.
            if (n - i < 3 && !last) {
                out.append(s + copied, i - copied);
                carry_ = QByteArray(s + i, n - i);
                return;
            }
            if (n - i < 3) continue;
            const auto b1 = static_cast<unsigned char>(s[i + 1]);
            const auto b2 = static_cast<unsigned char>(s[i + 2]);
            if (b1 == 0xB7 && b2 == 0x90)
                value = kMarkChar;
            else if (b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF))
                value = 0xFF00u | b2;
            else
                continue;
            length = 3;
        }
        out.append(s + copied, i - copied);
        AppendMark(value, out);
        // One less than the length, because the loop adds the last step.
        i += length - 1;
        copied = i + 1;
    }
    out.append(s + copied, n - copied);
}

namespace {

// A quick search that lets texts without a mark skip the character-by-character rebuild.
bool HoldsMark(const char* utf8, qsizetype size) {
    const char* end = utf8 + size;
    for (const char* p = utf8; end - p >= 3;) {
        p = static_cast<const char*>(std::memchr(p, kMark[0], static_cast<size_t>(end - p)));
        if (!p || end - p < 3) return false;
        if (p[1] == kMark[1] && p[2] == kMark[2]) return true;
        ++p;
    }
    return false;
}

}  // namespace

QString TextFromParser(const char* utf8, qsizetype size, bool marks) {
    // The parser hands on valid UTF-8 only, which the short-text decoder turns into the
    // same text as Qt's decoder, faster.
    if (!marks || !HoldsMark(utf8, size)) return Utf8::Decode(QByteArrayView(utf8, size));
    QString text = QString::fromUtf8(utf8, size);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar(kMarkChar) && i + 4 < text.size()) {
            char32_t value = 0;
            bool ok = true;
            for (qsizetype k = 1; k <= 4 && ok; ++k) {
                const char16_t c = text[i + k].unicode();
                const int d = c < 0x80 ? HexValue(static_cast<char>(c)) : -1;
                // AppendMark writes upper case only, so lower-case digits mean this is not one of
                // its marks.
                ok = d >= 0 && !(c >= 'a' && c <= 'f');
                // A `d` of -1 spoils `value`, but `ok` is then false and the value goes unused.
                value = value * 16 + static_cast<char32_t>(d);
            }
            // Digits that name a character Mark would not have replaced, such as "0041", leave the
            // text as it is. The file's own U+FDD0 travels as the mark with "FDD0" and comes back
            // as one character.
            if (ok && NeedsMark(value)) {
                out += QChar(static_cast<char16_t>(value));
                i += 4;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Other is read as UTF-8 too, so in a message bytes invalid in UTF-8 show as U+FFFD.
QString DecodeLine(QByteArrayView line, WorkFileEncoding encoding) {
    if (encoding == WorkFileEncoding::ShiftJis) return Cp932::Decode(line);
    return QString::fromUtf8(line);
}
