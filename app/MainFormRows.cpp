// Appending and deleting rows and columns, and setting every width or height at once.
#include "app/Forms.h"
#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"

void TMainForm::ToolButton13Click() {
    StoreEditorText();
    StringGrid1->SetRowCount(StringGrid1->RowCount() + 1);
    CellInfo.Resize(StringGrid1->ColCount(), StringGrid1->RowCount());
    const int last = StringGrid1->RowCount() - 1;
    for (int col = 0; col < StringGrid1->ColCount(); ++col) CellInfo[col][last] = DefaultCell();
}

void TMainForm::ToolButton11Click() {
    StoreEditorText();
    StringGrid1->SetColCount(StringGrid1->ColCount() + 1);
    CellInfo.Resize(StringGrid1->ColCount(), StringGrid1->RowCount());
    const int last = StringGrid1->ColCount() - 1;
    for (int row = 0; row < StringGrid1->RowCount(); ++row) CellInfo[last][row] = DefaultCell();
}

void TMainForm::ToolButton14Click() {
    StoreEditorText();
    if (StringGrid1->RowCount() <= 2) {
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
    const int last = StringGrid1->RowCount() - 1;
    for (int c = 1; c < StringGrid1->ColCount(); ++c)
        for (int k = r; k < last; ++k) CellInfo[c][k] = CellInfo[c][k + 1];
    // The grid first, then the model: a move of the current cell reads the old model.
    StringGrid1->SetRowCount(StringGrid1->RowCount() - 1);
    CellInfo.Resize(StringGrid1->ColCount(), StringGrid1->RowCount());
    Memo1->SetText(CellInfo[StringGrid1->Col()][StringGrid1->Row()].Text);
}

void TMainForm::ToolButton12Click() {
    StoreEditorText();
    if (StringGrid1->ColCount() <= 2) {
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
    const int last = StringGrid1->ColCount() - 1;
    for (int j = c; j < last; ++j)
        for (int k = 1; k < StringGrid1->RowCount(); ++k) CellInfo[j][k] = CellInfo[j + 1][k];
    StringGrid1->SetColCount(StringGrid1->ColCount() - 1);
    CellInfo.Resize(StringGrid1->ColCount(), StringGrid1->RowCount());
    Memo1->SetText(CellInfo[StringGrid1->Col()][StringGrid1->Row()].Text);
}

// Every data column (row) from 1 to the last; the header keeps its size.
void TMainForm::SetAllColumnWidths(int width) { StringGrid1->SetColWidthsFrom(1, width); }

void TMainForm::SetAllRowHeights(int height) { StringGrid1->SetRowHeightsFrom(1, height); }

void TMainForm::N101Click(int tag) { SetAllColumnWidths(tag); }

void TMainForm::N102Click(int tag) { SetAllRowHeights(tag); }

void TMainForm::N13Click() {
    if (Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllColumnWidths(IntInputForm->SpinEdit1->Value());
}

void TMainForm::N14Click() {
    if (Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    SetAllRowHeights(IntInputForm->SpinEdit1->Value());
}
