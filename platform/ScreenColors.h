// The colours the window shows for the system colour codes: the desktop's palette where
// it gives one, the classic values otherwise. Pages never use these (ResolveColor).
#pragma once

#include <QColor>

#include "platform/SystemColors.h"

// A direct colour as ResolveColor gives it. A system colour code (clBtnFace, clWindow, …)
// from the application palette's matching role (button, base, text, …) when the palette
// is not the style's own standard one, that is when the desktop theme or the user gave the
// program a palette (a dark one, say); under the style's own palette the classic value of
// ResolveColor, so the window looks as it always has.
QColor ScreenColor(TColor color);

// Whether the screen follows a palette of its own rather than the classic colours.
bool ScreenFollowsPalette();
