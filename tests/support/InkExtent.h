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

// Checks that "A\tB" (in `tab`) drew as "A B" (in `blank`) and one blank wider than "AB"
// (in `joined`), placed by the alignment `format` (0 left, 1 centred, 2 right): a tab
// advances one character of the font, never to a tab stop. Call with gtest included.
inline void ExpectTabDrawnAsOneBlank(const QImage& image, const QRect& tab, const QRect& blank,
                                     const QRect& joined, std::initializer_list<QRgb> background,
                                     int space, int format) {
    const InkSpan t = InkIn(image, tab, background);
    const InkSpan j = InkIn(image, joined, background);
    ASSERT_FALSE(t.Empty());
    ASSERT_FALSE(j.Empty());
    EXPECT_TRUE(SamePixels(image, tab, blank)) << "a tab draws as a blank";
    const int tabLeft = t.left - tab.left(), tabRight = t.right - tab.left();
    const int joinedLeft = j.left - joined.left(), joinedRight = j.right - joined.left();
    EXPECT_NEAR((tabRight - tabLeft) - (joinedRight - joinedLeft), space, 1);
    if (format == 0) {
        EXPECT_EQ(tabLeft, joinedLeft);
    } else if (format == 1) {
        EXPECT_NEAR(tabLeft + tabRight, joinedLeft + joinedRight, 2);
    } else {
        EXPECT_EQ(tabRight, joinedRight);
    }
}
