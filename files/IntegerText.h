// The integer text shared by the size box and the work file reader: leading spaces, an
// optional sign and decimal digits within 32 bits, or "$", "x", "X", "0x", "0X" and hex
// digits taken as a 32-bit pattern; nothing after the digits.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

std::optional<std::int32_t> ParseIntegerText(QStringView text);
