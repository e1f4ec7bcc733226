// Inserting and deleting whole rows and columns of a table, and putting them back. Cells
// live column by column, so a row moves within every column and a column moves whole.
#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <utility>

#include "model/Limits.h"
#include "model/Table.h"
#include "platform/Errors.h"

namespace {

// The header row's records (row 0 of every column), which stay by position when columns
// are inserted or deleted.
std::vector<TCellInfo> HeaderRow(const TTable& table) {
    std::vector<TCellInfo> header;
    header.reserve(static_cast<size_t>(table.CellInfo.ColCount()));
    for (int col = 0; col < table.CellInfo.ColCount(); ++col)
        header.push_back(table.CellInfo[col][0]);
    return header;
}

// Gives the columns from 0 on the header records `header` in order, and those past it the
// default cell.
void SetHeaderRow(TTable& table, std::vector<TCellInfo>&& header) {
    const TCellInfo def = DefaultCell();
    // Goes by the columns CellInfo has now, so it must run after they were taken out or put in,
    // whether or not the grid has followed yet.
    for (int col = 0; col < table.CellInfo.ColCount(); ++col)
        table.CellInfo[col][0] = static_cast<size_t>(col) < header.size()
                                     ? std::move(header[static_cast<size_t>(col)])
                                     : def;
}

void CheckSpan(int first, int count, int total) {
    if (first < 0 || count < 1 || first + count > total) ThrowGridIndexOutOfRange();
}

}  // namespace

// Data columns close up over the gap, while the header column is cut at its end. Deleting rows 2
// and 3 of 5 moves data row 4 up to 2; the header cells of rows 0 to 2 stay and those of rows 3
// and 4 go into LastHeaders.
TTable::TRemovedLines TTable::DeleteRows(int first, int count) {
    const int rows = Grid.RowCount();
    if (!CanDeleteRow()) throw TabulonError(QCoreApplication::translate("TTable", "行を削除出来ません"));
    CheckSpan(first, count, rows);
    // Row 0 is the header, so 2 rows must remain: of 5 rows, 3 can go but not 4.
    if (rows - count < 2) throw TabulonError(QCoreApplication::translate("TTable", "すべての行の削除は出来ません"));
    // Everything kept is set aside before anything moves: the table stays whole when
    // memory runs out.
    TRemovedLines removed;
    removed.Index = first;
    removed.Count = count;
    removed.Cells.resize(static_cast<size_t>(Grid.ColCount() - 1));
    // With the room reserved here, the back_inserter below does not have to allocate halfway
    // through the columns.
    for (auto& cells : removed.Cells) cells.reserve(static_cast<size_t>(count));
    const auto lastBegin = CellInfo[0].begin() + (rows - count);
    removed.LastHeaders.assign(lastBegin, CellInfo[0].end());
    const auto sizesBegin = Grid.RowHeights().begin() + first;
    removed.Sizes.assign(sizesBegin, sizesBegin + count);
    for (int c = 1; c < Grid.ColCount(); ++c) {
        std::vector<TCellInfo>& column = CellInfo[c];
        const auto from = column.begin() + first;
        std::vector<TCellInfo>& cells = removed.Cells[static_cast<size_t>(c) - 1];
        std::move(from, from + count, std::back_inserter(cells));
        column.erase(from, from + count);
    }
    CellInfo[0].resize(static_cast<size_t>(rows - count));
    Grid.RemoveRows(first, count);
    MarkChanged();
    return removed;
}

TTable::TRemovedLines TTable::DeleteColumns(int first, int count) {
    const int cols = Grid.ColCount();
    if (!CanDeleteColumn()) throw TabulonError(QCoreApplication::translate("TTable", "列を削除出来ません"));
    CheckSpan(first, count, cols);
    if (cols - count < 2) throw TabulonError(QCoreApplication::translate("TTable", "すべての列の削除は出来ません"));
    TRemovedLines removed;
    removed.Index = first;
    removed.Count = count;
    // Copied before TakeColumns removes whole columns, header cells included. Deleting columns 1
    // and 2 of 5 leaves old columns 0, 3 and 4, which get the header cells of positions 0, 1 and
    // 2; those of 3 and 4 are kept in LastHeaders.
    std::vector<TCellInfo> header = HeaderRow(*this);
    removed.LastHeaders.assign(header.begin() + (cols - count), header.end());
    const auto sizesBegin = Grid.ColWidths().begin() + first;
    removed.Sizes.assign(sizesBegin, sizesBegin + count);
    header.resize(static_cast<size_t>(cols - count));
    removed.Cells = CellInfo.TakeColumns(first, count);
    SetHeaderRow(*this, std::move(header));
    Grid.RemoveCols(first, count);
    MarkChanged();
    return removed;
}

void TTable::RestoreRows(const TRemovedLines& lines) {
    const int rows = Grid.RowCount();
    // An Index equal to the row count is valid, for the deleted rows may have been the last ones.
    if (lines.Index < 0 || lines.Index > rows || lines.Count < 1 ||
        lines.Cells.size() != static_cast<size_t>(Grid.ColCount() - 1) ||
        lines.LastHeaders.size() != static_cast<size_t>(lines.Count) ||
        lines.Sizes.size() != static_cast<size_t>(lines.Count))
        ThrowGridIndexOutOfRange();
    for (int c = 1; c < Grid.ColCount(); ++c) {
        std::vector<TCellInfo>& column = CellInfo[c];
        const std::vector<TCellInfo>& cells = lines.Cells[static_cast<size_t>(c) - 1];
        column.insert(column.begin() + lines.Index, cells.begin(), cells.end());
    }
    // DeleteRows cut the header column at its end, so its cells return there and not at Index.
    CellInfo[0].insert(CellInfo[0].end(), lines.LastHeaders.begin(), lines.LastHeaders.end());
    Grid.InsertRows(lines.Index, lines.Count);
    for (int i = 0; i < lines.Count; ++i)
        Grid.SetRowHeight(lines.Index + i, lines.Sizes[static_cast<size_t>(i)]);
    MarkChanged();
}

void TTable::RestoreColumns(const TRemovedLines& lines) {
    const int cols = Grid.ColCount();
    if (lines.Index < 0 || lines.Index > cols || lines.Count < 1 ||
        lines.Cells.size() != static_cast<size_t>(lines.Count) ||
        lines.LastHeaders.size() != static_cast<size_t>(lines.Count) ||
        lines.Sizes.size() != static_cast<size_t>(lines.Count))
        ThrowGridIndexOutOfRange();
    std::vector<TCellInfo> header = HeaderRow(*this);
    // The list now covers every column again, so SetHeaderRow replaces the old header cells inside
    // the returning columns and needs no default cell.
    header.insert(header.end(), lines.LastHeaders.begin(), lines.LastHeaders.end());
    CellInfo.PutColumns(lines.Index, lines.Cells);
    SetHeaderRow(*this, std::move(header));
    Grid.InsertCols(lines.Index, lines.Count);
    for (int i = 0; i < lines.Count; ++i)
        Grid.SetColWidth(lines.Index + i, lines.Sizes[static_cast<size_t>(i)]);
    MarkChanged();
}

void TTable::InsertRows(int at, int count, const QString& refusal) {
    const int rows = Grid.RowCount();
    // With the total raised by count, this comes down to 0 <= at <= rows and count >= 1, so
    // inserting after the last row is allowed.
    CheckSpan(at, count, rows + count);
    Limits::CheckAppend(refusal, Grid.ColCount(), std::int64_t{rows} + count);
    const TCellInfo def = DefaultCell();
    // Each column grows as a whole or not at all; a column that cannot leaves the ones
    // grown before it as they were.
    Grid.InsertRows(at, count);
    // In the loop this is the column being worked on, and those from 1 up to it are done. A
    // failure at column 3 takes the new rows out of columns 1 and 2; one in the header column,
    // with the value still 0, out of none.
    int grown = 0;
    try {
        CellInfo[0].resize(static_cast<size_t>(rows + count), def);
        for (grown = 1; grown < Grid.ColCount(); ++grown) {
            std::vector<TCellInfo>& column = CellInfo[grown];
            column.insert(column.begin() + at, static_cast<size_t>(count), def);
        }
    } catch (...) {
        for (int c = 1; c < grown; ++c)
            CellInfo[c].erase(CellInfo[c].begin() + at, CellInfo[c].begin() + at + count);
        CellInfo[0].resize(static_cast<size_t>(rows));
        Grid.RemoveRows(at, count);
        throw;
    }
    MarkChanged();
}

void TTable::InsertColumns(int at, int count, const QString& refusal) {
    const int cols = Grid.ColCount();
    CheckSpan(at, count, cols + count);
    Limits::CheckAppend(refusal, std::int64_t{cols} + count, Grid.RowCount());
    std::vector<TCellInfo> header = HeaderRow(*this);
    // Built before the grid changes, so running out of memory here leaves the table untouched.
    std::vector<std::vector<TCellInfo>> added(
        static_cast<size_t>(count),
        std::vector<TCellInfo>(static_cast<size_t>(Grid.RowCount()), DefaultCell()));
    Grid.InsertCols(at, count);
    try {
        CellInfo.PutColumns(at, std::move(added));
    } catch (...) {
        Grid.RemoveCols(at, count);
        throw;
    }
    // The list still has the old length, so the last columns get default header cells. Inserting
    // one column at 1 of 3 gives the new column the header cell of position 1, old column 1 that
    // of position 2, and old column 2, now at 3, the default.
    SetHeaderRow(*this, std::move(header));
    MarkChanged();
}

// Unlike DeleteRows this keeps nothing and checks no minimum of data rows, since it only takes
// back what InsertRows added.
void TTable::RemoveInsertedRows(int at, int count) {
    const int rows = Grid.RowCount();
    CheckSpan(at, count, rows);
    for (int c = 1; c < Grid.ColCount(); ++c)
        CellInfo[c].erase(CellInfo[c].begin() + at, CellInfo[c].begin() + at + count);
    CellInfo[0].resize(static_cast<size_t>(rows - count));
    Grid.RemoveRows(at, count);
    MarkChanged();
}

void TTable::RemoveInsertedColumns(int at, int count) {
    const int cols = Grid.ColCount();
    CheckSpan(at, count, cols);
    std::vector<TCellInfo> header = HeaderRow(*this);
    // InsertColumns left its default header cells at the end, so cutting the list there keeps the
    // earlier ones in position.
    header.resize(static_cast<size_t>(cols - count));
    CellInfo.TakeColumns(at, count);
    SetHeaderRow(*this, std::move(header));
    Grid.RemoveCols(at, count);
    MarkChanged();
}
