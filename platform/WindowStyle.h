// The look every window of the program shares: the proportional Gothic face 12 pixels
// high on the button-face colour, and where a window opens on its screen.
#pragma once

class QWidget;

void ApplyWindowStyle(QWidget* window);

// Sizes and moves a top-level window, before it is shown, into the available area of the
// screen it opens on (PlaceWindow): centred, at its present size where that fits.
void PlaceOnItsScreen(QWidget* window);
