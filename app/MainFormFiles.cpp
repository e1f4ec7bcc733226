// Saving, opening and importing tables from the main window.
#include <QFileInfo>
#include <QLineEdit>

#include "app/MainForm.h"
#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "files/InputFile.h"
#include "files/WorkFileReader.h"

void TMainForm::Save() { SaveTable(); }

bool TMainForm::SaveTable() {
    StoreEditorText();
    const std::optional<QString> name = Dialogs().SaveFileName(
        QStringLiteral("作業ファイル(*.tbn)"), QStringLiteral("tbn"), document_.LastNames().save);
    if (!name) return false;
    document_.Save(*name);
    return true;
}

void TMainForm::Open() {
    LoadFromChosenFile(QStringLiteral("作業ファイル(*.tbn)"), document_.LastNames().open,
                       [this](const QString& path) { return WorkFileTable(path); });
}

void TMainForm::ImportCommaText() {
    LoadFromChosenFile(QStringLiteral("CSVファイル(*.csv)"), document_.LastNames().csv,
                       [this](const QString& path) { return CommaTextTable(path); });
}

TTable TMainForm::WorkFileTable(const QString& path) const {
    // Cells a work file does not reach keep what they held, so the reader starts from a
    // copy of the open table.
    TTable table = CurrentTable();
    ReadWorkFile(path, table);
    return table;
}

TTable TMainForm::CommaTextTable(const QString& path) const {
    // An import sets title, counts and every cell, and keeps the sizes by position: it
    // starts from the open table's shape alone.
    TTable table;
    table.Grid = CurrentTable().Grid;
    ImportCsvFile(path, table);
    return table;
}

void TMainForm::ImportCsv() {
    // The CSV files of both imports are offered alike; a tab-separated file may have
    // another extension.
    LoadFromChosenFile(QStringLiteral("CSVファイル(*.csv);;すべてのファイル(*)"),
                       document_.LastNames().csv,
                       [this](const QString& path) -> std::optional<TTable> {
                           const QString shown = QFileInfo(path).absoluteFilePath();
                           QByteArray bytes = ReadInputFile(path, shown);
                           TCsvReadOptions options;
                           {
                               TCsvImportForm form(bytes, shown, this);
                               if (Dialogs().Exec(form) != QDialog::Accepted) return std::nullopt;
                               options = form.Options();
                           }
                           // The dialog read the file by the same choices; the table is what it
                           // showed.
                           return ReadCsvBytes(std::move(bytes), CsvTitle(path), options, shown);
                       });
}

void TMainForm::ExportCsv() {
    StoreEditorText();
    QString& lastName = document_.LastNames().csvExport;
    const std::optional<QString> name = Dialogs().SaveFileName(QStringLiteral("CSVファイル(*.csv)"),
                                                               QStringLiteral("csv"), lastName);
    if (!name) return;
    lastName = *name;
    TCsvExportForm form(csvExportEncoding_, this);
    if (Dialogs().Exec(form) != QDialog::Accepted) return;
    csvExportEncoding_ = form.Encoding();
    // A copy of the table in another format: its own file name and changes stay as they are.
    WriteCsvFile(CurrentTable(), *name, csvExportEncoding_);
}

void TMainForm::LoadFromChosenFile(
    const QString& filter, QString& lastName,
    const std::function<std::optional<TTable>(const QString& path)>& load) {
    if (!MayDiscardTable()) return;
    const std::optional<QString> name = Dialogs().OpenFileName(filter, lastName);
    if (!name) return;
    lastName = *name;
    // Read in full first; the open table changes only when the whole file was read.
    if (std::optional<TTable> table = load(*name)) document_.Replace(std::move(*table));
}

void TMainForm::ShowReplacedTable() {
    // The title field shows the new title; from here on its text is the title.
    titleField_->setText(CurrentTable().Title);
    if (CurrentTable().Title != titleField_->text()) {
        document_.Change(QStringLiteral("タイトルの変更"), [this](TEditStep& step, TTable& table) {
            step.SetTitle(table, titleField_->text());
        });
    }
    // Show the new table's cells and the current cell's format at once.
    ReloadCurrentCell();
    grid_->viewport()->update();
}
