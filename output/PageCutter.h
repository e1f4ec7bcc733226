// Page cutting: where the pages of the split modes break, the continuation marks, and the
// one-page shrink. The page plan puts them together into the pages of a run.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "model/Table.h"
#include "output/OutputTypes.h"

// Where page column (row) i begins in the table image, for the frame-first mode: entry 0
// is 0, a new page column opens when the next column would pass 480 (272) pixels and the
// current page column already holds a column.
std::vector<std::int64_t> FrameBreaks(const std::vector<int>& sizes, int limit);

// The window of one split-mode page in table-image coordinates (right and bottom exclusive).
struct PageWindow {
    int column;  // page column j
    int row;     // page row k
    std::int64_t left, top, right, bottom;
};

// The page column and page row breaks of a split mode (`cols` and `rows` are replaced).
// Throws TabulonError when the run would pass the page limit; any other mode leaves both
// lists empty.
void SplitBreaks(const TTable& table, TOutputMode mode, std::vector<std::int64_t>& cols,
                 std::vector<std::int64_t>& rows);

// The continuation marks: a triangle pointing down at the bottom edge and one pointing
// right at the right edge.
void DrawContinuationMarks(QImage& page, bool down, bool right);

// The one-page shrink: every page pixel is the bitwise AND of the table pixels that fall
// onto it (pixels repeat when the table is smaller than a page).
QImage ShrinkTable(const TTable& table);

// Throws TabulonError when a table image of width × height pixels is too large to shrink.
void CheckShrinkSize(std::int64_t width, std::int64_t height);
