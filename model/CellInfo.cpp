#include "model/CellInfo.h"

#include <algorithm>
#include <iterator>

QFont CellFont(const TCellInfo& cell) {
    QFont font = TextFont(cell.FontName, cell.FontSize);
    font.setBold(cell.Bold);
    font.setItalic(cell.Italic);
    font.setUnderline(cell.Underline);
    return font;
}

TCellInfo DefaultCell() {
    TCellInfo cell;
    cell.Text = QString();
    cell.FontSize = 9;
    cell.FontName = DefaultFontName();
    cell.FontColor = 0;
    cell.BackColor = 0xFFFFFF;
    cell.WFormat = 0;
    cell.Bold = false;
    cell.Italic = false;
    cell.Underline = false;
    return cell;
}

void TCellInfoArray::Resize(int cols, int rows) {
    const size_t newCols = static_cast<size_t>(cols);
    const size_t newRows = static_cast<size_t>(rows);
    const size_t oldCols = columns_.size();
    const size_t oldRows = oldCols ? columns_[0].size() : 0;
    const size_t kept = std::min(oldCols, newCols);
    // What may run out of memory comes first, while the cells are as they were: room for
    // the new columns, the new columns themselves, then the old ones made longer, which a
    // failure makes short again. Dropping columns and rows cannot fail.
    columns_.reserve(newCols);
    // A column that needs new memory gets room for an eighth more rows: inserting rows into
    // a large table then moves its cells within their memory instead of copying them all
    // into new memory, page by page.
    const size_t room = newRows + newRows / 8;
    std::vector<std::vector<TCellInfo>> added(newCols > oldCols ? newCols - oldCols : 0);
    for (auto& column : added) {
        column.reserve(room);
        column.resize(newRows);
    }
    size_t grown = 0;
    try {
        for (; grown < kept; ++grown) {
            if (columns_[grown].capacity() < newRows) columns_[grown].reserve(room);
            columns_[grown].resize(newRows);
        }
    } catch (...) {
        for (size_t i = 0; i < grown; ++i) columns_[i].resize(oldRows);
        throw;
    }
    columns_.resize(kept);
    for (auto& column : added) columns_.push_back(std::move(column));
}

std::vector<std::vector<TCellInfo>> TCellInfoArray::TakeColumns(int first, int count) {
    const auto from = columns_.begin() + first;
    std::vector<std::vector<TCellInfo>> taken;
    taken.reserve(static_cast<size_t>(count));  // may fail while nothing has moved
    std::move(from, from + count, std::back_inserter(taken));
    columns_.erase(from, from + count);
    return taken;
}

void TCellInfoArray::PutColumns(int at, std::vector<std::vector<TCellInfo>> columns) {
    // The columns move without fail; only the room for them may run out, before any move.
    columns_.insert(columns_.begin() + at, std::make_move_iterator(columns.begin()),
                    std::make_move_iterator(columns.end()));
}

void TCellInfoArray::ResetToDefault() {
    const TCellInfo def = DefaultCell();
    for (auto& column : columns_)
        for (auto& cell : column) cell = def;
}
