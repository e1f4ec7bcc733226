/*
 * Builds, grows, shrinks and resizes a table so that the grid's counts and the cell records keep
 * matching. The shape commands change the grid first and the cells after it, and a change that
 * succeeds reaches MarkChanged, which gives the table a new revision. Adding a single row or
 * column is a GrowTo by one. Indexes and sizes are checked before anything is written, so a
 * refused call has nothing to undo.
 */
#include "model/Table.h"

#include <QCoreApplication>
#include <atomic>
#include <iterator>
#include <utility>

#include "model/Limits.h"
#include "platform/Errors.h"

// Counting up before returning makes the first number 1, and the atomic step keeps two threads
// from drawing the same one.
std::uint64_t TTableIdentity::Next() noexcept {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void TTable::InitCellInfo() {
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    CellInfo.ResetToDefault();
    MarkChanged();
}

void TTable::MakeNew() {
    Title.clear();
    Grid.SetRowCount(TGridShape::kInitialCount);
    Grid.SetColCount(TGridShape::kInitialCount);
    Grid.SetDefaultColWidth(TGridShape::kDefaultColWidth);
    Grid.SetDefaultRowHeight(TGridShape::kDefaultRowHeight);
    // Reads the counts set above, so it must follow them. It also marks a change, so the caller
    // has to call MarkSaved for the new table to count as unmodified.
    InitCellInfo();
    identity_.Renew();
}

void TTable::GrowTo(int cols, int rows, const QString& refusal) {
    const int oldCols = Grid.ColCount();
    const int oldRows = Grid.RowCount();
    if (cols < oldCols || rows < oldRows) ThrowGridIndexOutOfRange();
    if (cols == oldCols && rows == oldRows) return;
    Limits::CheckAppend(refusal, cols, rows);
    Grid.SetColCount(cols);
    try {
        Grid.SetRowCount(rows);
        CellInfo.Resize(cols, rows);
    } catch (...) {
        // Out of memory: the table stays as it was. Fewer positions need no memory.
        Grid.SetColCount(oldCols);
        Grid.SetRowCount(oldRows);
        throw;
    }
    // Growing 5 × 5 to 6 columns and 7 rows fills rows 5 and 6 of columns 0 to 4, and rows 0 to 6
    // of column 5.
    const TCellInfo def = DefaultCell();
    for (int col = 0; col < cols; ++col) {
        std::vector<TCellInfo>& column = CellInfo[col];
        // New columns are default from the top, old ones below their old last row.
        for (int row = col < oldCols ? oldRows : 0; row < rows; ++row)
            column[static_cast<size_t>(row)] = def;
    }
    MarkChanged();
}

void TTable::ShrinkTo(int cols, int rows) {
    if (cols > Grid.ColCount() || rows > Grid.RowCount() || cols < 1 || rows < 1)
        ThrowGridIndexOutOfRange();
    Grid.SetColCount(cols);
    Grid.SetRowCount(rows);
    CellInfo.Resize(cols, rows);
    MarkChanged();
}

void TTable::AddRow() {
    GrowTo(Grid.ColCount(), Grid.RowCount() + 1,
           QCoreApplication::translate("TTable", "行を追加出来ません"));
}

void TTable::AddColumn() {
    GrowTo(Grid.ColCount() + 1, Grid.RowCount(),
           QCoreApplication::translate("TTable", "列を追加出来ません"));
}

void TTable::SetColWidth(int col, int width) {
    if (col < 0 || col >= Grid.ColCount()) ThrowGridIndexOutOfRange();
    Limits::CheckCellSize(width);
    Grid.SetColWidth(col, width);
    MarkChanged();
}

void TTable::SetRowHeight(int row, int height) {
    if (row < 0 || row >= Grid.RowCount()) ThrowGridIndexOutOfRange();
    Limits::CheckCellSize(height);
    Grid.SetRowHeight(row, height);
    MarkChanged();
}

void TTable::SetDataColWidths(int width) {
    Limits::CheckCellSize(width);
    for (int col = 1; col < Grid.ColCount(); ++col) Grid.SetColWidth(col, width);
    MarkChanged();
}

void TTable::SetDataRowHeights(int height) {
    Limits::CheckCellSize(height);
    for (int row = 1; row < Grid.RowCount(); ++row) Grid.SetRowHeight(row, height);
    MarkChanged();
}

namespace {

// The sizes of lines `first` … from `sizes` on, checked whole before the first is set.
template <typename Set>
void SetLineSizes(int first, int count, const std::vector<int>& sizes, Set set) {
    if (first < 0 || static_cast<std::int64_t>(first) + std::ssize(sizes) > count)
        ThrowGridIndexOutOfRange();
    for (int size : sizes) Limits::CheckCellSize(size);
    for (std::size_t i = 0; i < sizes.size(); ++i) set(first + static_cast<int>(i), sizes[i]);
}

}  // namespace

void TTable::SetColWidths(int first, const std::vector<int>& widths) {
    SetLineSizes(first, Grid.ColCount(), widths,
                 [this](int col, int width) { Grid.SetColWidth(col, width); });
    // An empty list sets nothing, so the table keeps its revision.
    if (!widths.empty()) MarkChanged();
}

void TTable::SetRowHeights(int first, const std::vector<int>& heights) {
    SetLineSizes(first, Grid.RowCount(), heights,
                 [this](int row, int height) { Grid.SetRowHeight(row, height); });
    if (!heights.empty()) MarkChanged();
}

TTable FreshTable() {
    TTable table;
    table.InitCellInfo();
    // InitCellInfo counts as a change; without this the start table would already report itself
    // modified.
    table.MarkSaved();
    return table;
}
