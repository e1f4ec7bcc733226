// The commands on rows and columns: appending, inserting and deleting them, their sizes set
// one by one, all at once or fitted to their texts. The table does the work and keeps its
// cells matching its shape; each command is one step that can be undone.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>
#include <vector>

#include "app/BackgroundJob.h"
#include "model/BuiltLines.h"

class TDocument;
class TFitMeasure;
class TTableView;
struct TTable;

class TLineCommands {
    Q_DECLARE_TR_FUNCTIONS(TLineCommands)

  public:
    // Texts are measured for a fit, and the cells of many inserted rows and columns and of
    // many deleted rows built, on a worker (see TBackgroundJob); each is then one step.
    TLineCommands(TDocument& document, TTableView& view, TBackgroundJob& jobs)
        : document_(document), view_(view), jobs_(jobs) {}

    void AddRow();
    void AddColumn();
    // Deleting takes every row (column) the selection spans; a table keeps at least one
    // data row (column).
    void DeleteRows();
    void DeleteColumns();
    // As many rows (columns) as the selection spans, inserted before it.
    void InsertRows();
    void InsertColumns();
    // Every data column's width (row's height).
    void SetAllColumnWidths(int width);
    void SetAllRowHeights(int height);
    // A column's width or a row's height as dragging its header line sets it, within the
    // largest size a table may have; the moves of one drag are one step.
    void SizeColumn(int col, int width);
    void SizeRow(int row, int height);
    // A column's width (a row's height) fitted to its texts, as a double click on its header
    // line asks; when the selection spans that column (row), all the columns (rows) it spans.
    void FitColumns(int col);
    void FitRows(int row);

  private:
    bool ChangeLines(const QString& label, const TBackgroundJob::TCaption& caption,
                     const TLinesPlan& plan);
    std::optional<std::vector<int>> FittedSizes(int first, int last, const QString& unit,
                                                int (TFitMeasure::*measureLine)(const TTable&, int),
                                                int piece);

    TDocument& document_;
    TTableView& view_;
    TBackgroundJob& jobs_;
};
