// Fonts by face name at a fixed 96 dpi, with the Japanese Gothic faces the tables name
// mapped to the IPA metric twins installed on this system.
#pragma once

#include <QFont>
#include <QString>

// The proportional Gothic face: the face of every new cell and of the windows.
inline QString ProportionalGothicFace() { return QStringLiteral("ＭＳ Ｐゴシック"); }

// Registers the substitutes: "ＭＳ Ｐゴシック" and "Default" → IPAPGothic, "ＭＳ ゴシック" →
// IPAGothic. Call once before any window or page is drawn.
void RegisterFontSubstitutes();

// Points to pixels at 96 dpi, rounded: 9 points give 12 pixels. Sizes are kept within a
// range that can be drawn (at least 1 pixel, at most 2000).
int PointsToPixels(int points);

// A text font: face (an empty name means the proportional Gothic face) and size in points,
// no styles; grey-scale anti-aliasing without sub-pixel rendering, so that the same table
// gives the same pixels on any machine with the same fonts. A cell's own font, with its
// styles, is CellFont (model/CellInfo.h).
QFont TextFont(const QString& faceName, int points);
