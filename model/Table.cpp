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

void TTable::AddRow() {
    Limits::CheckAppend(QStringLiteral("行を追加出来ません"), Grid.ColCount(),
                        std::int64_t{Grid.RowCount()} + 1);
    Grid.SetRowCount(Grid.RowCount() + 1);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    const int last = Grid.RowCount() - 1;
    const TCellInfo def = DefaultCell();
    for (int col = 0; col < Grid.ColCount(); ++col) CellInfo[col][last] = def;
    MarkChanged();
}

void TTable::AddColumn() {
    Limits::CheckAppend(QStringLiteral("列を追加出来ません"), std::int64_t{Grid.ColCount()} + 1,
                        Grid.RowCount());
    Grid.SetColCount(Grid.ColCount() + 1);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    const int last = Grid.ColCount() - 1;
    const TCellInfo def = DefaultCell();
    for (int row = 0; row < Grid.RowCount(); ++row) CellInfo[last][row] = def;
    MarkChanged();
}

void TTable::DeleteRow(int row) {
    if (!CanDeleteRow()) throw TabulonError(QStringLiteral("行を削除出来ません"));
    if (row < 0 || row >= Grid.RowCount()) ThrowGridIndexOutOfRange();
    const int last = Grid.RowCount() - 1;
    for (int c = 1; c < Grid.ColCount(); ++c)
        for (int k = row; k < last; ++k) CellInfo[c][k] = std::move(CellInfo[c][k + 1]);
    Grid.SetRowCount(last);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    MarkChanged();
}

void TTable::DeleteColumn(int col) {
    if (!CanDeleteColumn()) throw TabulonError(QStringLiteral("列を削除出来ません"));
    if (col < 0 || col >= Grid.ColCount()) ThrowGridIndexOutOfRange();
    const int last = Grid.ColCount() - 1;
    for (int j = col; j < last; ++j)
        for (int k = 1; k < Grid.RowCount(); ++k) CellInfo[j][k] = std::move(CellInfo[j + 1][k]);
    Grid.SetColCount(last);
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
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
