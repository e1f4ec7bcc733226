// Appending, inserting and deleting rows and columns, and setting every width or height
// at once.
// The table does the work and keeps its cells matching its shape; each command is one step
// that can be undone, and the grid is told of every change.
#include <algorithm>

#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "model/Limits.h"

void TMainForm::AddRow() {
    StopEditing();
    const int cols = CurrentTable().Grid.ColCount(), rows = CurrentTable().Grid.RowCount() + 1;
    document_.ChangeCounts(QStringLiteral("行の追加"), cols, rows,
                           [&](TEditStep& step, TTable& table) {
                               step.GrowTo(table, cols, rows, QStringLiteral("行を追加出来ません"));
                           });
}

void TMainForm::AddColumn() {
    StopEditing();
    const int cols = CurrentTable().Grid.ColCount() + 1, rows = CurrentTable().Grid.RowCount();
    document_.ChangeCounts(QStringLiteral("列の追加"), cols, rows,
                           [&](TEditStep& step, TTable& table) {
                               step.GrowTo(table, cols, rows, QStringLiteral("列を追加出来ません"));
                           });
}

// Deleting takes every row the selection spans; one row is asked about as ever, several by
// their number. A table keeps at least one data row.
void TMainForm::DeleteRows() {
    StopEditing();
    const TTable& table = CurrentTable();
    if (!table.CanDeleteRow()) {
        Dialogs().Warning(QStringLiteral("行を削除出来ません"));
        return;
    }
    const TCellRange sel = grid_->Selection();
    const int count = sel.Bottom - sel.Top + 1;
    if (table.Grid.RowCount() - count < 2) {
        Dialogs().Warning(QStringLiteral("すべての行の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(count == 1
                               ? QStringLiteral("選択された行を削除してもよろしいですか?")
                               : QStringLiteral("選択した %1 行を削除しますか？").arg(count)))
        return;
    document_.ChangeCounts(
        QStringLiteral("行の削除"), table.Grid.ColCount(), table.Grid.RowCount() - count,
        [&](TEditStep& step, TTable& changed) { step.DeleteRows(changed, sel.Top, count); });
    // One row deleted keeps the current cell's row; several put it on their first row.
    if (count > 1) grid_->MoveTo(grid_->Col(), std::min(sel.Top, grid_->RowCount() - 1));
    cellEditor_->SetText(table.CellInfo[grid_->Col()][grid_->Row()].Text);
}

void TMainForm::DeleteColumns() {
    StopEditing();
    const TTable& table = CurrentTable();
    if (!table.CanDeleteColumn()) {
        Dialogs().Warning(QStringLiteral("列を削除出来ません"));
        return;
    }
    const TCellRange sel = grid_->Selection();
    const int count = sel.Right - sel.Left + 1;
    if (table.Grid.ColCount() - count < 2) {
        Dialogs().Warning(QStringLiteral("すべての列の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(count == 1
                               ? QStringLiteral("選択された列を削除してもよろしいですか?")
                               : QStringLiteral("選択した %1 列を削除しますか？").arg(count)))
        return;
    document_.ChangeCounts(
        QStringLiteral("列の削除"), table.Grid.ColCount() - count, table.Grid.RowCount(),
        [&](TEditStep& step, TTable& changed) { step.DeleteColumns(changed, sel.Left, count); });
    if (count > 1) grid_->MoveTo(std::min(sel.Left, grid_->ColCount() - 1), grid_->Row());
    cellEditor_->SetText(table.CellInfo[grid_->Col()][grid_->Row()].Text);
}

// Inserting puts as many rows as the selection spans before it; the selection then lies on
// the new rows, as it lay before.
void TMainForm::InsertRows() {
    StopEditing();
    const TCellRange sel = grid_->Selection();
    const bool wholeCols = grid_->WholeCols(), wholeRows = grid_->WholeRows();
    const int count = sel.Bottom - sel.Top + 1;
    document_.ChangeCounts(
        QStringLiteral("行の挿入"), CurrentTable().Grid.ColCount(),
        CurrentTable().Grid.RowCount() + count, [&](TEditStep& step, TTable& table) {
            step.InsertRows(table, sel.Top, count, QStringLiteral("行を挿入出来ません"));
        });
    SelectAgain(sel, wholeCols, wholeRows);
}

void TMainForm::InsertColumns() {
    StopEditing();
    const TCellRange sel = grid_->Selection();
    const bool wholeCols = grid_->WholeCols(), wholeRows = grid_->WholeRows();
    const int count = sel.Right - sel.Left + 1;
    document_.ChangeCounts(QStringLiteral("列の挿入"), CurrentTable().Grid.ColCount() + count,
                           CurrentTable().Grid.RowCount(), [&](TEditStep& step, TTable& table) {
                               step.InsertColumns(table, sel.Left, count,
                                                  QStringLiteral("列を挿入出来ません"));
                           });
    SelectAgain(sel, wholeCols, wholeRows);
}

void TMainForm::SelectAgain(const TCellRange& sel, bool wholeCols, bool wholeRows) {
    if (wholeCols && wholeRows)
        grid_->SelectAll();
    else if (wholeRows)
        grid_->SelectRows(sel.Top, sel.Bottom);
    else if (wholeCols)
        grid_->SelectColumns(sel.Left, sel.Right);
    else
        grid_->Select(sel);
    // The current cell now shows another record: the editor and the tool bar follow.
    ReloadCurrentCell();
}

void TMainForm::SetAllColumnWidths(int width) {
    document_.Change(QStringLiteral("列幅の一括変更"), [width](TEditStep& step, TTable& table) {
        step.SetDataColWidths(table, width);
    });
    grid_->ShapeChanged();
}

void TMainForm::SetAllRowHeights(int height) {
    document_.Change(
        QStringLiteral("行の高さの一括変更"),
        [height](TEditStep& step, TTable& table) { step.SetDataRowHeights(table, height); });
    grid_->ShapeChanged();
}

// Every move of one drag sets the size again; the whole drag is one step.
void TMainForm::SizeColumn(int col, int width) {
    document_.Change(
        QStringLiteral("列幅の変更"),
        [col, width](TEditStep& step, TTable& table) {
            step.SetColWidth(table, col, std::min(width, Limits::kMaxCellSize));
        },
        QStringLiteral("drag %1").arg(grid_->SizeDragNumber()));
    grid_->ShapeChanged();
}

void TMainForm::SizeRow(int row, int height) {
    document_.Change(
        QStringLiteral("行の高さの変更"),
        [row, height](TEditStep& step, TTable& table) {
            step.SetRowHeight(table, row, std::min(height, Limits::kMaxCellSize));
        },
        QStringLiteral("drag %1").arg(grid_->SizeDragNumber()));
    grid_->ShapeChanged();
}

void TMainForm::PresetColumnWidths(int tag) { SetAllColumnWidths(tag); }

void TMainForm::PresetRowHeights(int tag) { SetAllRowHeights(tag); }

// The input dialog exists once the program's forms are all created; a window without it
// has nothing to ask with.
void TMainForm::AskColumnWidths() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllColumnWidths(IntInputForm->valueBox_->Value());
}

void TMainForm::AskRowHeights() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllRowHeights(IntInputForm->valueBox_->Value());
}
