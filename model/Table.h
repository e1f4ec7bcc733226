// A whole table as the file code and the renderer see it: title, grid shape and cells.
#pragma once

#include <QString>

#include "model/CellInfo.h"
#include "platform/GridShape.h"

struct TTable {
    QString Title;
    TGridShape Grid;
    TCellInfoArray CellInfo;

    // Resizes the cells to the grid and resets every record to the default cell.
    void InitCellInfo();

    bool operator==(const TTable&) const = default;
};

// The program's start state: an empty title, 5 × 5 cells (one header column and row),
// widths 64, heights 20, every cell the default cell.
TTable FreshTable();
