// The colour text of the work file: a name from the 52-entry colour table, or "$" and
// eight upper-case hex digits of the 32-bit TColor.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "platform/SystemColors.h"

QString ColorToString(TColor color);
// The same text (ASCII) appended to `out`.
void AppendColorText(TColor color, QByteArray& out);

// Names match without regard to ASCII case; otherwise an integer text. Throws
// TabulonError "'%s' は整数ではありません" for anything else.
TColor StringToColor(const QString& text);

// The same for the UTF-8 form of a text, without converting it; nothing for a text that
// StringToColor refuses.
std::optional<TColor> ParseColorUtf8(QByteArrayView utf8);

// The message for a text that is neither an integer nor a colour name.
QString NotAnIntegerMessage(const QString& text);
