#include "model/Table.h"

void TTable::InitCellInfo() {
    CellInfo.Resize(Grid.ColCount(), Grid.RowCount());
    CellInfo.ResetToDefault();
}

TTable FreshTable() {
    TTable table;
    table.InitCellInfo();
    return table;
}
