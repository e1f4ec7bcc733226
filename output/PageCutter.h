// Page cutting: where the pages of the split modes break, the continuation marks, and the
// one-page shrink. The page plan puts them together into the pages of a run.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

#include "model/Table.h"
#include "output/OutputTypes.h"

// The sides a page may have, in pixels.
constexpr int kMinPageSide = 16;
constexpr int kMaxPageSide = 10000;

// Throws TabulonError when the layout's page size lies outside kMinPageSide … kMaxPageSide.
void CheckPageLayout(const TPageLayout& layout);

// Where page column (row) i begins in the table image, for the frame-first mode: entry 0
// is where the cut columns start, a new page column opens when the next column would pass
// `limit` pixels (the page's room) and the current page column already holds a column.
// The first `skip` columns (rows) of `sizes` after its header entry are headings drawn on
// every page: they are not cut, and entry 0 lies just past them.
std::vector<std::int64_t> FrameBreaks(const std::vector<int>& sizes, int limit, int skip = 0);

// The window of one split-mode page in table-image coordinates (right and bottom exclusive).
struct PageWindow {
    int column;  // page column j
    int row;     // page row k
    std::int64_t left, top, right, bottom;
};

// The repeated headings of a split page in table-image pixels: the first repeatCols data
// columns and repeatRows data rows of the table image, each up to (not including) the grid
// line below or right of its last heading; the page's cut part starts with that line.
struct HeadingExtent {
    int width = 0;
    int height = 0;
};

struct TableGeometry;

// The headings of `layout` on the table of geometry `g`. Throws TabulonError when they leave
// the cut part no room on the page, or no column (row) to cut.
HeadingExtent SplitHeadings(const TableGeometry& g, const TPageLayout& layout);

// The page column and page row breaks of a split mode (`cols` and `rows` are replaced),
// cutting the table of geometry `g` past the headings `heading` (SplitHeadings of the same
// layout, whose page size is checked) into the room the page leaves beside them. Throws
// TabulonError when the run would pass the page limit; any other mode leaves both lists
// empty.
void SplitBreaks(const TTable& table, const TableGeometry& g, TOutputMode mode,
                 const TPageLayout& layout, const HeadingExtent& heading,
                 std::vector<std::int64_t>& cols, std::vector<std::int64_t>& rows);

// The continuation marks: a triangle pointing down at the middle of the bottom edge and
// one pointing right at the middle of the right edge, whatever the page's size.
void DrawContinuationMarks(QImage& page, bool down, bool right);

// The one-page shrink onto a page of the layout's size. By default every page pixel is
// the bitwise AND of the table pixels that fall onto it (pixels repeat when the table is
// smaller than a page). With keepAspect the table keeps its proportions: see
// KeepAspectSize; it is smoothed, placed at the top left, and the rest of the page is white.
QImage ShrinkTable(const TTable& table, const TPageLayout& layout);

// The size of the table on a keep-aspect shrink page: one scale for both sides, the
// smaller of page / table width and page / table height, and never above 1, so a table
// smaller than the page stays at its own size. Each side at least one pixel.
QSize KeepAspectSize(std::int64_t width, std::int64_t height, const TPageLayout& layout);

// Throws TabulonError when a table image of width × height pixels is too large to shrink.
void CheckShrinkSize(std::int64_t width, std::int64_t height);
