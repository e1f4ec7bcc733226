// The 16 × 16 tool bar pictures, drawn at start.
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
