// UTF-8: the program's one coder for it. Qt's coder (QStringDecoder, QStringEncoder and the
// QString conversions built on them) converts whole texts and every invalid sequence; this
// unit adds what it lacks or does slower: the check of a whole file without converting it,
// with where its first invalid sequence starts; the conversion of the short texts of cells,
// where a call of Qt's coder costs more (bench/utf8.cpp measures both on the same input);
// and the sizes and boundaries of characters.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Utf8 {

// One pass over bytes. A sequence is valid exactly when Qt's decoder takes it: no overlong
// form, no surrogate, nothing past U+10FFFF, nothing cut off at the end. Non-characters
// such as U+FFFE are valid.
struct TScan {
    qsizetype invalidAt = -1;  // the first byte of the first invalid sequence, or -1
    bool ascii = true;         // no byte from 0x80 up before `invalidAt`
    bool wide = false;         // a character from U+0800 up (three or four bytes)
};

// Reads as far as the first invalid sequence. Faster than decoding the bytes, and without a
// string of the whole file: most of a CSV file is ASCII, passed over eight bytes at a time.
TScan Scan(QByteArrayView bytes);

// The text of the bytes, held in a string of exactly its length (tables hold a million such
// texts). Bytes that are no valid UTF-8 are decoded by Qt's decoder, their invalid bytes
// becoming U+FFFD as it makes them; a byte-order mark at the start is dropped, as Qt's
// decoder drops it.
QString Decode(QByteArrayView bytes);

// The bytes of a code point in UTF-8; a lone surrogate counts three, the size of the
// replacement character.
constexpr qsizetype CodePointBytes(char32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

// Writes the UTF-8 form of a text that holds no surrogate at `out` (room for the sum of its
// CodePointBytes) and returns the end of what was written.
char* WriteBmpText(QStringView text, char* out);

// The start of the character whose byte is at `at`: back over continuation bytes, never
// before 0. An `at` of 0 or of the size is returned as it is.
qsizetype CharacterStart(QByteArrayView bytes, qsizetype at);

}  // namespace Utf8
