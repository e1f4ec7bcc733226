// The encoding of a CSV file: recognised from its bytes (byte-order marks, valid UTF-8)
// or chosen by the user, and the bytes brought into a form the CSV readers cut byte by byte.
#pragma once

#include <QByteArray>
#include <QString>

enum class TTextEncoding { Auto, Utf8, ShiftJis, Utf16 };

// The file's text as bytes in which every separator, quote and line break is one ASCII
// byte and no other character holds such a byte: UTF-8, or code page 932 (whose second
// bytes never fall below 0x40). The byte-order mark is gone.
struct TTextBytes {
    QByteArray bytes;
    bool utf8 = false;

    // The text of a piece of `bytes` (a field): UTF-8 or code page 932 decoded.
    QString Decode(QByteArrayView piece) const;
};

// The encoding the bytes are read in when the choice is automatic: UTF-8 with its mark;
// UTF-16 with a little- or big-endian mark; UTF-8 without a mark when the whole text is
// valid UTF-8, not plain ASCII, and either holds a character from U+0800 up (every kana
// and kanji takes three bytes in UTF-8) or is no valid code page 932 text. Otherwise code
// page 932. A code page 932 text of half-width katakana can be valid UTF-8 (the pair ﾊｲ is
// U+02B2), but only as two-byte sequences, so it is never taken for UTF-8; a UTF-8 text
// whose only non-ASCII letters take two bytes (accented Latin letters, say) therefore
// needs its mark or the explicit choice.
TTextEncoding DetectEncoding(QByteArrayView bytes);

// For the comma-text import, which accepts every file: the encoding is detected; bytes
// that are invalid in it become U+FFFD (a code page 932 text stays exactly as before).
TTextBytes LenientTextBytes(QByteArray bytes);

// For the standard CSV reader: the chosen encoding (detected for Auto). A byte sequence
// invalid in it, or a NUL character, throws TabulonError naming `shownName`, the line
// (counted from 1) and the encoding; nothing is decoded then.
TTextBytes StrictTextBytes(QByteArray bytes, TTextEncoding choice, const QString& shownName);

// The encoding's name as messages and the user see it: "UTF-8", "Shift_JIS", "UTF-16".
QString EncodingName(TTextEncoding encoding);
