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
    TEditStep step(QStringLiteral("行の追加"), table_);
    grid_->ChangeCounts(table_.Grid.ColCount(), table_.Grid.RowCount() + 1, [&] {
        step.GrowTo(table_, table_.Grid.ColCount(), table_.Grid.RowCount() + 1,
                    QStringLiteral("行を追加出来ません"));
    });
    Record(std::move(step));
}

void TMainForm::AddColumn() {
    StopEditing();
    TEditStep step(QStringLiteral("列の追加"), table_);
    grid_->ChangeCounts(table_.Grid.ColCount() + 1, table_.Grid.RowCount(), [&] {
        step.GrowTo(table_, table_.Grid.ColCount() + 1, table_.Grid.RowCount(),
                    QStringLiteral("列を追加出来ません"));
    });
    Record(std::move(step));
}

// Deleting takes every row the selection spans; one row is asked about as ever, several by
// their number. A table keeps at least one data row.
void TMainForm::DeleteRows() {
    StopEditing();
    if (!table_.CanDeleteRow()) {
        Dialogs().Warning(QStringLiteral("行を削除出来ません"));
        return;
    }
    const TCellRange sel = grid_->Selection();
    const int count = sel.Bottom - sel.Top + 1;
    if (table_.Grid.RowCount() - count < 2) {
        Dialogs().Warning(QStringLiteral("すべての行の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(count == 1
                               ? QStringLiteral("選択された行を削除してもよろしいですか?")
                               : QStringLiteral("選択した %1 行を削除しますか？").arg(count)))
        return;
    TEditStep step(QStringLiteral("行の削除"), table_);
    grid_->ChangeCounts(table_.Grid.ColCount(), table_.Grid.RowCount() - count,
                        [&] { step.DeleteRows(table_, sel.Top, count); });
    Record(std::move(step));
    // One row deleted keeps the current cell's row; several put it on their first row.
    if (count > 1) grid_->MoveTo(grid_->Col(), std::min(sel.Top, grid_->RowCount() - 1));
    cellEditor_->SetText(CellInfo[grid_->Col()][grid_->Row()].Text);
}

void TMainForm::DeleteColumns() {
    StopEditing();
    if (!table_.CanDeleteColumn()) {
        Dialogs().Warning(QStringLiteral("列を削除出来ません"));
        return;
    }
    const TCellRange sel = grid_->Selection();
    const int count = sel.Right - sel.Left + 1;
    if (table_.Grid.ColCount() - count < 2) {
        Dialogs().Warning(QStringLiteral("すべての列の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(count == 1
                               ? QStringLiteral("選択された列を削除してもよろしいですか?")
                               : QStringLiteral("選択した %1 列を削除しますか？").arg(count)))
        return;
    TEditStep step(QStringLiteral("列の削除"), table_);
    grid_->ChangeCounts(table_.Grid.ColCount() - count, table_.Grid.RowCount(),
                        [&] { step.DeleteColumns(table_, sel.Left, count); });
    Record(std::move(step));
    if (count > 1) grid_->MoveTo(std::min(sel.Left, grid_->ColCount() - 1), grid_->Row());
    cellEditor_->SetText(CellInfo[grid_->Col()][grid_->Row()].Text);
}

// Inserting puts as many rows as the selection spans before it; the selection then lies on
// the new rows, as it lay before.
void TMainForm::InsertRows() {
    StopEditing();
    const TCellRange sel = grid_->Selection();
    const bool wholeCols = grid_->WholeCols(), wholeRows = grid_->WholeRows();
    const int count = sel.Bottom - sel.Top + 1;
    TEditStep step(QStringLiteral("行の挿入"), table_);
    grid_->ChangeCounts(table_.Grid.ColCount(), table_.Grid.RowCount() + count, [&] {
        step.InsertRows(table_, sel.Top, count, QStringLiteral("行を挿入出来ません"));
    });
    Record(std::move(step));
    SelectAgain(sel, wholeCols, wholeRows);
}

void TMainForm::InsertColumns() {
    StopEditing();
    const TCellRange sel = grid_->Selection();
    const bool wholeCols = grid_->WholeCols(), wholeRows = grid_->WholeRows();
    const int count = sel.Right - sel.Left + 1;
    TEditStep step(QStringLiteral("列の挿入"), table_);
    grid_->ChangeCounts(table_.Grid.ColCount() + count, table_.Grid.RowCount(), [&] {
        step.InsertColumns(table_, sel.Left, count, QStringLiteral("列を挿入出来ません"));
    });
    Record(std::move(step));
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
    TEditStep step(QStringLiteral("列幅の一括変更"), table_);
    step.SetDataColWidths(table_, width);
    Record(std::move(step));
    grid_->ShapeChanged();
}

void TMainForm::SetAllRowHeights(int height) {
    TEditStep step(QStringLiteral("行の高さの一括変更"), table_);
    step.SetDataRowHeights(table_, height);
    Record(std::move(step));
    grid_->ShapeChanged();
}

// Every move of one drag sets the size again; the whole drag is one step.
void TMainForm::SizeColumn(int col, int width) {
    TEditStep step(QStringLiteral("列幅の変更"), table_);
    step.SetColWidth(table_, col, std::min(width, Limits::kMaxCellSize));
    Record(std::move(step), QStringLiteral("drag %1").arg(grid_->SizeDragNumber()));
    grid_->ShapeChanged();
}

void TMainForm::SizeRow(int row, int height) {
    TEditStep step(QStringLiteral("行の高さの変更"), table_);
    step.SetRowHeight(table_, row, std::min(height, Limits::kMaxCellSize));
    Record(std::move(step), QStringLiteral("drag %1").arg(grid_->SizeDragNumber()));
    grid_->ShapeChanged();
}

void TMainForm::PresetColumnWidths(int tag) { SetAllColumnWidths(tag); }

void TMainForm::PresetRowHeights(int tag) { SetAllRowHeights(tag); }

// The input dialog exists once the program's forms are all created; a window without it
// has nothing to ask with.
void TMainForm::AskColumnWidths() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllColumnWidths(IntInputForm->Value());
}

void TMainForm::AskRowHeights() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllRowHeights(IntInputForm->Value());
}
