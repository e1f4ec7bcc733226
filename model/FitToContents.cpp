#include "model/FitToContents.h"

#include <algorithm>

#include "model/Limits.h"
#include "platform/CellTextDraw.h"

namespace {

constexpr qsizetype kMaxKeptWidths = 100000;

}  // namespace

struct TFitMeasure::Font {
    explicit Font(const QFont& font) : text(font) {}
    CellTextFont text;
    QHash<QString, int> widths;  // of whole cell texts, by text
};

TFitMeasure::TFitMeasure() = default;
TFitMeasure::~TFitMeasure() = default;

TFitMeasure::Font& TFitMeasure::FontOf(const TCellInfo& cell) {
    auto same = [&cell](const Key& key) {
        return std::get<1>(key) == cell.FontSize && std::get<2>(key) == cell.Bold &&
               std::get<3>(key) == cell.Italic && std::get<4>(key) == cell.Underline &&
               std::get<0>(key) == cell.FontName;
    };
    if (last_ < fonts_.size() && same(fonts_[last_].first)) return *fonts_[last_].second;
    for (last_ = 0; last_ < fonts_.size(); ++last_)
        if (same(fonts_[last_].first)) return *fonts_[last_].second;
    fonts_.emplace_back(Key{cell.FontName, cell.FontSize, cell.Bold, cell.Italic, cell.Underline},
                        std::make_unique<Font>(CellFont(cell)));
    return *fonts_.back().second;
}

int TFitMeasure::TextWidth(const TCellInfo& cell) {
    Font& font = FontOf(cell);
    const auto kept = font.widths.constFind(cell.Text);
    if (kept != font.widths.cend()) return *kept;
    int widest = 0;
    for (const QString& line : DrawnLines(cell.Text, cell.WFormat))
        widest = std::max(widest, font.text.metrics.horizontalAdvance(line));
    ++measured_;
    // Texts that come again (a column of a few kinds of value) are laid out once; a column
    // of all different texts does not fill the memory with them.
    if (font.widths.size() < kMaxKeptWidths) font.widths.insert(cell.Text, widest);
    return widest;
}

int TFitMeasure::TextHeight(const TCellInfo& cell) {
    // Only the number of lines counts here, never their letters.
    qsizetype lines = 1;
    const QString& text = cell.Text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        if (text[i] == u'\r' || text[i] == u'\n') ++lines;
    }
    return static_cast<int>(
        std::min<qsizetype>(lines * FontOf(cell).text.lineHeight, Limits::kMaxCellSize));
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
