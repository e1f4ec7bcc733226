/*
 * Stores pending editor text first, even when `form` is null, then runs the dialog.
 */
#include "app/OutputCommand.h"

#include "app/TableView.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/Dialogs.h"

void TOutputCommand::Show(TOutputForm* form) {
    view_.StoreEditorText();
    if (form) view_.Dialogs().Exec(*form);
}
