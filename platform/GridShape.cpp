#include "platform/GridShape.h"

#include <algorithm>

#include "platform/Errors.h"

void ThrowGridIndexOutOfRange() {
    throw TabulonError(QStringLiteral("グリッドインデックス が範囲を超えています"));
}

TGridShape::TGridShape()
    : colWidths_(kInitialCount, kDefaultColWidth), rowHeights_(kInitialCount, kDefaultRowHeight) {}

void TGridShape::SetColCount(int count) {
    count = std::max(count, 1);
    colWidths_.resize(static_cast<size_t>(count), defaultColWidth_);
    if (fixedCols_ >= count) fixedCols_ = count - 1;
}

void TGridShape::SetRowCount(int count) {
    count = std::max(count, 1);
    rowHeights_.resize(static_cast<size_t>(count), defaultRowHeight_);
    if (fixedRows_ >= count) fixedRows_ = count - 1;
}

void TGridShape::SetDefaultColWidth(int width) {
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
    colWidths_[static_cast<size_t>(col)] = width;
}

void TGridShape::SetRowHeight(int row, int height) {
    if (row < 0 || row >= RowCount()) ThrowGridIndexOutOfRange();
    rowHeights_[static_cast<size_t>(row)] = height;
}
