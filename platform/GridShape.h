// The shape of the table grid: column and row counts, header counts and the size of every
// column and row, in pixels. The grid widget shows it; the file code and the renderer read
// and write it without any widget.
#pragma once

#include <vector>

class TGridShape {
  public:
    static constexpr int kInitialCount = 5;
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 20;

    TGridShape();

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    // A count below 1 becomes 1. When the count falls to the number of header columns
    // (rows) or below, that number drops to one less than the count and is never raised
    // again. New positions get the default size; positions kept keep their size.
    void SetColCount(int count);
    void SetRowCount(int count);

    // Inserts `count` positions of the default size before `at` (0 … count); the positions
    // from `at` on keep their sizes and move along. RemoveCols/RemoveRows take out `count`
    // positions from `first` on, the way back, with the count rule of SetColCount.
    void InsertCols(int at, int count);
    void InsertRows(int at, int count);
    void RemoveCols(int first, int count);
    void RemoveRows(int first, int count);

    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }

    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Setting a default size discards every individual size: all positions take it.
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);

    // Throw TabulonError "グリッドインデックス が範囲を超えています" for an index at or past the
    // count.
    int ColWidth(int col) const;
    int RowHeight(int row) const;
    void SetColWidth(int col, int width);
    void SetRowHeight(int row, int height);

    const std::vector<int>& ColWidths() const { return colWidths_; }
    const std::vector<int>& RowHeights() const { return rowHeights_; }

    bool operator==(const TGridShape&) const = default;

  private:
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = kDefaultColWidth;
    int defaultRowHeight_ = kDefaultRowHeight;
};

// The message for a column or row index outside the grid.
[[noreturn]] void ThrowGridIndexOutOfRange();
