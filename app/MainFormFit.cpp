// Fitting columns and rows to their contents: a double click on a header line.
#include <algorithm>

#include "app/MainForm.h"
#include "model/FitToContents.h"

namespace {

// The lines to fit for a double click on line `index`: the span of the selection when it
// holds that line, else that line alone. Header lines have no contents of their own.
std::pair<int, int> LinesToFit(int index, int fixed, int first, int last) {
    if (index < fixed) return {1, 0};
    if (index >= first && index <= last) return {first, last};
    return {index, index};
}

}  // namespace

void TMainForm::FitColumns(int col) {
    StoreEditorText();  // typed text counts as the cell's
    const TCellRange sel = grid_->Selection();
    const auto [first, last] =
        LinesToFit(col, CurrentTable().Grid.FixedCols(), sel.Left, sel.Right);
    if (first > last) return;
    TFitMeasure measure;
    document_.Change(QStringLiteral("列幅の自動調整"), [&](TEditStep& step, TTable& table) {
        for (int c = first; c <= last; ++c)
            step.SetColWidth(table, c, measure.ColumnWidth(table, c));
    });
    grid_->ShapeChanged();
}

void TMainForm::FitRows(int row) {
    StoreEditorText();
    const TCellRange sel = grid_->Selection();
    const auto [first, last] =
        LinesToFit(row, CurrentTable().Grid.FixedRows(), sel.Top, sel.Bottom);
    if (first > last) return;
    TFitMeasure measure;
    document_.Change(QStringLiteral("行の高さの自動調整"), [&](TEditStep& step, TTable& table) {
        for (int r = first; r <= last; ++r)
            step.SetRowHeight(table, r, measure.RowHeight(table, r));
    });
    grid_->ShapeChanged();
}
