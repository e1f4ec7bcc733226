// Appending and deleting rows and columns, and setting every width or height at once.
// The table does the work and keeps its cells matching its shape; each command is one step
// that can be undone, and the grid is told of every change.
#include <algorithm>

#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "model/Limits.h"

void TMainForm::ToolButton13Click() {
    StopEditing();
    TEditStep step(QStringLiteral("行の追加"), table_);
    StringGrid1->ChangeCounts(table_.Grid.ColCount(), table_.Grid.RowCount() + 1, [&] {
        step.GrowTo(table_, table_.Grid.ColCount(), table_.Grid.RowCount() + 1,
                    QStringLiteral("行を追加出来ません"));
    });
    Record(std::move(step));
}

void TMainForm::ToolButton11Click() {
    StopEditing();
    TEditStep step(QStringLiteral("列の追加"), table_);
    StringGrid1->ChangeCounts(table_.Grid.ColCount() + 1, table_.Grid.RowCount(), [&] {
        step.GrowTo(table_, table_.Grid.ColCount() + 1, table_.Grid.RowCount(),
                    QStringLiteral("列を追加出来ません"));
    });
    Record(std::move(step));
}

void TMainForm::ToolButton14Click() {
    StopEditing();
    if (!table_.CanDeleteRow()) {
        Dialogs().Warning(QStringLiteral("行を削除出来ません"));
        return;
    }
    const TCellRange sel = StringGrid1->Selection();
    if (sel.Top != sel.Bottom) {
        Dialogs().Warning(QStringLiteral("複数の行の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(QStringLiteral("選択された行を削除してもよろしいですか?"))) return;
    const int r = StringGrid1->Row();
    TEditStep step(QStringLiteral("行の削除"), table_);
    StringGrid1->ChangeCounts(table_.Grid.ColCount(), table_.Grid.RowCount() - 1,
                              [&] { step.DeleteRow(table_, r); });
    Record(std::move(step));
    Memo1->SetText(CellInfo[StringGrid1->Col()][StringGrid1->Row()].Text);
}

void TMainForm::ToolButton12Click() {
    StopEditing();
    if (!table_.CanDeleteColumn()) {
        Dialogs().Warning(QStringLiteral("列を削除出来ません"));
        return;
    }
    const TCellRange sel = StringGrid1->Selection();
    if (sel.Left != sel.Right) {
        Dialogs().Warning(QStringLiteral("複数の列の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(QStringLiteral("選択された列を削除してもよろしいですか?"))) return;
    const int c = StringGrid1->Col();
    TEditStep step(QStringLiteral("列の削除"), table_);
    StringGrid1->ChangeCounts(table_.Grid.ColCount() - 1, table_.Grid.RowCount(),
                              [&] { step.DeleteColumn(table_, c); });
    Record(std::move(step));
    Memo1->SetText(CellInfo[StringGrid1->Col()][StringGrid1->Row()].Text);
}

void TMainForm::SetAllColumnWidths(int width) {
    TEditStep step(QStringLiteral("列幅の一括変更"), table_);
    step.SetDataColWidths(table_, width);
    Record(std::move(step));
    StringGrid1->ShapeChanged();
}

void TMainForm::SetAllRowHeights(int height) {
    TEditStep step(QStringLiteral("行の高さの一括変更"), table_);
    step.SetDataRowHeights(table_, height);
    Record(std::move(step));
    StringGrid1->ShapeChanged();
}

// Every move of one drag sets the size again; the whole drag is one step.
void TMainForm::SizeColumn(int col, int width) {
    TEditStep step(QStringLiteral("列幅の変更"), table_);
    step.SetColWidth(table_, col, std::min(width, Limits::kMaxCellSize));
    Record(std::move(step), QStringLiteral("drag %1").arg(StringGrid1->SizeDragNumber()));
    StringGrid1->ShapeChanged();
}

void TMainForm::SizeRow(int row, int height) {
    TEditStep step(QStringLiteral("行の高さの変更"), table_);
    step.SetRowHeight(table_, row, std::min(height, Limits::kMaxCellSize));
    Record(std::move(step), QStringLiteral("drag %1").arg(StringGrid1->SizeDragNumber()));
    StringGrid1->ShapeChanged();
}

void TMainForm::N101Click(int tag) { SetAllColumnWidths(tag); }

void TMainForm::N102Click(int tag) { SetAllRowHeights(tag); }

// The input dialog exists once the program's forms are all created; a window without it
// has nothing to ask with.
void TMainForm::N13Click() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllColumnWidths(IntInputForm->SpinEdit1->Value());
}

void TMainForm::N14Click() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllRowHeights(IntInputForm->SpinEdit1->Value());
}
