#include "model/CellInfo.h"

TCellInfo DefaultCell() {
    TCellInfo cell;
    cell.Text = QString();
    cell.FontSize = 9;
    cell.FontName = DefaultFontName();
    cell.FontColor = 0;
    cell.BackColor = 0xFFFFFF;
    cell.WFormat = 0;
    cell.Bold = false;
    cell.Italic = false;
    cell.Underline = false;
    return cell;
}

void TCellInfoArray::Resize(int cols, int rows) {
    columns_.resize(static_cast<size_t>(cols));
    for (auto& column : columns_) column.resize(static_cast<size_t>(rows));
}

void TCellInfoArray::ResetToDefault() {
    const TCellInfo def = DefaultCell();
    for (auto& column : columns_)
        for (auto& cell : column) cell = def;
}
