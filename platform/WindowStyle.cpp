/*
 * Sets the font size in pixels, independent of screen DPI, and changes only the Window role of the
 * palette.
 */
#include "platform/WindowStyle.h"

#include <QWidget>

#include "platform/Fonts.h"
#include "platform/SystemColors.h"

void ApplyWindowStyle(QWidget* window) {
    QFont font(ProportionalGothicFace());
    font.setPixelSize(12);
    window->setFont(font);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ResolveColor(clBtnFace));
    window->setPalette(palette);
}
