// The commands on the document's files: a new table, open, save, the two CSV imports, the
// CSV export and a file dropped on the window.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

#include "files/CsvWriter.h"
#include "files/WorkFileReader.h"
#include "model/Table.h"

class TDocument;
class TTableView;

class TFileCommands {
    Q_DECLARE_TR_FUNCTIONS(TFileCommands)

  public:
    TFileCommands(TDocument& document, TTableView& view) : document_(document), view_(view) {}

    void NewTable();
    void Open();
    void Save();
    // Import › CSV by the comma-text rule.
    void ImportCommaText();
    // Import › CSV as spreadsheets write it, through its dialog.
    void ImportCsv();
    void ExportCsv();
    // A work file dropped on the window opens, a CSV file is imported as ImportCommaText
    // imports it; both after the question about unsaved changes.
    void OpenDropped(const QString& path);

    // Before a command closes or replaces the table: true when it may go on, because the
    // table is unchanged, the user saved it or chose to discard it.
    bool MayDiscardTable();

    // Whether a dropped file is taken as a CSV file rather than a work file.
    static bool IsCsvName(const QString& path);

    // The probe the work files opened are read with; tests set one to fail the reader's
    // callbacks, the program never does.
    void SetWorkFileProbe(WorkFileCallbackProbe probe) { workFileProbe_ = probe; }

  private:
    // Saves through the save dialog; false when the user cancelled it. A failed write
    // throws, which ends the command that saves.
    bool SaveTable();
    // Asks for a file with the open dialog's filter and last name, has `load` build a new
    // table from it and replaces the table only when loading succeeded (`load` gives no
    // table when the user cancelled on the way).
    void LoadFromChosenFile(const QString& filter, QString& lastName,
                            const std::function<std::optional<TTable>(const QString& path)>& load);
    // The tables the open command and the comma-text import read from a file.
    TTable WorkFileTable(const QString& path) const;
    TTable CommaTextTable(const QString& path) const;

    TDocument& document_;
    TTableView& view_;
    TCsvOutputEncoding csvExportEncoding_ = TCsvOutputEncoding::Utf8;
    WorkFileCallbackProbe workFileProbe_ = nullptr;
};
