#include "platform/WindowStyle.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "platform/Fonts.h"
#include "platform/ScreenColors.h"
#include "platform/WindowPlacement.h"

void ApplyWindowStyle(QWidget* window) {
    QFont font(ProportionalGothicFace());
    font.setPixelSize(12);
    window->setFont(font);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ScreenColor(clBtnFace));
    window->setPalette(palette);
}

void PlaceOnItsScreen(QWidget* window) {
    QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : window->screen();
    if (!screen) return;
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    // Before the window manager has framed the window its frame is unknown: a title bar
    // and thin borders are assumed, so that the whole window fits once it is framed.
    if (frame.isNull()) {
        const int border = 4;
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border;
        frame = QMargins(border, title, border, border);
    }
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QRect placed = PlaceWindow(window->size(), minimum, frame, screen->availableGeometry());
    // The client area's place, not the frame's: window managers keep a client where it is
    // asked to be, while a frame's corner asked for before the frame is known may end up
    // where the client should have been, its title bar above the screen.
    window->setGeometry(placed);
}
