#include "model/CellInfo.h"

#include <algorithm>
#include <iterator>

#include "platform/LargePages.h"
#include "platform/Parallel.h"

namespace {

// Below this many records a loop over the cells is done before helper threads would start.
constexpr std::size_t kParallelCells = 1 << 16;

// Runs work(column) for each of `count` columns, each touching `records` records: on every
// core when that is many, else here.
void ForEachColumn(std::size_t count, std::size_t records,
                   const std::function<void(std::size_t)>& work) {
    if (count * records >= kParallelCells) {
        RunInParallel(count, work);
    } else {
        for (std::size_t i = 0; i < count; ++i) work(i);
    }
}

// Makes the column `rows` long, its new records all-zero. A column without room for them
// first moves to new memory with room for `room` records. When memory runs out the column
// stays as it was.
void Lengthen(std::vector<TCellInfo>& column, size_t room, size_t rows) {
    if (column.capacity() < rows) {
        std::vector<TCellInfo> larger;
        larger.reserve(room);
        AdviseLargePages(larger.data(), larger.capacity() * sizeof(TCellInfo));
        larger.insert(larger.end(), std::make_move_iterator(column.begin()),
                      std::make_move_iterator(column.end()));
        column.swap(larger);
    }
    column.resize(rows);
}

}  // namespace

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
    ForEachColumn(added.size(), newRows, [&](std::size_t i) { Lengthen(added[i], room, newRows); });
    try {
        // A column with room enough only makes its new records; one without moves them all.
        const bool moving = kept > 0 && columns_[0].capacity() < newRows;
        const size_t touched = moving ? newRows : newRows - std::min(oldRows, newRows);
        ForEachColumn(kept, touched, [&](std::size_t i) { Lengthen(columns_[i], room, newRows); });
    } catch (...) {
        for (size_t i = 0; i < kept; ++i) columns_[i].resize(oldRows);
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
    // Each column's cells share a font name of the column's own: threads counting references
    // to one shared name would wait on each other for every cell. The names are made first,
    // so that what may run out of memory comes before any cell changes.
    const TCellInfo def = DefaultCell();
    std::vector<TCellInfo> columnDefaults(columns_.size(), def);
    for (TCellInfo& cell : columnDefaults)
        cell.FontName = QString(def.FontName.constData(), def.FontName.size());
    ForEachColumn(columns_.size(), columns_.empty() ? 0 : columns_[0].size(), [&](std::size_t i) {
        for (auto& record : columns_[i]) record = columnDefaults[i];
    });
}
