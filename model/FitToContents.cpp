#include "model/FitToContents.h"

#include <algorithm>

#include "model/Limits.h"
#include "platform/CellTextDraw.h"
#include "platform/LineBreaks.h"

namespace {

constexpr qsizetype kMaxKeptWidths = 100000;

// Space beside the text: the pages draw it 3 pixels in from the cell's left edge (the grid
// 2), both 2 pixels down; the same is left free on the far side.
constexpr int kLeftMargin = 3;
constexpr int kRightMargin = 2;
constexpr int kTopMargin = 2;
constexpr int kBottomMargin = 2;

}  // namespace

int TFitMeasure::TextWidth(const TCellInfo& cell) {
    const CellTextFont& font = fonts_.Of(cell);
    QHash<QString, int>& widths = widths_[&font];
    const auto kept = widths.constFind(cell.Text);
    if (kept != widths.cend()) return *kept;
    int widest = 0;
    for (const QString& line : DrawnLines(cell.Text, cell.WFormat))
        widest = std::max(widest, font.metrics.horizontalAdvance(line));
    // Texts that come again (a column of a few kinds of value) are laid out once; a column
    // of all different texts does not fill the memory with them.
    if (widths.size() < kMaxKeptWidths) widths.insert(cell.Text, widest);
    return widest;
}

int TFitMeasure::TextHeight(const TCellInfo& cell) {
    // Only the number of lines counts here, never their letters.
    qsizetype lines = 1;
    const QStringView text(cell.Text);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype lineBreak = LineBreakAt(text, i);
        lines += lineBreak > 0;
        i += std::max<qsizetype>(lineBreak, 1);
    }
    return static_cast<int>(
        std::min<qsizetype>(lines * fonts_.Of(cell).lineHeight, Limits::kMaxCellSize));
}

int TFitMeasure::ColumnWidth(const TTable& table, int col) {
    const std::vector<TCellInfo>& column = table.CellInfo[col];
    int widest = -1;
    for (int row = table.Grid.FixedRows(); row < table.Grid.RowCount(); ++row) {
        const TCellInfo& cell = column[static_cast<size_t>(row)];
        if (!cell.Text.isEmpty()) widest = std::max(widest, TextWidth(cell));
    }
    if (widest < 0) return table.Grid.DefaultColWidth();
    return std::min(kLeftMargin + widest + kRightMargin, Limits::kMaxCellSize);
}

int TFitMeasure::RowHeight(const TTable& table, int row) {
    int tallest = -1;
    for (int col = table.Grid.FixedCols(); col < table.Grid.ColCount(); ++col) {
        const TCellInfo& cell = table.CellInfo[col][row];
        if (!cell.Text.isEmpty()) tallest = std::max(tallest, TextHeight(cell));
    }
    if (tallest < 0) return table.Grid.DefaultRowHeight();
    return std::min(kTopMargin + tallest + kBottomMargin, Limits::kMaxCellSize);
}
