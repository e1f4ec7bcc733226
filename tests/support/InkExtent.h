// The horizontal extent of what was drawn over a plain background, for text pixel tests.
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <initializer_list>

struct InkSpan {
    int left = -1, right = -1;  // first and last column with ink; -1 when none
    bool Empty() const { return left < 0; }
};

// The columns of `area` in `image` holding a pixel of none of the `background` colours.
inline InkSpan InkIn(const QImage& image, const QRect& area,
                     std::initializer_list<QRgb> background) {
    InkSpan span;
    auto plain = [&](QRgb p) {
        return std::any_of(background.begin(), background.end(),
                           [&](QRgb b) { return (p | 0xFF000000u) == (b | 0xFF000000u); });
    };
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (!plain(image.pixel(x, y))) {
                if (span.left < 0) span.left = x;
                span.right = x;
                break;
            }
    return span;
}

// The pixels of two equal-sized areas are the same.
inline bool SamePixels(const QImage& image, const QRect& a, const QRect& b) {
    return image.copy(a) == image.copy(b);
}
