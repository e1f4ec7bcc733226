// Windows code page 932 (Shift_JIS with the NEC and IBM extensions): the byte form of
// every text that reaches a work file or a CSV file.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace Cp932 {

// Decodes bytes to text. A lead byte that starts no character (alone, or before a byte
// that makes no assigned pair) becomes the stand-in U+F700 plus the byte, which Encode
// turns back into that byte. Bytes therefore survive decoding and encoding, except that
// a character the code page holds twice (the NEC and IBM copies) comes back as its
// preferred code.
QString Decode(QByteArrayView bytes);

// Decodes a byte stream piece by piece to UTF-8, exactly as Decode would decode
// the whole: a lead byte that ends one piece is joined with the first byte of the next.
class Utf8StreamDecoder {
  public:
    // Appends the UTF-8 form of `bytes` to `out`; `last` marks the final piece.
    void Decode(QByteArrayView bytes, bool last, QByteArray& out);

  private:
    int pendingLead_ = -1;
};

// Encodes text to bytes. Characters that have no code page 932 form are left out of the
// result and reported, in order, through `unmappable` when it is given.
QByteArray Encode(QStringView text, std::vector<char32_t>* unmappable = nullptr);

// Encodes text for an XML file: a character without a code page 932 form, and a byte
// stand-in, is written as the character reference "&#xHEX;", so that the text reads back
// exactly and the file stays readable.
QByteArray EncodeWithCharacterReferences(QStringView text);
// The same, appended to `out`.
void AppendWithCharacterReferences(QStringView text, QByteArray& out);

// True when the character has a code page 932 form.
bool CanEncode(char32_t codePoint);

}  // namespace Cp932
