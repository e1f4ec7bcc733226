// The window's side of the row and column commands: the selection they leave and the
// size they ask for.
#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"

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

// The input dialog exists once the program's forms are all created; a window without it
// has nothing to ask with.
void TMainForm::AskColumnWidths() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    lines_.SetAllColumnWidths(IntInputForm->Value());
}

void TMainForm::AskRowHeights() {
    if (!IntInputForm || Dialogs().Exec(*IntInputForm) != QDialog::Accepted) return;
    lines_.SetAllRowHeights(IntInputForm->Value());
}

void TMainForm::ShowCurrentCellText() {
    cellEditor_->SetText(CurrentTable().CellInfo[grid_->Col()][grid_->Row()].Text);
}
