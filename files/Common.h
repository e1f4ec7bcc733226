// The escape codes of work-file texts ("@#38;" for "&" and its eight siblings) and the
// yes/no words of the style flags.
#pragma once

#include <QString>

// ToFile true: characters to codes; false: codes to characters. The nine steps run in the
// same order both ways; a step never re-reads what it produced, so nothing cascades.
QString ConvertSpecialChars(const QString& text, bool toFile);

QString BoolToYesNo(bool value);

// True exactly for "yes", compared character for character.
bool YesNoToBool(const QString& text);
