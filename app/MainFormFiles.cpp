// Saving, opening and importing tables from the main window.
#include <QLineEdit>

#include "app/MainForm.h"
#include "files/CsvImport.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"

void TMainForm::S1Click() {
    StoreEditorText();
    const std::optional<QString> name = Dialogs().SaveFileName(
        QStringLiteral("作業ファイル(*.tbn)"), QStringLiteral("tbn"), saveName_);
    if (!name) return;
    saveName_ = *name;
    WriteWorkFile(CurrentTable(), *name);
}

void TMainForm::N1Click() {
    StoreEditorText();
    const std::optional<QString> name =
        Dialogs().OpenFileName(QStringLiteral("作業ファイル(*.tbn)"), openName_);
    if (!name) return;
    openName_ = *name;
    // Read in full into a copy; the open table changes only when the whole file was read.
    TTable table = CurrentTable();
    ReadWorkFile(*name, table);
    ReplaceTable(table);
}

void TMainForm::CSVcsv1Click() {
    StoreEditorText();
    const std::optional<QString> name =
        Dialogs().OpenFileName(QStringLiteral("CSVファイル(*.csv)"), csvName_);
    if (!name) return;
    csvName_ = *name;
    TTable table = CurrentTable();
    ImportCsvFile(*name, table);
    ReplaceTable(table);
}

void TMainForm::ReplaceTable(const TTable& table) {
    Edit1->setText(table.Title);
    // The grid first: a move of its current cell reads the old model, whose size covers it.
    StringGrid1->AssignShape(table.Grid);
    CellInfo = table.CellInfo;
    // Show the new table's cells and the current cell's format at once.
    bool canSelect = true;
    StringGrid1SelectCell(StringGrid1->Col(), StringGrid1->Row(), canSelect);
    StringGrid1->viewport()->update();
}
