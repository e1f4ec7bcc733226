#include "app/FileCommands.h"

#include <QFileInfo>

#include "app/BackgroundJob.h"
#include "app/Document.h"
#include "app/RememberedPlaces.h"
#include "app/TableView.h"
#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "dialogs/Dialogs.h"
#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "files/InputFile.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"

bool TFileCommands::IsCsvName(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

void TFileCommands::NewTable() {
    RefuseWhileBusy(jobs_, document_);
    view_.StopEditing();
    // A changed table is asked about once: its answer decides the new table too.
    if (document_.Modified()) {
        if (!MayDiscardTable()) return;
    } else if (!view_.Dialogs().Confirm(tr("新規表を作成しますか？"))) {
        return;
    }
    document_.MakeNew();
}

bool TFileCommands::MayDiscardTable() {
    view_.StoreEditorText();  // typed text is part of the table that may be saved
    if (!document_.Modified()) return true;
    switch (view_.Dialogs().ConfirmOrCancel(tr("変更を保存しますか？"))) {
        case TAnswer::Yes:
            return SaveInPlaceOrAsk();
        case TAnswer::No:
            return true;
        case TAnswer::Cancel:
            break;
    }
    return false;
}

void TFileCommands::Save() {
    RefuseWhileBusy(jobs_, document_);
    SaveTable();
}

void TFileCommands::SaveInPlace() {
    RefuseWhileBusy(jobs_, document_);
    SaveInPlaceOrAsk();
}

bool TFileCommands::SaveInPlaceOrAsk() {
    view_.StoreEditorText();
    if (document_.FilePath().isEmpty()) return SaveTable();
    const QString path = document_.FilePath();
    if (!SaveTableTo(path)) return false;
    Belongs(path);
    return true;
}

bool TFileCommands::SaveTable() {
    view_.StoreEditorText();
    // A table with a file of its own offers that file.
    const QString& last = document_.LastNames().save;
    const std::optional<QString> name = view_.Dialogs().SaveFileName(
        tr("作業ファイル(*.tbn)"), QStringLiteral("tbn"),
        last.isEmpty() && !document_.FilePath().isEmpty() ? document_.FilePath()
                                                          : StartName(last, TFileKind::Save));
    if (!name) return false;
    Chosen(TFileKind::Save, *name);
    if (!SaveTableTo(*name)) return false;
    Belongs(*name);
    return true;
}

bool TFileCommands::InBackground(const QString& title, const QString& unit,
                                 const std::function<void(const TProgress& progress)>& work) {
    return RunHeld(jobs_, document_, {title, unit}, work);
}

bool TFileCommands::SaveTableTo(const QString& path) {
    return document_.Save(path, [this](const TTable& table, const QString& target) {
        return InBackground(tr("保存中"), tr("セル"), [&](const TProgress& progress) {
            WriteWorkFile(table, target, progress);
        });
    });
}

void TFileCommands::Belongs(const QString& path) {
    if (document_.FilePath() != path) document_.SetFilePath(path);
    if (places_) places_->AddRecentFile(path);
}

QString TFileCommands::StartName(const QString& lastName, TFileKind kind) const {
    if (!lastName.isEmpty() || !places_) return lastName;
    return places_->Folder(kind);
}

void TFileCommands::Chosen(TFileKind kind, const QString& path) {
    if (places_) places_->SetFolderOf(kind, path);
}

void TFileCommands::Open() {
    if (const std::optional<QString> path = LoadFromChosenFile(
            tr("作業ファイル(*.tbn)"), document_.LastNames().open, TFileKind::Open,
            [this](const QString& path) { return LoadWorkFile(path); }))
        Belongs(*path);
}

void TFileCommands::ImportCommaText() {
    LoadFromChosenFile(tr("CSVファイル(*.csv)"), document_.LastNames().csv,
                       TFileKind::Import,
                       [this](const QString& path) { return LoadCommaText(path); });
}

std::optional<TTable> TFileCommands::ReadInBackground(
    const std::function<TTable(const TProgress& progress)>& read) {
    std::optional<TTable> table;
    const bool done = InBackground(tr("読み込み中"), tr("バイト"),
                                   [&](const TProgress& progress) { table = read(progress); });
    if (!done) return std::nullopt;
    return table;
}

std::optional<TTable> TFileCommands::LoadWorkFile(const QString& path) {
    return ReadInBackground([&](const TProgress& progress) {
        // Cells a work file does not reach keep what they held, so the reader starts from a
        // copy of the open table, made on the worker too.
        TTable read = document_.Table();
        ReadWorkFile(path, read, workFileProbe_, progress);
        return read;
    });
}

std::optional<TTable> TFileCommands::LoadCommaText(const QString& path) {
    return ReadInBackground([&](const TProgress& progress) {
        // An import sets title, counts and every cell, and keeps the sizes by position: it
        // starts from the open table's shape alone.
        TTable read;
        read.Grid = document_.Table().Grid;
        ImportCsvFile(path, read, progress);
        return read;
    });
}

void TFileCommands::ImportCsv() {
    // The CSV files of both imports are offered alike; a tab-separated file may have
    // another extension.
    LoadFromChosenFile(tr("CSVファイル(*.csv);;すべてのファイル(*)"),
                       document_.LastNames().csv, TFileKind::Import,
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
                           return ReadInBackground([&](const TProgress& progress) {
                               return ReadCsvBytes(std::move(bytes), CsvTitle(path), options,
                                                   shown, progress);
                           });
                       });
}

void TFileCommands::ExportCsv() {
    RefuseWhileBusy(jobs_, document_);
    view_.StoreEditorText();
    QString& lastName = document_.LastNames().csvExport;
    const std::optional<QString> name =
        view_.Dialogs().SaveFileName(tr("CSVファイル(*.csv)"), QStringLiteral("csv"),
                                     StartName(lastName, TFileKind::Export));
    if (!name) return;
    lastName = *name;
    Chosen(TFileKind::Export, *name);
    TCsvExportForm form(csvExportEncoding_, view_.DialogParent());
    if (view_.Dialogs().Exec(form) != QDialog::Accepted) return;
    csvExportEncoding_ = form.Encoding();
    // A copy of the table in another format: its own file name and changes stay as they are.
    InBackground(tr("書き出し中"), tr("行"), [this, &name](const TProgress& progress) {
        WriteCsvFile(document_.Table(), *name, csvExportEncoding_, progress);
    });
}

std::optional<QString> TFileCommands::LoadFromChosenFile(
    const QString& filter, QString& lastName, TFileKind kind,
    const std::function<std::optional<TTable>(const QString& path)>& load) {
    RefuseWhileBusy(jobs_, document_);
    if (!MayDiscardTable()) return std::nullopt;
    const std::optional<QString> name =
        view_.Dialogs().OpenFileName(filter, StartName(lastName, kind));
    if (!name) return std::nullopt;
    lastName = *name;
    Chosen(kind, *name);
    // Read in full first; the open table changes only when the whole file was read.
    std::optional<TTable> table = load(*name);
    if (!table) return std::nullopt;
    document_.Replace(std::move(*table));
    return name;
}

void TFileCommands::OpenDropped(const QString& path) {
    RefuseWhileBusy(jobs_, document_);
    if (!MayDiscardTable()) return;
    // The file counts as the one last chosen, as if picked in the open dialog.
    if (IsCsvName(path)) {
        document_.LastNames().csv = path;
        if (std::optional<TTable> table = LoadCommaText(path))
            document_.Replace(std::move(*table));
    } else {
        document_.LastNames().open = path;
        if (std::optional<TTable> table = LoadWorkFile(path)) {
            document_.Replace(std::move(*table));
            Belongs(path);
        }
    }
}

void TFileCommands::OpenRecent(const QString& path) {
    RefuseWhileBusy(jobs_, document_);
    if (!QFileInfo::exists(path)) {
        if (places_) places_->RemoveRecentFile(path);
        ReadInputFile(path, path);  // throws the reader's message for the missing file
        return;
    }
    OpenDropped(path);
}
