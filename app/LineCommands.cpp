#include "app/LineCommands.h"

#include <QPoint>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/BackgroundJob.h"
#include "app/Document.h"
#include "app/LineSteps.h"
#include "app/TableView.h"
#include "dialogs/Dialogs.h"
#include "model/BuiltLines.h"
#include "model/FitToContents.h"
#include "model/Limits.h"
#include "platform/Errors.h"
#include "platform/Parallel.h"

void TLineCommands::AddRow() {
    view_.StopEditing();
    const int cols = document_.Table().Grid.ColCount(),
              rows = document_.Table().Grid.RowCount() + 1;
    document_.ChangeCounts(tr("行の追加"), cols, rows, [&](TEditStep& step, TTable& table) {
        step.GrowTo(table, cols, rows, tr("行を追加出来ません"));
    });
}

void TLineCommands::AddColumn() {
    view_.StopEditing();
    const int cols = document_.Table().Grid.ColCount() + 1,
              rows = document_.Table().Grid.RowCount();
    document_.ChangeCounts(tr("列の追加"), cols, rows, [&](TEditStep& step, TTable& table) {
        step.GrowTo(table, cols, rows, tr("列を追加出来ません"));
    });
}

// Deleting takes every row the selection spans; one row is asked about as ever, several by
// their number. A table keeps at least one data row.
void TLineCommands::DeleteRows() {
    RefuseWhileBusy(jobs_, document_);
    view_.StopEditing();
    const TTable& table = document_.Table();
    if (!table.CanDeleteRow()) {
        view_.Dialogs().Warning(tr("行を削除出来ません"));
        return;
    }
    const TCellRange sel = view_.Selection();
    const int count = sel.Bottom - sel.Top + 1;
    if (table.Grid.RowCount() - count < 2) {
        view_.Dialogs().Warning(tr("すべての行の削除は出来ません"));
        return;
    }
    if (!view_.Dialogs().Confirm(count == 1 ? tr("選択された行を削除してもよろしいですか?")
                                            : tr("選択した %1 行を削除しますか？").arg(count)))
        return;
    if (!ChangeLines(tr("行の削除"), {tr("削除中"), tr("セル")},
                     {TLinesPlan::TKind::DeleteRows, sel.Top, count, {}, nullptr}))
        return;
    // One row deleted keeps the current cell's row; several put it on their first row.
    if (count > 1) {
        const QPoint current = view_.CurrentCell();
        view_.MoveTo(current.x(), std::min(sel.Top, table.Grid.RowCount() - 1));
    }
    view_.ShowCurrentCellText();
}

void TLineCommands::DeleteColumns() {
    view_.StopEditing();
    const TTable& table = document_.Table();
    if (!table.CanDeleteColumn()) {
        view_.Dialogs().Warning(tr("列を削除出来ません"));
        return;
    }
    const TCellRange sel = view_.Selection();
    const int count = sel.Right - sel.Left + 1;
    if (table.Grid.ColCount() - count < 2) {
        view_.Dialogs().Warning(tr("すべての列の削除は出来ません"));
        return;
    }
    if (!view_.Dialogs().Confirm(count == 1 ? tr("選択された列を削除してもよろしいですか?")
                                            : tr("選択した %1 列を削除しますか？").arg(count)))
        return;
    document_.ChangeCounts(
        tr("列の削除"), table.Grid.ColCount() - count, table.Grid.RowCount(),
        [&](TEditStep& step, TTable& changed) { step.DeleteColumns(changed, sel.Left, count); });
    if (count > 1) {
        const QPoint current = view_.CurrentCell();
        view_.MoveTo(std::min(sel.Left, table.Grid.ColCount() - 1), current.y());
    }
    view_.ShowCurrentCellText();
}

// Inserting puts as many rows as the selection spans before it; the selection then lies on
// the new rows, as it lay before.
void TLineCommands::InsertRows() {
    RefuseWhileBusy(jobs_, document_);
    view_.StopEditing();
    const TCellRange sel = view_.Selection();
    const bool wholeCols = view_.WholeColumnsSelected(), wholeRows = view_.WholeRowsSelected();
    const int count = sel.Bottom - sel.Top + 1;
    if (!ChangeLines(
            tr("行の挿入"), {tr("挿入中"), tr("セル")},
            {TLinesPlan::TKind::InsertRows, sel.Top, count, tr("行を挿入出来ません"), nullptr}))
        return;
    view_.SelectAgain(sel, wholeCols, wholeRows);
}

void TLineCommands::InsertColumns() {
    RefuseWhileBusy(jobs_, document_);
    view_.StopEditing();
    const TCellRange sel = view_.Selection();
    const bool wholeCols = view_.WholeColumnsSelected(), wholeRows = view_.WholeRowsSelected();
    const int count = sel.Right - sel.Left + 1;
    if (!ChangeLines(
            tr("列の挿入"), {tr("挿入中"), tr("セル")},
            {TLinesPlan::TKind::InsertColumns, sel.Left, count, tr("列を挿入出来ません"), nullptr}))
        return;
    view_.SelectAgain(sel, wholeCols, wholeRows);
}

// A small change is made in place at once. A large one's new cells are built on a worker
// from the table, held still meanwhile, and moved in as one step; what the table had in their
// place is dropped on the worker afterwards, as it may be a million cells. False when the
// user stopped it: nothing changed.
bool TLineCommands::ChangeLines(const QString& label, const TBackgroundJob::TCaption& caption,
                                const TLinesPlan& plan) {
    const bool inPlace = MadeInPlace(jobs_, document_.Table(), plan);
    std::optional<TBuiltLines> built;
    if (!inPlace && !(built = BuildHeld(jobs_, document_, caption, plan))) return false;
    const TTable& table = document_.Table();
    const int cols =
        table.Grid.ColCount() + (plan.Kind == TLinesPlan::TKind::InsertColumns ? plan.Count : 0);
    const int rows =
        table.Grid.RowCount() + (plan.Kind == TLinesPlan::TKind::InsertRows   ? plan.Count
                                 : plan.Kind == TLinesPlan::TKind::DeleteRows ? -plan.Count
                                                                              : 0);
    document_.ChangeCounts(label, cols, rows, [&](TEditStep& step, TTable& changed) {
        if (built) {
            step.PutLines(changed, *built);
            return;
        }
        switch (plan.Kind) {
            case TLinesPlan::TKind::InsertRows:
                step.InsertRows(changed, plan.At, plan.Count, plan.Refusal);
                break;
            case TLinesPlan::TKind::DeleteRows:
                step.DeleteRows(changed, plan.At, plan.Count);
                break;
            case TLinesPlan::TKind::InsertColumns:
                step.InsertColumns(changed, plan.At, plan.Count, plan.Refusal);
                break;
            case TLinesPlan::TKind::RestoreRows:
                ThrowGridIndexOutOfRange();  // only an undo puts rows back
        }
    });
    if (built) DropOnWorker(jobs_, std::move(*built));
    return true;
}

void TLineCommands::SetAllColumnWidths(int width) {
    document_.Change(tr("列幅の一括変更"), [width](TEditStep& step, TTable& table) {
        step.SetDataColWidths(table, width);
    });
    view_.ShapeChanged();
}

void TLineCommands::SetAllRowHeights(int height) {
    document_.Change(tr("行の高さの一括変更"), [height](TEditStep& step, TTable& table) {
        step.SetDataRowHeights(table, height);
    });
    view_.ShapeChanged();
}

// Every move of one drag sets the size again; the whole drag is one step.
void TLineCommands::SizeColumn(int col, int width) {
    document_.Change(
        tr("列幅の変更"),
        [col, width](TEditStep& step, TTable& table) {
            step.SetColWidth(table, col, std::min(width, Limits::kMaxCellSize));
        },
        QStringLiteral("drag %1").arg(view_.SizeDragNumber()));
    view_.ShapeChanged();
}

void TLineCommands::SizeRow(int row, int height) {
    document_.Change(
        tr("行の高さの変更"),
        [row, height](TEditStep& step, TTable& table) {
            step.SetRowHeight(table, row, std::min(height, Limits::kMaxCellSize));
        },
        QStringLiteral("drag %1").arg(view_.SizeDragNumber()));
    view_.ShapeChanged();
}

namespace {

// The lines to fit for a double click on line `index`: the span of the selection when it
// holds that line, else that line alone. Header lines have no contents of their own.
std::pair<int, int> LinesToFit(int index, int fixed, int first, int last) {
    // An empty range, first above last, tells the callers that there is nothing to fit.
    if (index < fixed) return {1, 0};
    // With columns 2 to 5 selected, a double click on 3 gives 2 to 5, while one on 7 gives 7 to 7.
    if (index >= first && index <= last) return {first, last};
    return {index, index};
}

}  // namespace

// The sizes that fit lines `first` … `last` to their texts, measured on a worker while the
// table is held; nothing when the user stopped it. `measureLine` gives one line's size.
// With `piece` above one, the lines are measured that many at a time on every core, each
// piece with fonts of its own and told to the progress once done; otherwise one after
// another with the fonts and texts measured kept over all of them.
std::optional<std::vector<int>> TLineCommands::FittedSizes(
    int first, int last, const QString& unit,
    int (TFitMeasure::*measureLine)(const TTable& table, int line), int piece) {
    std::vector<int> sizes(static_cast<size_t>(last - first + 1));
    const auto total = std::ssize(sizes);
    const bool done =
        RunHeld(jobs_, document_, {tr("自動調整中"), unit}, [&](const TProgress& progress) {
            const TTable& table = document_.Table();
            if (piece <= 1 || total <= piece) {
                TFitMeasure measure;
                for (int line = first; line <= last; ++line) {
                    ReportProgress(progress, line - first, total);
                    sizes[static_cast<size_t>(line - first)] = (measure.*measureLine)(table, line);
                }
                return;
            }
            std::atomic<std::int64_t> measured{0};
            const auto pieces = static_cast<std::size_t>((total + piece - 1) / piece);
            RunInParallel(pieces, [&](std::size_t p) {
                TFitMeasure measure;
                const std::int64_t from = static_cast<std::int64_t>(p) * piece;
                const std::int64_t to = std::min<std::int64_t>(total, from + piece);
                for (std::int64_t i = from; i < to; ++i)
                    sizes[static_cast<size_t>(i)] =
                        (measure.*measureLine)(table, first + static_cast<int>(i));
                ReportProgress(progress, measured += to - from, total);
            });
        });
    if (!done) return std::nullopt;
    return sizes;
}

void TLineCommands::FitColumns(int col) {
    RefuseWhileBusy(jobs_, document_);
    view_.StoreEditorText();  // typed text counts as the cell's
    const TCellRange sel = view_.Selection();
    const auto [first, last] =
        LinesToFit(col, document_.Table().Grid.FixedCols(), sel.Left, sel.Right);
    if (first > last) return;
    // Columns share what was measured: a text that comes again in another column is
    // measured once.
    std::optional<std::vector<int>> widths =
        FittedSizes(first, last, tr("列"), &TFitMeasure::ColumnWidth, 1);
    if (!widths) return;
    document_.Change(tr("列幅の自動調整"), [&](TEditStep& step, TTable& table) {
        step.SetColWidths(table, first, std::move(*widths));
    });
    view_.ShapeChanged();
}

void TLineCommands::FitRows(int row) {
    RefuseWhileBusy(jobs_, document_);
    view_.StoreEditorText();
    const TCellRange sel = view_.Selection();
    const auto [first, last] =
        LinesToFit(row, document_.Table().Grid.FixedRows(), sel.Top, sel.Bottom);
    if (first > last) return;
    // A row's height only counts lines: rows are measured on every core, in pieces of a few
    // thousand cells.
    const int piece = std::max(1, 4096 / std::max(1, document_.Table().Grid.ColCount()));
    std::optional<std::vector<int>> heights =
        FittedSizes(first, last, tr("行"), &TFitMeasure::RowHeight, piece);
    if (!heights) return;
    document_.Change(tr("行の高さの自動調整"), [&](TEditStep& step, TTable& table) {
        step.SetRowHeights(table, first, std::move(*heights));
    });
    view_.ShapeChanged();
}
