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
    LoadFromChosenFile(QStringLiteral("作業ファイル(*.tbn)"), openName_, ReadWorkFile);
}

void TMainForm::CSVcsv1Click() {
    LoadFromChosenFile(QStringLiteral("CSVファイル(*.csv)"), csvName_, ImportCsvFile);
}

void TMainForm::LoadFromChosenFile(const QString& filter, QString& lastName,
                                   void (*load)(const QString& path, TTable& table)) {
    StoreEditorText();
    const std::optional<QString> name = Dialogs().OpenFileName(filter, lastName);
    if (!name) return;
    lastName = *name;
    // Read in full into a copy; the open table changes only when the whole file was read.
    TTable table = CurrentTable();
    load(*name, table);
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
