// Page cutting: the table image turned into the pages of one run, made and handed on one
// at a time so that memory does not grow with the number of pages.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Table.h"
#include "output/OutputTypes.h"

// Receives each page with its number as soon as it is made. The image lives only for
// the call.
using PageSink = std::function<void(const QImage& page, int number)>;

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

// The pages of a split mode, in emission order (the index is the page number).
std::vector<PageWindow> SplitWindows(const TTable& table, TOutputMode mode, TPageOrder order);

// Makes the run's pages in order and hands each to `sink`: split modes draw each page
// straight from the table; shrink stretches the table onto one page; as-is hands on the
// table image itself. A mode or order outside the known values makes no page.
void CutPages(const TTable& table, TOutputMode mode, TPageOrder order, const PageSink& sink);

// The continuation marks: a triangle pointing down at the bottom edge and one pointing
// right at the right edge.
void DrawContinuationMarks(QImage& page, bool down, bool right);

// The one-page shrink: every page pixel is the bitwise AND of the table pixels that fall
// onto it (pixels repeat when the table is smaller than a page).
QImage ShrinkTable(const TTable& table);

// Throws TabulonError when a table image of width × height pixels is too large to shrink.
void CheckShrinkSize(std::int64_t width, std::int64_t height);
