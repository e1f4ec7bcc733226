// Windows code page 932 (Shift_JIS with the NEC and IBM extensions): the byte form of
// every text that reaches a work file or a CSV file.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace Cp932 {

// Decodes bytes to text. A byte sequence that has no meaning in the code page (a lone
// lead byte, an unassigned pair) becomes U+FFFD.
QString Decode(QByteArrayView bytes);

// Encodes text to bytes. Characters that have no code page 932 form are left out of the
// result and reported, in order, through `unmappable` when it is given.
QByteArray Encode(QStringView text, std::vector<char32_t>* unmappable = nullptr);

// Encodes text for an XML file: a character without a code page 932 form is written as
// the character reference "&#xHEX;", so that nothing is lost and the file stays readable.
QByteArray EncodeWithCharacterReferences(QStringView text);

// True when the character has a code page 932 form.
bool CanEncode(char32_t codePoint);

}  // namespace Cp932
