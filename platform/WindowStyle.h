// The look every window of the program shares: the proportional Gothic face 12 pixels
// high on the button-face colour.
#pragma once

class QWidget;

void ApplyWindowStyle(QWidget* window);
