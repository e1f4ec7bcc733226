#include "platform/WindowStyle.h"

#include <QWidget>

#include "platform/SystemColors.h"

void ApplyWindowStyle(QWidget* window) {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    window->setFont(font);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ResolveColor(clBtnFace));
    window->setPalette(palette);
}
