// Table rendering: the data cells of a table drawn as one image, the table image, with
// backgrounds, grid lines and texts. Any rectangle of that image can be drawn on its
// own, pixel for pixel as in the whole image, so pages need no whole table image.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

#include "model/CellFonts.h"
#include "model/Table.h"
#include "platform/ShapedLines.h"

// Tile origins of the data columns and rows: X(1) = 0, X(c + 1) = X(c) + w(c) + 1. Sizes
// below 0 count as 0. Index 0 of each list is column (row) 1; the last entry is the sum
// over all, so the image is back() + 1 pixels wide (high).
struct TableGeometry {
    std::vector<std::int64_t> colOrigins;  // N + 1 entries
    std::vector<std::int64_t> rowOrigins;  // M + 1 entries

    explicit TableGeometry(const TGridShape& grid);
    int DataCols() const { return static_cast<int>(colOrigins.size()) - 1; }
    int DataRows() const { return static_cast<int>(rowOrigins.size()) - 1; }
    std::int64_t Width() const { return colOrigins.back() + 1; }
    std::int64_t Height() const { return rowOrigins.back() + 1; }
};

// The largest table image the program makes, in pixels (1 GiB at four bytes a pixel).
constexpr std::int64_t kMaxTableImagePixels = std::int64_t{1} << 28;

// The longest side of a whole table image (the as-is mode): twice the largest signed
// 16-bit coordinate, 32,767. Beside the pixel limit above it keeps a very long and thin
// table (a single column of a million rows fits the pixel limit) from making an image
// whose side neither the JPEG format (65,535 at most; libjpeg takes 65,500) nor any
// viewer of the pages could use. An as-is image between 65,500 and this limit is still
// drawn, and its export then fails with the file message.
constexpr std::int64_t kMaxTableImageSide = 2 * 32767;

// Throws TabulonError when a whole table image of width × height pixels cannot be made.
void CheckTableImageSize(std::int64_t width, std::int64_t height);

// Draws the part of the table image whose top-left corner is `origin` into `target` at
// (0, 0), as far as the target and the table image reach. Pixels of the target outside
// the table image are left as they are. Each text is shaped where it is drawn (the
// drawing the overload below must match pixel for pixel).
void DrawTableRegion(const TTable& table, const TableGeometry& geometry, QImage& target,
                     std::int64_t originX, std::int64_t originY);

// What one thread's drawings of tables keep from one to the next: the cells' fonts and the
// lines of text shaped in them, so that a page draws again without shaping again what an
// earlier page drew (a cell cut by a page edge, repeated headings). Both are keyed by what
// they were made from, never by a table, so a cache serves any table; the lines are
// bounded (TShapedLines), the fonts are as many as the tables' distinct fonts. It belongs
// to the thread that made it.
struct TTableTextCache {
    TCellFonts fonts;
    TShapedLines lines;
};

// The same, keeping fonts and shaped lines in `cache`; the pixels are the same.
void DrawTableRegion(const TTable& table, const TableGeometry& geometry, QImage& target,
                     std::int64_t originX, std::int64_t originY, TTableTextCache& cache);

// The whole table image, W × H. Throws TabulonError when it cannot be made.
QImage DrawTableImage(const TTable& table);

// The message for a table image that cannot be made.
[[noreturn]] void ThrowImageTooLarge(std::int64_t width, std::int64_t height);
