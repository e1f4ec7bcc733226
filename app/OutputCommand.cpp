#include "app/OutputCommand.h"

#include "app/TableView.h"
#include "output/OutputDlg.h"
#include "platform/Dialogs.h"

void TOutputCommand::Show(TOutputForm* form) {
    view_.StoreEditorText();
    if (form) view_.Dialogs().Exec(*form);
}
