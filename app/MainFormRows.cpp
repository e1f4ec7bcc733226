// Appending and deleting rows and columns, and setting every width or height at once.
// The table does the work and keeps its cells matching its shape; the grid is told of
// every change.
#include <algorithm>

#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "model/Limits.h"

void TMainForm::ToolButton13Click() {
    StoreEditorText();
    StringGrid1->ChangeCounts(table_.Grid.ColCount(), table_.Grid.RowCount() + 1,
                              [this] { table_.AddRow(); });
}

void TMainForm::ToolButton11Click() {
    StoreEditorText();
    StringGrid1->ChangeCounts(table_.Grid.ColCount() + 1, table_.Grid.RowCount(),
                              [this] { table_.AddColumn(); });
}

void TMainForm::ToolButton14Click() {
    StoreEditorText();
    if (!table_.CanDeleteRow()) {
        Dialogs().Warning(QStringLiteral("行を削除出来ません"));
        return;
    }
    const TGridRect sel = StringGrid1->Selection();
    if (sel.Top != sel.Bottom) {
        Dialogs().Warning(QStringLiteral("複数の行の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(QStringLiteral("選択された行を削除してもよろしいですか?"))) return;
    const int r = StringGrid1->Row();
    StringGrid1->ChangeCounts(table_.Grid.ColCount(), table_.Grid.RowCount() - 1,
                              [this, r] { table_.DeleteRow(r); });
    Memo1->SetText(CellInfo[StringGrid1->Col()][StringGrid1->Row()].Text);
}

void TMainForm::ToolButton12Click() {
    StoreEditorText();
    if (!table_.CanDeleteColumn()) {
        Dialogs().Warning(QStringLiteral("列を削除出来ません"));
        return;
    }
    const TGridRect sel = StringGrid1->Selection();
    if (sel.Left != sel.Right) {
        Dialogs().Warning(QStringLiteral("複数の列の削除は出来ません"));
        return;
    }
    if (!Dialogs().Confirm(QStringLiteral("選択された列を削除してもよろしいですか?"))) return;
    const int c = StringGrid1->Col();
    StringGrid1->ChangeCounts(table_.Grid.ColCount() - 1, table_.Grid.RowCount(),
                              [this, c] { table_.DeleteColumn(c); });
    Memo1->SetText(CellInfo[StringGrid1->Col()][StringGrid1->Row()].Text);
}

void TMainForm::SetAllColumnWidths(int width) {
    table_.SetDataColWidths(width);
    StringGrid1->ShapeChanged();
}

void TMainForm::SetAllRowHeights(int height) {
    table_.SetDataRowHeights(height);
    StringGrid1->ShapeChanged();
}

void TMainForm::SizeColumn(int col, int width) {
    table_.SetColWidth(col, std::min(width, Limits::kMaxCellSize));
    StringGrid1->ShapeChanged();
}

void TMainForm::SizeRow(int row, int height) {
    table_.SetRowHeight(row, std::min(height, Limits::kMaxCellSize));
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
