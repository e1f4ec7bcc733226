#include "model/BuiltLines.h"

#include <QCoreApplication>
#include <algorithm>

#include "model/Limits.h"
#include "platform/Errors.h"

namespace {

void CheckSpan(int first, int count, int total) {
    if (first < 0 || count < 1 || first + count > total) ThrowGridIndexOutOfRange();
}

// Cells are reported in pieces of this many: often enough to stop within a few ms.
constexpr std::int64_t kReportEvery = 8192;

// Appends cells [from, to) of `source` to `target`, reporting as it goes.
void CopyCells(const std::vector<TCellInfo>& source, std::size_t from, std::size_t to,
               std::vector<TCellInfo>& target, const TProgress& progress, std::int64_t& done,
               std::int64_t total) {
    while (from < to) {
        const std::size_t end = std::min(to, from + static_cast<std::size_t>(kReportEvery));
        target.insert(target.end(), source.begin() + static_cast<std::ptrdiff_t>(from),
                      source.begin() + static_cast<std::ptrdiff_t>(end));
        done += static_cast<std::int64_t>(end - from);
        ReportProgress(progress, done, total);
        from = end;
    }
}

void AppendDefaults(std::size_t count, const TCellInfo& def, std::vector<TCellInfo>& target,
                    const TProgress& progress, std::int64_t& done, std::int64_t total) {
    while (count > 0) {
        const std::size_t piece = std::min(count, static_cast<std::size_t>(kReportEvery));
        target.insert(target.end(), piece, def);
        done += static_cast<std::int64_t>(piece);
        ReportProgress(progress, done, total);
        count -= piece;
    }
}

void BuildInsertedRows(const TTable& table, TBuiltLines& built, const TProgress& progress) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    CheckSpan(built.At, built.Count, rows + built.Count);
    Limits::CheckAppend(built.Refusal, cols, std::int64_t{rows} + built.Count);
    const TCellInfo def = DefaultCell();
    const auto at = static_cast<std::size_t>(built.At), count = static_cast<std::size_t>(built.Count);
    const auto newRows = static_cast<std::size_t>(rows) + count;
    const std::int64_t total = std::int64_t{cols} * static_cast<std::int64_t>(newRows);
    std::int64_t done = 0;
    built.Columns.resize(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        const std::vector<TCellInfo>& source = table.CellInfo[c];
        std::vector<TCellInfo>& column = built.Columns[static_cast<std::size_t>(c)];
        column.reserve(newRows);
        // The header column's records stay by position; the new last ones are defaults.
        const std::size_t before = c == 0 ? source.size() : at;
        CopyCells(source, 0, before, column, progress, done, total);
        AppendDefaults(count, def, column, progress, done, total);
        if (c != 0) CopyCells(source, at, source.size(), column, progress, done, total);
    }
}

void BuildDeletedRows(const TTable& table, TBuiltLines& built, const TProgress& progress) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    if (!table.CanDeleteRow())
        throw TabulonError(QCoreApplication::translate("TTable", "行を削除出来ません"));
    CheckSpan(built.At, built.Count, rows);
    if (rows - built.Count < 2)
        throw TabulonError(QCoreApplication::translate("TTable", "すべての行の削除は出来ません"));
    const auto first = static_cast<std::size_t>(built.At),
               count = static_cast<std::size_t>(built.Count),
               left = static_cast<std::size_t>(rows) - count;
    const std::int64_t total = std::int64_t{cols} * rows;
    std::int64_t done = 0;
    TTable::TRemovedLines& removed = built.Removed;
    removed.Index = built.At;
    removed.Count = built.Count;
    const std::vector<TCellInfo>& header = table.CellInfo[0];
    removed.LastHeaders.assign(header.begin() + static_cast<std::ptrdiff_t>(left), header.end());
    const auto sizesBegin = table.Grid.RowHeights().begin() + built.At;
    removed.Sizes.assign(sizesBegin, sizesBegin + built.Count);
    removed.Cells.resize(static_cast<std::size_t>(cols - 1));
    built.Columns.resize(static_cast<std::size_t>(cols));
    built.Columns[0].reserve(left);
    CopyCells(header, 0, left, built.Columns[0], progress, done, total);
    done += static_cast<std::int64_t>(count);
    for (int c = 1; c < cols; ++c) {
        const std::vector<TCellInfo>& source = table.CellInfo[c];
        std::vector<TCellInfo>& column = built.Columns[static_cast<std::size_t>(c)];
        std::vector<TCellInfo>& cells = removed.Cells[static_cast<std::size_t>(c) - 1];
        column.reserve(left);
        cells.reserve(count);
        CopyCells(source, 0, first, column, progress, done, total);
        CopyCells(source, first, first + count, cells, progress, done, total);
        CopyCells(source, first + count, source.size(), column, progress, done, total);
    }
}

void BuildInsertedColumns(const TTable& table, TBuiltLines& built, const TProgress& progress) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    CheckSpan(built.At, built.Count, cols + built.Count);
    Limits::CheckAppend(built.Refusal, std::int64_t{cols} + built.Count, rows);
    const TCellInfo def = DefaultCell();
    const std::int64_t total = std::int64_t{built.Count} * rows;
    std::int64_t done = 0;
    built.Columns.resize(static_cast<std::size_t>(built.Count));
    for (std::vector<TCellInfo>& column : built.Columns) {
        column.reserve(static_cast<std::size_t>(rows));
        AppendDefaults(static_cast<std::size_t>(rows), def, column, progress, done, total);
    }
}

}  // namespace

TBuiltLines BuildLines(const TTable& table, TBuiltLines::TKind kind, int at, int count,
                       const QString& refusal, const TProgress& progress) {
    TBuiltLines built;
    built.Kind = kind;
    built.At = at;
    built.Count = count;
    built.Refusal = refusal;
    built.Identity = table.Identity();
    built.Revision = table.Revision();
    switch (kind) {
        case TBuiltLines::TKind::InsertRows:
            BuildInsertedRows(table, built, progress);
            break;
        case TBuiltLines::TKind::DeleteRows:
            BuildDeletedRows(table, built, progress);
            break;
        case TBuiltLines::TKind::InsertColumns:
            BuildInsertedColumns(table, built, progress);
            break;
    }
    return built;
}

void PutBuiltLines(TTable& table, TBuiltLines& built) {
    if (table.Identity() != built.Identity || table.Revision() != built.Revision)
        ThrowGridIndexOutOfRange();
    const bool rows = built.Kind != TBuiltLines::TKind::InsertColumns;
    if (rows && built.Columns.size() != static_cast<std::size_t>(table.Grid.ColCount()))
        ThrowGridIndexOutOfRange();
    switch (built.Kind) {
        case TBuiltLines::TKind::InsertRows:
            table.Grid.InsertRows(built.At, built.Count);
            break;
        case TBuiltLines::TKind::DeleteRows:
            table.Grid.RemoveRows(built.At, built.Count);
            break;
        case TBuiltLines::TKind::InsertColumns: {
            // As the table's InsertColumns: the header row's records stay by position.
            const int cols = table.Grid.ColCount();
            std::vector<TCellInfo> header;
            header.reserve(static_cast<std::size_t>(cols));
            for (int c = 0; c < cols; ++c) header.push_back(table.CellInfo[c][0]);
            table.Grid.InsertCols(built.At, built.Count);
            try {
                table.CellInfo.PutColumns(built.At, std::move(built.Columns));
            } catch (...) {
                table.Grid.RemoveCols(built.At, built.Count);
                throw;
            }
            built.Columns.clear();
            const TCellInfo def = DefaultCell();
            for (int c = 0; c < table.CellInfo.ColCount(); ++c)
                table.CellInfo[c][0] =
                    c < cols ? std::move(header[static_cast<std::size_t>(c)]) : def;
            table.MarkChanged();
            return;
        }
    }
    for (int c = 0; c < table.Grid.ColCount(); ++c)
        std::swap(table.CellInfo[c], built.Columns[static_cast<std::size_t>(c)]);
    table.MarkChanged();
}
