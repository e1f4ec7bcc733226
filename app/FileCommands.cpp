#include "app/FileCommands.h"

#include <QFileInfo>

#include "app/Document.h"
#include "app/TableView.h"
#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "files/InputFile.h"
#include "files/WorkFileReader.h"
#include "dialogs/Dialogs.h"

bool TFileCommands::IsCsvName(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

void TFileCommands::NewTable() {
    view_.StopEditing();
    if (!MayDiscardTable()) return;
    if (!view_.Dialogs().Confirm(tr("新規表を作成しますか？"))) return;
    document_.MakeNew();
}

bool TFileCommands::MayDiscardTable() {
    view_.StoreEditorText();  // typed text is part of the table that may be saved
    if (!document_.Modified()) return true;
    switch (view_.Dialogs().ConfirmOrCancel(tr("変更を保存しますか？"))) {
        case TAnswer::Yes:
            return SaveTable();
        case TAnswer::No:
            return true;
        case TAnswer::Cancel:
            break;
    }
    return false;
}

void TFileCommands::Save() { SaveTable(); }

bool TFileCommands::SaveTable() {
    view_.StoreEditorText();
    const std::optional<QString> name = view_.Dialogs().SaveFileName(
        tr("作業ファイル(*.tbn)"), QStringLiteral("tbn"), document_.LastNames().save);
    if (!name) return false;
    document_.Save(*name);
    return true;
}

void TFileCommands::Open() {
    LoadFromChosenFile(tr("作業ファイル(*.tbn)"), document_.LastNames().open,
                       [this](const QString& path) { return WorkFileTable(path); });
}

void TFileCommands::ImportCommaText() {
    LoadFromChosenFile(tr("CSVファイル(*.csv)"), document_.LastNames().csv,
                       [this](const QString& path) { return CommaTextTable(path); });
}

TTable TFileCommands::WorkFileTable(const QString& path) const {
    // Cells a work file does not reach keep what they held, so the reader starts from a
    // copy of the open table.
    TTable table = document_.Table();
    ReadWorkFile(path, table, workFileProbe_);
    return table;
}

TTable TFileCommands::CommaTextTable(const QString& path) const {
    // An import sets title, counts and every cell, and keeps the sizes by position: it
    // starts from the open table's shape alone.
    TTable table;
    table.Grid = document_.Table().Grid;
    ImportCsvFile(path, table);
    return table;
}

void TFileCommands::ImportCsv() {
    // The CSV files of both imports are offered alike; a tab-separated file may have
    // another extension.
    LoadFromChosenFile(tr("CSVファイル(*.csv);;すべてのファイル(*)"),
                       document_.LastNames().csv,
                       [this](const QString& path) -> std::optional<TTable> {
                           const QString shown = QFileInfo(path).absoluteFilePath();
                           QByteArray bytes = ReadInputFile(path, shown);
                           TCsvReadOptions options;
                           {
                               TCsvImportForm form(bytes, shown, view_.DialogParent());
                               if (view_.Dialogs().Exec(form) != QDialog::Accepted)
                                   return std::nullopt;
                               options = form.Options();
                           }
                           // The dialog read the file by the same choices; the table is what it
                           // showed.
                           return ReadCsvBytes(std::move(bytes), CsvTitle(path), options, shown);
                       });
}

void TFileCommands::ExportCsv() {
    view_.StoreEditorText();
    QString& lastName = document_.LastNames().csvExport;
    const std::optional<QString> name = view_.Dialogs().SaveFileName(
        tr("CSVファイル(*.csv)"), QStringLiteral("csv"), lastName);
    if (!name) return;
    lastName = *name;
    TCsvExportForm form(csvExportEncoding_, view_.DialogParent());
    if (view_.Dialogs().Exec(form) != QDialog::Accepted) return;
    csvExportEncoding_ = form.Encoding();
    // A copy of the table in another format: its own file name and changes stay as they are.
    WriteCsvFile(document_.Table(), *name, csvExportEncoding_);
}

void TFileCommands::LoadFromChosenFile(
    const QString& filter, QString& lastName,
    const std::function<std::optional<TTable>(const QString& path)>& load) {
    if (!MayDiscardTable()) return;
    const std::optional<QString> name = view_.Dialogs().OpenFileName(filter, lastName);
    if (!name) return;
    lastName = *name;
    // Read in full first; the open table changes only when the whole file was read.
    if (std::optional<TTable> table = load(*name)) document_.Replace(std::move(*table));
}

void TFileCommands::OpenDropped(const QString& path) {
    if (!MayDiscardTable()) return;
    // The file counts as the one last chosen, as if picked in the open dialog.
    if (IsCsvName(path)) {
        document_.LastNames().csv = path;
        document_.Replace(CommaTextTable(path));
    } else {
        document_.LastNames().open = path;
        document_.Replace(WorkFileTable(path));
    }
}
