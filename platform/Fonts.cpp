/*
 * Builds fonts sized in pixels, so the screen's own dpi does not change them, and registers the
 * faces Qt falls back to when a named one is absent.
 */
#include "platform/Fonts.h"

#include <algorithm>
#include <cmath>

void RegisterFontSubstitutes() {
    QFont::insertSubstitution(ProportionalGothicFace(), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("Default"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}

int PointsToPixels(int points) {
    // 10 points give 13.33, rounded to 13; 0 points or fewer end up as 1 pixel.
    const long long pixels = std::llround(static_cast<double>(points) * 96.0 / 72.0);
    return static_cast<int>(std::clamp<long long>(pixels, 1, 2000));
}

QFont TextFont(const QString& faceName, int points) {
    QFont font(faceName.isEmpty() ? ProportionalGothicFace() : faceName);
    font.setPixelSize(PointsToPixels(points));
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    font.setKerning(false);
    return font;
}
