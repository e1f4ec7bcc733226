/*
 * Holds the grid's column widths and row heights in two vectors whose lengths are the column and
 * row counts, so no separate count can drift from them. Each change of count goes through
 * resizing, inserting or removing, which leaves at least one position and fewer header positions
 * than positions. Bad indexes throw before anything is changed.
 */
#include "platform/GridShape.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/Errors.h"

void ThrowGridIndexOutOfRange() {
    throw TabulonError(QCoreApplication::translate("GridShape", "グリッドインデックス が範囲を超えています"));
}

TGridShape::TGridShape()
    : colWidths_(kInitialCount, kDefaultColWidth), rowHeights_(kInitialCount, kDefaultRowHeight) {}

void TGridShape::SetColCount(int count) {
    // Raised before the cast, as a negative int would become a huge size_t, and so that count - 1
    // below cannot go negative.
    count = std::max(count, 1);
    colWidths_.resize(static_cast<size_t>(count), defaultColWidth_);
    if (fixedCols_ >= count) fixedCols_ = count - 1;
}

void TGridShape::SetRowCount(int count) {
    count = std::max(count, 1);
    rowHeights_.resize(static_cast<size_t>(count), defaultRowHeight_);
    if (fixedRows_ >= count) fixedRows_ = count - 1;
}

namespace {

void InsertSizes(std::vector<int>& sizes, int at, int count, int size) {
    // `at` may equal the size, which appends.
    if (at < 0 || at > static_cast<int>(sizes.size()) || count < 0) ThrowGridIndexOutOfRange();
    sizes.insert(sizes.begin() + at, static_cast<size_t>(count), size);
}

// Keeps at least one position, as a count below 1 becomes 1.
void RemoveSizes(std::vector<int>& sizes, int first, int count, int size) {
    const int total = static_cast<int>(sizes.size());
    if (first < 0 || count < 0 || first + count > total) ThrowGridIndexOutOfRange();
    sizes.erase(sizes.begin() + first, sizes.begin() + first + count);
    // Taking out all five columns leaves one of the default size, not one of the old widths.
    if (sizes.empty()) sizes.push_back(size);
}

}  // namespace

void TGridShape::InsertCols(int at, int count) {
    // The header count stays: with one header column, inserting one at 0 makes the new column the
    // header.
    InsertSizes(colWidths_, at, count, defaultColWidth_);
}

void TGridShape::InsertRows(int at, int count) {
    InsertSizes(rowHeights_, at, count, defaultRowHeight_);
}

void TGridShape::RemoveCols(int first, int count) {
    RemoveSizes(colWidths_, first, count, defaultColWidth_);
    // Must follow the removal, as ColCount() reads the shortened vector.
    if (fixedCols_ >= ColCount()) fixedCols_ = ColCount() - 1;
}

void TGridShape::RemoveRows(int first, int count) {
    RemoveSizes(rowHeights_, first, count, defaultRowHeight_);
    if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
}

void TGridShape::SetDefaultColWidth(int width) {
    // Kept for columns added later; the fill covers only those present.
    defaultColWidth_ = width;
    std::fill(colWidths_.begin(), colWidths_.end(), width);
}

void TGridShape::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    std::fill(rowHeights_.begin(), rowHeights_.end(), height);
}

int TGridShape::ColWidth(int col) const {
    if (col < 0 || col >= ColCount()) ThrowGridIndexOutOfRange();
    return colWidths_[static_cast<size_t>(col)];
}

int TGridShape::RowHeight(int row) const {
    if (row < 0 || row >= RowCount()) ThrowGridIndexOutOfRange();
    return rowHeights_[static_cast<size_t>(row)];
}

void TGridShape::SetColWidth(int col, int width) {
    if (col < 0 || col >= ColCount()) ThrowGridIndexOutOfRange();
    // Stored unchecked; the widget draws a negative width as 0.
    colWidths_[static_cast<size_t>(col)] = width;
}

void TGridShape::SetRowHeight(int row, int height) {
    if (row < 0 || row >= RowCount()) ThrowGridIndexOutOfRange();
    rowHeights_[static_cast<size_t>(row)] = height;
}
