// UTF-8, the one coder the program reads and writes it with. Converting is Qt's coder
// (QStringDecoder, QStringEncoder and the QString conversions built on them); this unit adds
// what that coder does not give: a check of a whole file without converting it, where the
// first invalid sequence starts, and the sizes and boundaries of characters.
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

// Reads as far as the first invalid sequence. Much faster than decoding the bytes, as most
// of a CSV file is ASCII, which is passed over eight bytes at a time.
TScan Scan(QByteArrayView bytes);

// The text of the bytes, held in a string of exactly its length (tables hold a million such
// texts), decoded by Qt's decoder: invalid bytes become U+FFFD as it makes them, and a
// byte-order mark at the start is dropped.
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
