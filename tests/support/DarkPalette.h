// A dark palette, as a dark desktop theme gives, for the tests of how the window and the
// grid follow the desktop's colours while cells and pages keep their own.
#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <optional>

// The style's own palette with a dark window face and light letters, texts on `base`,
// buttons of `button` with `buttonText` letters, and the shadows `dark` when given.
inline QPalette DarkPalette(QColor base, QColor button, QColor buttonText,
                            std::optional<QColor> dark = std::nullopt) {
    QPalette p = QApplication::style()->standardPalette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, QColor(53, 53, 53));
        p.setColor(g, QPalette::WindowText, QColor(230, 230, 230));
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::Text, QColor(230, 230, 230));
        p.setColor(g, QPalette::Button, button);
        p.setColor(g, QPalette::ButtonText, buttonText);
        if (dark) p.setColor(g, QPalette::Dark, *dark);
        p.setColor(g, QPalette::Highlight, QColor(42, 130, 218));
    }
    return p;
}
