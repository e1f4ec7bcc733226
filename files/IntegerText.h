// The integer text shared by the size box and the work file reader: leading spaces, an
// optional sign and decimal digits within 32 bits, or "$", "x", "X", "0x", "0X" and hex
// digits taken as a 32-bit pattern; nothing after the digits.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

std::optional<std::int32_t> ParseIntegerText(QStringView text);

// The same for the UTF-8 form of a text, without converting it: every character of an
// integer text is ASCII, so a text with any other character is no integer either way.
std::optional<std::int32_t> ParseIntegerUtf8(QByteArrayView utf8);
