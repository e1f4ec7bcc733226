// The commands on the document's files: a new table, open, save in place and under a chosen
// name, the two CSV imports, the CSV export, a recent file and a file dropped on the window
// or named on the command line.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

#include "app/RememberedPlaces.h"
#include "files/CsvWriter.h"
#include "files/WorkFileReader.h"
#include "model/Table.h"

class TBackgroundJob;
class TDocument;
class TRememberedPlaces;
class TTableView;

// Reading and writing run as background jobs (see TBackgroundJob): the open table is only
// read meanwhile, and changes, or is marked saved, once the job has run to its end.
class TFileCommands {
    Q_DECLARE_TR_FUNCTIONS(TFileCommands)

  public:
    TFileCommands(TDocument& document, TTableView& view, TBackgroundJob& jobs)
        : document_(document), view_(view), jobs_(jobs) {}

    void NewTable();
    void Open();
    // 上書き保存: writes the table's own work file; a table without one asks for a name.
    void SaveInPlace();
    // 表の保存: always asks for the name.
    void Save();
    // Import › CSV by the comma-text rule.
    void ImportCommaText();
    // Import › CSV as spreadsheets write it, through its dialog.
    void ImportCsv();
    void ExportCsv();
    // A work file dropped on the window opens, a CSV file is imported as ImportCommaText
    // imports it; both after the question about unsaved changes.
    void OpenDropped(const QString& path);
    // A file of the recent list: it opens as a dropped file does; one that is gone is
    // taken off the list and named in the reader's message, and the table stays.
    void OpenRecent(const QString& path);

    // Where the recent files and each dialog's folder are remembered (nothing without it).
    void UsePlaces(TRememberedPlaces* places) { places_ = places; }

    // Before a command closes or replaces the table: true when it may go on, because the
    // table is unchanged, the user saved it or chose to discard it.
    bool MayDiscardTable();

    // Whether a dropped file is taken as a CSV file rather than a work file.
    static bool IsCsvName(const QString& path);

    // Where a table is read from a path and where the table is written to one, each on a
    // worker: nothing (false) when the user stopped it, and then nothing changed. Failures
    // throw as the readers and writers do.
    // The table the work file `path` gives over the open one (cells it does not reach keep
    // what they held).
    std::optional<TTable> LoadWorkFile(const QString& path);
    // The table the CSV file `path` gives by the comma-text rule, over the open one's shape.
    std::optional<TTable> LoadCommaText(const QString& path);
    // Saves the table as the work file `path`, which becomes the name saved under.
    bool SaveTableTo(const QString& path);

    // The probe the work files opened are read with; tests set one to fail the reader's
    // callbacks, the program never does.
    void SetWorkFileProbe(WorkFileCallbackProbe probe) { workFileProbe_ = probe; }

  private:
    // Saves through the save dialog; false when the user cancelled it. A failed write
    // throws, which ends the command that saves.
    bool SaveTable();
    // Saves to the table's own file, or through the save dialog when it has none.
    bool SaveInPlaceOrAsk();
    // The table was read from or saved as the work file `path`: it belongs to that file,
    // which goes to the front of the recent list.
    void Belongs(const QString& path);
    // Where a dialog of `kind` starts: the name last chosen in it this run, else the folder
    // last used for its kind.
    QString StartName(const QString& lastName, TFileKind kind) const;
    void Chosen(TFileKind kind, const QString& path);
    // Asks for a file with the open dialog's filter and last name, has `load` build a new
    // table from it and replaces the table only when loading succeeded (`load` gives no
    // table when the user cancelled or stopped on the way); gives the file read.
    std::optional<QString> LoadFromChosenFile(
        const QString& filter, QString& lastName, TFileKind kind,
        const std::function<std::optional<TTable>(const QString& path)>& load);
    // The table `read` gives, read as a background job; none when the user stopped it.
    std::optional<TTable> ReadInBackground(
        const std::function<TTable(const TProgress& progress)>& read);
    // Runs `work` as a background job while the table is held still.
    bool InBackground(const QString& title, const QString& unit,
                      const std::function<void(const TProgress& progress)>& work);

    TDocument& document_;
    TTableView& view_;
    TBackgroundJob& jobs_;
    TCsvOutputEncoding csvExportEncoding_ = TCsvOutputEncoding::Utf8;
    WorkFileCallbackProbe workFileProbe_ = nullptr;
    TRememberedPlaces* places_ = nullptr;
};
