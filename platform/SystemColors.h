// TColor, the 32-bit colour of the cell model, and its resolution to the colours pages
// draw. System colours are fixed classic values here so that pages never depend on the
// desktop theme; what the window shows for them is ScreenColor (platform/ScreenColors).
#pragma once

#include <QColor>
#include <cstdint>
#include <optional>

using TColor = std::int32_t;

constexpr TColor kSystemColorBase = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = kSystemColorBase + 15;
constexpr TColor clBtnShadow = kSystemColorBase + 16;
constexpr TColor clWindow = kSystemColorBase + 5;
constexpr TColor clWindowText = kSystemColorBase + 8;
constexpr TColor clBtnText = kSystemColorBase + 18;

// 0x00BBGGRR for a direct colour; a system colour code resolves to its fixed value. Any
// other value (such as clNone, 0x1FFFFFFF) is read by its low three bytes alone, so a
// colour from a file never fails to draw: clNone draws white.
QColor ResolveColor(TColor color);

// The index of a system colour code (kSystemColorBase + index); none for any other colour.
std::optional<int> SystemColorIndex(TColor color);

// The direct colour 0x00BBGGRR of an RGB colour.
TColor ToTColor(const QColor& color);
