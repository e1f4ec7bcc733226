/*
 * Fits a window's client size into the available area less its frame, then centres the framed size
 * and steps inward by the frame to give the client rectangle.
 */
#include "platform/WindowPlacement.h"

#include <algorithm>

QRect PlaceWindow(QSize wanted, QSize minimum, QMargins frame, QRect available) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // The minimum is applied last, so it wins even where it overflows the area.
    const int width =
        std::max(std::min(wanted.width(), available.width() - frameWidth), minimum.width());
    const int height =
        std::max(std::min(wanted.height(), available.height() - frameHeight), minimum.height());
    // The frame's top left corner: centred, but never above or left of the area.
    const int left = available.left() + std::max(0, (available.width() - width - frameWidth) / 2);
    const int top = available.top() + std::max(0, (available.height() - height - frameHeight) / 2);
    return QRect(left + frame.left(), top + frame.top(), width, height);
}
