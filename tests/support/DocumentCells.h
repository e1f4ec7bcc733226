// Cells written into the main window's table for a test's start, through the window's
// document as the window's own commands write them: one step, counted by the table's
// revision, with the look and texts the test gives.
#pragma once

#include <functional>

#include "app/MainForm.h"

// `edit` changes a copy of the window's cells; every cell it changed is written back as one
// step of the document.
inline void EditCells(TMainForm& form, const std::function<void(TCellInfoArray& cells)>& edit) {
    TCellInfoArray cells = form.CurrentTable().CellInfo;
    edit(cells);
    form.Document().Change(QStringLiteral("入力"), [&cells](TEditStep& step, TTable& table) {
        for (int col = 0; col < cells.ColCount(); ++col)
            for (int row = 0; row < cells.RowCount(); ++row)
                if (!(cells[col][row] == table.CellInfo[col][row]))
                    step.WriteCells(table, col, row, {{cells[col][row]}});
    });
}

// The window's table replaced by `edit`'s change of a copy of it, as an opened file replaces
// it: unchanged, with no steps to undo.
inline void HandOverTable(TMainForm& form, const std::function<void(TTable& table)>& edit) {
    TTable table = form.CurrentTable();
    edit(table);
    form.Document().Replace(std::move(table));
}
