// The 16 × 16 tool bar pictures, drawn by QPainter at whatever device pixel ratio a
// button shows them, so that they stay sharp at any scale.
#pragma once

#include <QIcon>

namespace ToolIcons {
QIcon Bold();
QIcon Italic();
QIcon Underline();
QIcon AlignLeft();
QIcon AlignCenter();
QIcon AlignRight();
QIcon AddColumn();
QIcon DeleteColumn();
QIcon AddRow();
QIcon DeleteRow();
}  // namespace ToolIcons
