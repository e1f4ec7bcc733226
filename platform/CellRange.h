// A rectangle of cells, the grid's selection and the reach of a change alike.
#pragma once

#include <cstdint>

// Bounds inclusive, Left ≤ Right and Top ≤ Bottom.
struct TCellRange {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TCellRange&) const = default;
    std::int64_t CellCount() const {
        return std::int64_t{Right - Left + 1} * std::int64_t{Bottom - Top + 1};
    }
};
