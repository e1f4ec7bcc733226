#include "app/FileCommands.h"

#include <QFileInfo>

#include "app/BackgroundJob.h"
#include "app/Document.h"
#include "app/TableView.h"
#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "files/InputFile.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "dialogs/Dialogs.h"

bool TFileCommands::IsCsvName(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

void TFileCommands::RefuseWhileBusy() const {
    if (jobs_.Busy() || document_.Held()) throw TBusyError();
}

void TFileCommands::NewTable() {
    RefuseWhileBusy();
    view_.StopEditing();
    if (!MayDiscardTable()) return;
    if (!view_.Dialogs().Confirm(QStringLiteral("新規表を作成しますか？"))) return;
    document_.MakeNew();
}

bool TFileCommands::MayDiscardTable() {
    view_.StoreEditorText();  // typed text is part of the table that may be saved
    if (!document_.Modified()) return true;
    switch (view_.Dialogs().ConfirmOrCancel(QStringLiteral("変更を保存しますか？"))) {
        case TAnswer::Yes:
            return SaveTable();
        case TAnswer::No:
            return true;
        case TAnswer::Cancel:
            break;
    }
    return false;
}

void TFileCommands::Save() {
    RefuseWhileBusy();
    SaveTable();
}

bool TFileCommands::SaveTable() {
    view_.StoreEditorText();
    const std::optional<QString> name = view_.Dialogs().SaveFileName(
        QStringLiteral("作業ファイル(*.tbn)"), QStringLiteral("tbn"), document_.LastNames().save);
    if (!name) return false;
    return SaveTableTo(*name);
}

bool TFileCommands::InBackground(const QString& title, const QString& unit,
                                 const std::function<void(const TProgress& progress)>& work) {
    return RunHeld(jobs_, document_, {title, unit}, work);
}

bool TFileCommands::SaveTableTo(const QString& path) {
    return document_.Save(path, [this](const TTable& table, const QString& target) {
        return InBackground(QStringLiteral("保存中"), QStringLiteral("セル"),
                            [&](const TProgress& progress) {
                                WriteWorkFile(table, target, progress);
                            });
    });
}

void TFileCommands::Open() {
    LoadFromChosenFile(QStringLiteral("作業ファイル(*.tbn)"), document_.LastNames().open,
                       [this](const QString& path) { return LoadWorkFile(path); });
}

void TFileCommands::ImportCommaText() {
    LoadFromChosenFile(QStringLiteral("CSVファイル(*.csv)"), document_.LastNames().csv,
                       [this](const QString& path) { return LoadCommaText(path); });
}

std::optional<TTable> TFileCommands::LoadWorkFile(const QString& path) {
    std::optional<TTable> table;
    const bool done = InBackground(
        QStringLiteral("読み込み中"), QStringLiteral("バイト"), [&](const TProgress& progress) {
            // Cells a work file does not reach keep what they held, so the reader starts
            // from a copy of the open table, made on the worker too.
            TTable read = document_.Table();
            ReadWorkFile(path, read, workFileProbe_, progress);
            table = std::move(read);
        });
    if (!done) return std::nullopt;
    return table;
}

std::optional<TTable> TFileCommands::LoadCommaText(const QString& path) {
    std::optional<TTable> table;
    const bool done = InBackground(
        QStringLiteral("読み込み中"), QStringLiteral("バイト"), [&](const TProgress& progress) {
            // An import sets title, counts and every cell, and keeps the sizes by position:
            // it starts from the open table's shape alone.
            TTable read;
            read.Grid = document_.Table().Grid;
            ImportCsvFile(path, read, progress);
            table = std::move(read);
        });
    if (!done) return std::nullopt;
    return table;
}

void TFileCommands::ImportCsv() {
    // The CSV files of both imports are offered alike; a tab-separated file may have
    // another extension.
    LoadFromChosenFile(QStringLiteral("CSVファイル(*.csv);;すべてのファイル(*)"),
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
                           std::optional<TTable> table;
                           const bool done = InBackground(
                               QStringLiteral("読み込み中"), QStringLiteral("バイト"),
                               [&](const TProgress& progress) {
                                   table = ReadCsvBytes(std::move(bytes), CsvTitle(path), options,
                                                        shown, progress);
                               });
                           if (!done) return std::nullopt;
                           return table;
                       });
}

void TFileCommands::ExportCsv() {
    RefuseWhileBusy();
    view_.StoreEditorText();
    QString& lastName = document_.LastNames().csvExport;
    const std::optional<QString> name = view_.Dialogs().SaveFileName(
        QStringLiteral("CSVファイル(*.csv)"), QStringLiteral("csv"), lastName);
    if (!name) return;
    lastName = *name;
    TCsvExportForm form(csvExportEncoding_, view_.DialogParent());
    if (view_.Dialogs().Exec(form) != QDialog::Accepted) return;
    csvExportEncoding_ = form.Encoding();
    // A copy of the table in another format: its own file name and changes stay as they are.
    InBackground(QStringLiteral("書き出し中"), QStringLiteral("行"),
                 [this, &name](const TProgress& progress) {
                     WriteCsvFile(document_.Table(), *name, csvExportEncoding_, progress);
                 });
}

void TFileCommands::LoadFromChosenFile(
    const QString& filter, QString& lastName,
    const std::function<std::optional<TTable>(const QString& path)>& load) {
    RefuseWhileBusy();
    if (!MayDiscardTable()) return;
    const std::optional<QString> name = view_.Dialogs().OpenFileName(filter, lastName);
    if (!name) return;
    lastName = *name;
    // Read in full first; the open table changes only when the whole file was read.
    if (std::optional<TTable> table = load(*name)) document_.Replace(std::move(*table));
}

void TFileCommands::OpenDropped(const QString& path) {
    RefuseWhileBusy();
    if (!MayDiscardTable()) return;
    // The file counts as the one last chosen, as if picked in the open dialog.
    std::optional<TTable> table;
    if (IsCsvName(path)) {
        document_.LastNames().csv = path;
        table = LoadCommaText(path);
    } else {
        document_.LastNames().open = path;
        table = LoadWorkFile(path);
    }
    if (table) document_.Replace(std::move(*table));
}
