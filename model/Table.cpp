#include "model/Table.h"

#include <utility>

#include "model/Limits.h"
#include "platform/Errors.h"

void TTable::InitCellInfo() {
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    CellInfo.ResetToDefault();
    MarkChanged();
}

void TTable::MakeNew() {
    Grid.SetRowCount(TGridShape::kInitialCount);
    Grid.SetColCount(TGridShape::kInitialCount);
    Grid.SetDefaultColWidth(TGridShape::kDefaultColWidth);
    Grid.SetDefaultRowHeight(TGridShape::kDefaultRowHeight);
    InitCellInfo();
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
    GrowTo(Grid.ColCount(), Grid.RowCount() + 1, QStringLiteral("行を追加出来ません"));
}

void TTable::AddColumn() {
    GrowTo(Grid.ColCount() + 1, Grid.RowCount(), QStringLiteral("列を追加出来ません"));
}

TTable::TRemovedLine TTable::DeleteRow(int row) {
    if (!CanDeleteRow()) throw TabulonError(QStringLiteral("行を削除出来ません"));
    if (row < 0 || row >= Grid.RowCount()) ThrowGridIndexOutOfRange();
    const int last = Grid.RowCount() - 1;
    TRemovedLine removed;
    removed.Index = row;
    removed.LastHeader = CellInfo[0][last];
    removed.LastSize = Grid.RowHeight(last);
    removed.Cells.reserve(static_cast<size_t>(Grid.ColCount()));
    for (int c = 1; c < Grid.ColCount(); ++c) {
        std::vector<TCellInfo>& column = CellInfo[c];
        removed.Cells.push_back(std::move(column[static_cast<size_t>(row)]));
        for (int k = row; k < last; ++k)
            column[static_cast<size_t>(k)] = std::move(column[static_cast<size_t>(k) + 1]);
    }
    Grid.SetRowCount(last);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    MarkChanged();
    return removed;
}

TTable::TRemovedLine TTable::DeleteColumn(int col) {
    if (!CanDeleteColumn()) throw TabulonError(QStringLiteral("列を削除出来ません"));
    if (col < 0 || col >= Grid.ColCount()) ThrowGridIndexOutOfRange();
    const int last = Grid.ColCount() - 1;
    TRemovedLine removed;
    removed.Index = col;
    removed.LastHeader = CellInfo[last][0];
    removed.LastSize = Grid.ColWidth(last);
    removed.Cells.reserve(static_cast<size_t>(Grid.RowCount()));
    for (int k = 1; k < Grid.RowCount(); ++k)
        removed.Cells.push_back(std::move(CellInfo[col][static_cast<size_t>(k)]));
    for (int j = col; j < last; ++j)
        for (int k = 1; k < Grid.RowCount(); ++k) CellInfo[j][k] = std::move(CellInfo[j + 1][k]);
    Grid.SetColCount(last);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    MarkChanged();
    return removed;
}

void TTable::RestoreRow(const TRemovedLine& line) {
    const int last = Grid.RowCount();  // the row that comes back at the end
    if (line.Index < 0 || line.Index > last ||
        line.Cells.size() != static_cast<size_t>(Grid.ColCount() - 1))
        ThrowGridIndexOutOfRange();
    Grid.SetRowCount(last + 1);
    Grid.SetRowHeight(last, line.LastSize);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    CellInfo[0][last] = line.LastHeader;
    for (int c = 1; c < Grid.ColCount(); ++c) {
        std::vector<TCellInfo>& column = CellInfo[c];
        for (int k = last; k > line.Index; --k)
            column[static_cast<size_t>(k)] = std::move(column[static_cast<size_t>(k) - 1]);
        column[static_cast<size_t>(line.Index)] = line.Cells[static_cast<size_t>(c) - 1];
    }
    MarkChanged();
}

void TTable::RestoreColumn(const TRemovedLine& line) {
    const int last = Grid.ColCount();
    if (line.Index < 0 || line.Index > last ||
        line.Cells.size() != static_cast<size_t>(Grid.RowCount() - 1))
        ThrowGridIndexOutOfRange();
    Grid.SetColCount(last + 1);
    Grid.SetColWidth(last, line.LastSize);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    CellInfo[last][0] = line.LastHeader;
    for (int j = last; j > line.Index; --j)
        for (int k = 1; k < Grid.RowCount(); ++k) CellInfo[j][k] = std::move(CellInfo[j - 1][k]);
    for (int k = 1; k < Grid.RowCount(); ++k)
        CellInfo[line.Index][k] = line.Cells[static_cast<size_t>(k) - 1];
    MarkChanged();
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

TTable FreshTable() {
    TTable table;
    table.InitCellInfo();
    table.MarkSaved();
    return table;
}
