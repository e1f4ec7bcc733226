// Where a window goes on the screen it opens on: inside the screen's available area,
// centred, shrunk to fit when it is larger. Geometry alone, for the windows to apply.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// The client geometry (without the frame) for a window that would like `wanted`, cannot
// be smaller than `minimum`, and has the window manager's `frame` around it, on a screen
// whose available area is `available` (all in the same logical pixels). The size is kept
// where it fits and otherwise shrunk to the area, never below `minimum`; the framed window
// is centred in the area. A window that cannot fit even at its minimum lies at the area's
// top left corner, so that its title bar and menus stay on the screen.
QRect PlaceWindow(QSize wanted, QSize minimum, QMargins frame, QRect available);
