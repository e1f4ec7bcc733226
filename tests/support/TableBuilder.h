// Tables for tests: data column widths and row heights given directly, every cell the
// default cell.
#pragma once

#include <vector>

#include "model/Table.h"

inline TTable TableWithSizes(const std::vector<int>& widths, const std::vector<int>& heights) {
    TTable t = FreshTable();
    t.Grid.SetColCount(static_cast<int>(widths.size()) + 1);
    t.Grid.SetRowCount(static_cast<int>(heights.size()) + 1);
    t.InitCellInfo();
    for (size_t i = 0; i < widths.size(); ++i)
        t.Grid.SetColWidth(static_cast<int>(i) + 1, widths[i]);
    for (size_t i = 0; i < heights.size(); ++i)
        t.Grid.SetRowHeight(static_cast<int>(i) + 1, heights[i]);
    return t;
}

inline TTable UniformTable(int cols, int width, int rows, int height) {
    return TableWithSizes(std::vector<int>(static_cast<size_t>(cols), width),
                          std::vector<int>(static_cast<size_t>(rows), height));
}
