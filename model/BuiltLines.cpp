#include "model/BuiltLines.h"

#include <QCoreApplication>
#include <QTypeInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "model/Limits.h"
#include "platform/Errors.h"
#include "platform/Parallel.h"

namespace {

// A cell moves bit for bit only when every member does: the strings are relocatable, the rest
// plain values. The mirror catches a member added to the cell and not here.
static_assert(QTypeInfo<QString>::isRelocatable);
static_assert(std::is_same_v<decltype(TCellInfo::Text), QString> &&
              std::is_same_v<decltype(TCellInfo::FontName), QString>);
static_assert(std::is_trivially_copyable_v<decltype(TCellInfo::FontSize)> &&
              std::is_trivially_copyable_v<decltype(TCellInfo::FontColor)> &&
              std::is_trivially_copyable_v<decltype(TCellInfo::BackColor)> &&
              std::is_trivially_copyable_v<decltype(TCellInfo::WFormat)> &&
              std::is_trivially_copyable_v<decltype(TCellInfo::Bold)> &&
              std::is_trivially_copyable_v<decltype(TCellInfo::Italic)> &&
              std::is_trivially_copyable_v<decltype(TCellInfo::Underline)>);
struct TCellMirror {
    QString text;
    std::int32_t fontSize;
    QString fontName;
    TColor fontColor, backColor;
    std::int32_t wFormat;
    bool bold, italic, underline;
};
static_assert(sizeof(TCellMirror) == sizeof(TCellInfo));

void CheckSpan(int first, int count, int total) {
    if (first < 0 || count < 1 || first + count > total) ThrowGridIndexOutOfRange();
}

// Cells are reported in pieces of this many: often enough to stop within a few ms.
constexpr std::size_t kReportEvery = 4096;
// Below this many cells the columns are built here, before helper threads would start.
constexpr std::int64_t kParallelCells = 1 << 16;

// The cells done so far, of every thread building columns.
class TCellCount {
  public:
    TCellCount(const TProgress& progress, std::int64_t total)
        : progress_(progress), total_(total) {}
    void Add(std::size_t cells) {
        const std::int64_t done =
            done_.fetch_add(static_cast<std::int64_t>(cells)) + static_cast<std::int64_t>(cells);
        ReportProgress(progress_, done, total_);
    }

  private:
    const TProgress& progress_;
    const std::int64_t total_;
    std::atomic<std::int64_t> done_{0};
};

// The cells one group of columns did, told to the count a piece at a time: threads telling
// every short column would wait on each other.
class TTally {
  public:
    explicit TTally(TCellCount& count) : count_(count) {}
    void Add(std::size_t cells) {
        pending_ += cells;
        if (pending_ >= kReportEvery) Flush();
    }
    void Flush() {
        if (pending_ == 0) return;
        const std::size_t cells = std::exchange(pending_, 0);
        count_.Add(cells);
    }

  private:
    TCellCount& count_;
    std::size_t pending_ = 0;
};

// Runs build(first, end) over columns [0, count), each `cells` long, in groups of a few
// thousand cells at least, on every core when that is many cells: a table of many short
// columns would otherwise start a piece of work for every few cells.
void ForEachColumnGroup(std::size_t count, std::size_t cells,
                        const std::function<void(std::size_t, std::size_t)>& build) {
    const std::size_t group =
        std::max<std::size_t>(1, kReportEvery / std::max<std::size_t>(cells, 1));
    const std::size_t groups = (count + group - 1) / group;
    const auto piece = [&](std::size_t g) { build(g * group, std::min(count, (g + 1) * group)); };
    if (static_cast<std::int64_t>(count * cells) >= kParallelCells) {
        RunInParallel(groups, piece);
    } else {
        for (std::size_t g = 0; g < groups; ++g) piece(g);
    }
}

// The default cell with a font name of its own: threads counting references to one shared
// name would wait on each other for every cell.
TCellInfo DefaultOfItsOwn(const TCellInfo& def) {
    TCellInfo cell = def;
    cell.FontName = QString(def.FontName.constData(), def.FontName.size());
    return cell;
}

void AppendDefaults(std::size_t cells, const TCellInfo& def, std::vector<TCellInfo>& target,
                    TTally& count) {
    while (cells > 0) {
        const std::size_t piece = std::min(cells, kReportEvery);
        target.insert(target.end(), piece, def);
        count.Add(piece);
        cells -= piece;
    }
}

// Empties cells [from, to) without destroying what they hold, which another record owns.
void Forget(std::vector<TCellInfo>& cells, std::size_t from, std::size_t to) noexcept {
    to = std::min(to, cells.size());
    if (from < to)
        std::memset(static_cast<void*>(cells.data() + from), 0, (to - from) * sizeof(TCellInfo));
}

void CheckRestored(const TTable& table, const TTable::TRemovedLines& lines) {
    if (lines.Index < 0 || lines.Index > table.Grid.RowCount() || lines.Count < 1 ||
        lines.Cells.size() != static_cast<size_t>(table.Grid.ColCount() - 1) ||
        lines.LastHeaders.size() != static_cast<size_t>(lines.Count) ||
        lines.Sizes.size() != static_cast<size_t>(lines.Count))
        ThrowGridIndexOutOfRange();
    for (const auto& cells : lines.Cells)
        if (cells.size() != static_cast<size_t>(lines.Count)) ThrowGridIndexOutOfRange();
}

// One stretch of a column to build: `count` cells from `at` on, bit copies of cells the table
// owns (borrowed), copies of their own, or default cells.
struct TStretch {
    enum class THow { Borrowed, Copied, Default };
    std::vector<TCellInfo>* column;
    std::size_t at;
    const TCellInfo* from;  // of borrowed and copied cells
    std::size_t count;
    THow how;
};

// Columns of this many cells and more are first written on every core: the system hands out
// fresh memory at the first write of each of its pages, and in a large build that, not the
// copying, takes most of the time.
constexpr std::size_t kTouchCells = std::size_t{1} << 15;

// Stretches of cell memory to be written over with zeros, cut in pieces of kTouchCells.
using TCellPieces = std::vector<std::pair<TCellInfo*, std::size_t>>;

void AddPieces(TCellPieces& pieces, TCellInfo* first, std::size_t cells) {
    for (std::size_t at = 0; at < cells; at += kTouchCells)
        pieces.emplace_back(first + at, std::min(kTouchCells, cells - at));
}

// Writes zeros over every piece, on every core.
void ZeroPieces(const TCellPieces& pieces) {
    RunInParallel(pieces.size(), [&pieces](std::size_t i) {
        std::memset(static_cast<void*>(pieces[i].first), 0, pieces[i].second * sizeof(TCellInfo));
    });
}

// Builds the columns `lengths` gives (each reserved to at least its length, and empty) from
// `stretches`, which cover them: first their room touched, then every column made as long as
// it is to be (of empty records, which own nothing), then the stretches written over them,
// on every core when that is many cells. Reports the cells of the stretches to `count`.
void FillStretches(const std::vector<std::pair<std::vector<TCellInfo>*, std::size_t>>& lengths,
                   const std::vector<TStretch>& stretches, TCellCount& count) {
    std::int64_t cells = 0;
    for (const TStretch& stretch : stretches) cells += static_cast<std::int64_t>(stretch.count);
    const bool parallel = cells >= kParallelCells;
    const auto run = [parallel](std::size_t items, const std::function<void(std::size_t)>& work) {
        if (parallel) {
            RunInParallel(items, work);
        } else {
            for (std::size_t i = 0; i < items; ++i) work(i);
        }
    };
    // The room is raw memory still: zeros written there touch its pages and nothing else.
    TCellPieces pages;
    for (const auto& [column, length] : lengths)
        if (parallel && length >= kTouchCells) AddPieces(pages, column->data(), length);
    ZeroPieces(pages);
    ForEachColumnGroup(lengths.size(), cells / std::max<std::int64_t>(1, std::ssize(lengths)),
                       [&](std::size_t first, std::size_t end) {
                           for (std::size_t i = first; i < end; ++i)
                               lengths[i].first->resize(lengths[i].second);
                       });
    // Pieces of a few thousand cells, short stretches together; the copies of one stretch
    // stay on one thread, as its cells share their font name's count.
    struct TPiece {
        std::size_t stretch, offset, count;
    };
    std::vector<TPiece> pieces;
    std::vector<std::size_t> groupStarts;  // of the groups of pieces, in order
    std::size_t inGroup = kReportEvery;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const TStretch& stretch = stretches[i];
        const std::size_t step =
            stretch.how == TStretch::THow::Copied ? stretch.count : kReportEvery;
        for (std::size_t offset = 0; offset < stretch.count; offset += step) {
            if (inGroup >= kReportEvery) {
                groupStarts.push_back(pieces.size());
                inGroup = 0;
            }
            const std::size_t n = std::min(step, stretch.count - offset);
            pieces.push_back({i, offset, n});
            inGroup += n;
        }
    }
    groupStarts.push_back(pieces.size());
    const TCellInfo def = DefaultCell();
    run(groupStarts.size() - 1, [&](std::size_t g) {
        const TCellInfo groupDefault = DefaultOfItsOwn(def);
        TTally tally(count);
        for (std::size_t p = groupStarts[g]; p < groupStarts[g + 1]; ++p) {
            const TStretch& stretch = stretches[pieces[p].stretch];
            TCellInfo* target = stretch.column->data() + stretch.at + pieces[p].offset;
            const std::size_t n = pieces[p].count;
            switch (stretch.how) {
                case TStretch::THow::Borrowed:
                    std::memcpy(static_cast<void*>(target), stretch.from + pieces[p].offset,
                                n * sizeof(TCellInfo));
                    tally.Add(n);
                    break;
                case TStretch::THow::Default:
                    std::fill(target, target + n, groupDefault);
                    tally.Add(n);
                    break;
                case TStretch::THow::Copied:
                    for (std::size_t done = 0; done < n; done += kReportEvery) {
                        const std::size_t part = std::min(kReportEvery, n - done);
                        std::copy(stretch.from + done, stretch.from + done + part, target + done);
                        tally.Add(part);
                    }
                    break;
            }
        }
        tally.Flush();
    });
}

// Rows inserted, or put back: every column longer by the new rows at `At`, except the header
// column, whose records stay by position and which gets the new ones last.
void PrepareLongerColumns(const TTable& table, TBuiltLines& built, const TLinesPlan& plan) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    if (plan.Kind == TLinesPlan::TKind::RestoreRows) {
        if (!plan.Restored || plan.Restored->Index != plan.At || plan.Restored->Count != plan.Count)
            ThrowGridIndexOutOfRange();
        CheckRestored(table, *plan.Restored);
    } else {
        CheckSpan(built.At, built.Count, rows + built.Count);
        Limits::CheckAppend(plan.Refusal, cols, std::int64_t{rows} + built.Count);
    }
    const std::size_t newRows =
        static_cast<std::size_t>(rows) + static_cast<std::size_t>(built.Count);
    built.Columns.resize(static_cast<std::size_t>(cols));
    // Room for an eighth more, as the table's columns have: rows inserted next move within it.
    for (auto& column : built.Columns) column.reserve(newRows + newRows / 8);
}

void FillLongerColumns(const TTable& table, TBuiltLines& built, const TProgress& progress) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    const auto at = static_cast<std::size_t>(built.At),
               added = static_cast<std::size_t>(built.Count);
    const std::size_t newRows = static_cast<std::size_t>(rows) + added;
    TCellCount count(progress, std::int64_t{cols} * static_cast<std::int64_t>(newRows));
    const TTable::TRemovedLines* restored = built.Restored;
    const auto newCells = restored ? TStretch::THow::Copied : TStretch::THow::Default;
    std::vector<std::pair<std::vector<TCellInfo>*, std::size_t>> lengths;
    std::vector<TStretch> stretches;
    lengths.reserve(built.Columns.size());
    stretches.reserve(3 * built.Columns.size());
    for (std::size_t c = 0; c < built.Columns.size(); ++c) {
        const std::vector<TCellInfo>& source = table.CellInfo[static_cast<int>(c)];
        std::vector<TCellInfo>* column = &built.Columns[c];
        lengths.emplace_back(column, newRows);
        const std::size_t before = c == 0 ? source.size() : at;
        const TCellInfo* made =
            restored ? (c == 0 ? restored->LastHeaders : restored->Cells[c - 1]).data() : nullptr;
        if (before > 0)
            stretches.push_back({column, 0, source.data(), before, TStretch::THow::Borrowed});
        stretches.push_back({column, before, made, added, newCells});
        if (c != 0 && source.size() > at)
            stretches.push_back({column, at + added, source.data() + at, source.size() - at,
                                 TStretch::THow::Borrowed});
    }
    FillStretches(lengths, stretches, count);
}

void PrepareDeletedRows(const TTable& table, TBuiltLines& built) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    if (!table.CanDeleteRow())
        throw TabulonError(QCoreApplication::translate("TTable", "行を削除出来ません"));
    CheckSpan(built.At, built.Count, rows);
    if (rows - built.Count < 2)
        throw TabulonError(QCoreApplication::translate("TTable", "すべての行の削除は出来ません"));
    const auto deleted = static_cast<std::size_t>(built.Count),
               left = static_cast<std::size_t>(rows) - deleted;
    TTable::TRemovedLines& removed = built.Removed;
    removed.Index = built.At;
    removed.Count = built.Count;
    const auto sizesBegin = table.Grid.RowHeights().begin() + built.At;
    removed.Sizes.assign(sizesBegin, sizesBegin + built.Count);
    if (built.KeepRemoved) {
        removed.Cells.resize(static_cast<std::size_t>(cols - 1));
        for (auto& cells : removed.Cells) cells.reserve(deleted);
        removed.LastHeaders.reserve(deleted);
    }
    built.Columns.resize(static_cast<std::size_t>(cols));
    for (auto& column : built.Columns) column.reserve(left);
}

void FillDeletedRows(const TTable& table, TBuiltLines& built, const TProgress& progress) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    const auto first = static_cast<std::size_t>(built.At),
               deleted = static_cast<std::size_t>(built.Count),
               left = static_cast<std::size_t>(rows) - deleted;
    TCellCount count(progress, std::int64_t{cols} *
                                   static_cast<std::int64_t>(
                                       built.KeepRemoved ? static_cast<std::size_t>(rows) : left));
    TTable::TRemovedLines& removed = built.Removed;
    std::vector<std::pair<std::vector<TCellInfo>*, std::size_t>> lengths;
    std::vector<TStretch> stretches;
    lengths.reserve(2 * built.Columns.size());
    stretches.reserve(3 * built.Columns.size());
    const auto borrow = [&](std::vector<TCellInfo>* column, std::size_t at, const TCellInfo* from,
                            std::size_t cells) {
        if (cells > 0) stretches.push_back({column, at, from, cells, TStretch::THow::Borrowed});
    };
    for (std::size_t c = 0; c < built.Columns.size(); ++c) {
        const TCellInfo* source = table.CellInfo[static_cast<int>(c)].data();
        std::vector<TCellInfo>* column = &built.Columns[c];
        lengths.emplace_back(column, left);
        if (c == 0) {
            // The header column's records stay by position: its last ones go.
            borrow(column, 0, source, left);
            if (built.KeepRemoved) {
                lengths.emplace_back(&removed.LastHeaders, deleted);
                borrow(&removed.LastHeaders, 0, source + left, deleted);
            }
            continue;
        }
        borrow(column, 0, source, first);
        if (built.KeepRemoved) {
            std::vector<TCellInfo>* cells = &removed.Cells[c - 1];
            lengths.emplace_back(cells, deleted);
            borrow(cells, 0, source + first, deleted);
        }
        borrow(column, first, source + first + deleted, left - first);
    }
    FillStretches(lengths, stretches, count);
}

void PrepareInsertedColumns(const TTable& table, TBuiltLines& built, const TLinesPlan& plan) {
    const int cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    CheckSpan(built.At, built.Count, cols + built.Count);
    Limits::CheckAppend(plan.Refusal, std::int64_t{cols} + built.Count, rows);
    built.Columns.resize(static_cast<std::size_t>(built.Count));
    for (auto& column : built.Columns) column.reserve(static_cast<std::size_t>(rows));
}

void FillInsertedColumns(const TTable& table, TBuiltLines& built, const TProgress& progress) {
    const int rows = table.Grid.RowCount();
    const TCellInfo def = DefaultCell();
    TCellCount count(progress, std::int64_t{built.Count} * rows);
    ForEachColumnGroup(built.Columns.size(), static_cast<std::size_t>(rows),
                       [&](std::size_t first, std::size_t end) {
                           const TCellInfo groupDefault = DefaultOfItsOwn(def);
                           TTally tally(count);
                           for (std::size_t c = first; c < end; ++c)
                               AppendDefaults(static_cast<std::size_t>(rows), groupDefault,
                                              built.Columns[c], tally);
                           tally.Flush();
                       });
}

}  // namespace

std::int64_t TLinesPlan::Cost(const TTable& table) const {
    // Measured in place: a cell moved within its column's room is the unit; one the column
    // must first get fresh memory for (the system hands it out page by page), one dropped
    // with what it holds, and one copied back from the step's record cost more.
    constexpr std::int64_t kFresh = 6, kDropped = 2, kCopied = 16;
    const std::int64_t cols = table.Grid.ColCount(), rows = table.Grid.RowCount();
    const std::int64_t count = Count, at = At;
    const auto roomFor = [&](std::int64_t length) {
        for (int c = 0; c < table.CellInfo.ColCount(); ++c)
            if (static_cast<std::int64_t>(table.CellInfo[c].capacity()) < length) return false;
        return true;
    };
    switch (Kind) {
        case TKind::InsertColumns:
            return kFresh * count * rows + cols;
        case TKind::DeleteRows: {
            const std::int64_t removed = KeepRemoved ? kFresh : RemovedAreNew ? 1 : kDropped;
            return cols * std::max<std::int64_t>(0, rows - at - count) + removed * cols * count;
        }
        case TKind::InsertRows:
            return roomFor(rows + count) ? cols * (rows + count - at)
                                         : kFresh * cols * (rows + count);
        case TKind::RestoreRows:
            return (roomFor(rows + count) ? cols * (rows - at) : kFresh * cols * (rows + count)) +
                   kCopied * cols * count;
    }
    return kFresh * cols * (rows + count);
}

TBuiltLines::TBuiltLines(TBuiltLines&& other) noexcept
    : Kind(other.Kind),
      At(other.At),
      Count(other.Count),
      RowsBefore(other.RowsBefore),
      Refusal(std::move(other.Refusal)),
      KeepRemoved(other.KeepRemoved),
      MovedIn(other.MovedIn),
      Restored(other.Restored),
      Identity(other.Identity),
      Revision(other.Revision),
      Columns(std::move(other.Columns)),
      Removed(std::move(other.Removed)) {
    other.Columns.clear();
    other.Removed = {};
}

TBuiltLines& TBuiltLines::operator=(TBuiltLines&& other) noexcept {
    if (this != &other) {
        ForgetBorrowed();
        Columns.clear();
        Removed = {};
        Kind = other.Kind;
        At = other.At;
        Count = other.Count;
        RowsBefore = other.RowsBefore;
        Refusal = std::move(other.Refusal);
        KeepRemoved = other.KeepRemoved;
        MovedIn = other.MovedIn;
        Restored = other.Restored;
        Identity = other.Identity;
        Revision = other.Revision;
        Columns = std::move(other.Columns);
        Removed = std::move(other.Removed);
        other.Columns.clear();
        other.Removed = {};
    }
    return *this;
}

TBuiltLines::~TBuiltLines() { ForgetBorrowed(); }

// Which cells are borrowed follows from the lines' kind and whether they were moved in: the
// columns are made as long as they are to be before any cell is written.
void TBuiltLines::ForgetBorrowed() noexcept {
    if (Kind == TKind::InsertColumns) return;  // only default cells of their own
    // Calls forget(column, from, to) for every borrowed range.
    const auto borrowed = [this](const auto& forget) {
        const auto at = static_cast<std::size_t>(At), count = static_cast<std::size_t>(Count);
        if (MovedIn && Kind == TKind::DeleteRows && !KeepRemoved) {
            // The deleted rows' cells are still the old columns' own, dropped with them.
            for (std::size_t c = 0; c < Columns.size(); ++c) {
                if (c == 0) {
                    forget(Columns[c], 0, static_cast<std::size_t>(RowsBefore) - count);
                    continue;
                }
                forget(Columns[c], 0, at);
                forget(Columns[c], at + count, Columns[c].size());
            }
        } else if (MovedIn || Kind == TKind::DeleteRows) {
            // Moved in: every cell of the old columns lives in the table or in what was
            // removed. Deleted rows not moved in: all of it the table's.
            for (auto& column : Columns) forget(column, 0, column.size());
            for (auto& cells : Removed.Cells) forget(cells, 0, MovedIn ? 0 : cells.size());
            forget(Removed.LastHeaders, 0, MovedIn ? 0 : Removed.LastHeaders.size());
        } else {
            // Inserted or put back: the new rows are the column's own.
            for (std::size_t c = 0; c < Columns.size(); ++c) {
                const std::size_t before = c == 0 ? static_cast<std::size_t>(RowsBefore) : at;
                forget(Columns[c], 0, before);
                forget(Columns[c], before + count, Columns[c].size());
            }
        }
    };
    std::size_t cells = 0;
    borrowed([&cells](std::vector<TCellInfo>& column, std::size_t from, std::size_t to) {
        to = std::min(to, column.size());
        if (from < to) cells += to - from;
    });
    if (static_cast<std::int64_t>(cells) < kParallelCells * 8) {
        borrowed(Forget);
        return;
    }
    // Many cells: written over on every core, where a large table's old columns take tens of
    // ms on one. Short of memory for that, here.
    try {
        TCellPieces pieces;
        borrowed([&pieces](std::vector<TCellInfo>& column, std::size_t from, std::size_t to) {
            to = std::min(to, column.size());
            if (from < to) AddPieces(pieces, column.data() + from, to - from);
        });
        ZeroPieces(pieces);
    } catch (...) {
        borrowed(Forget);
    }
}

namespace {

// `built` was prepared from `table` as it is now, and is not moved in yet.
void CheckPreparedFrom(const TTable& table, const TBuiltLines& built) {
    if (table.Identity() != built.Identity || table.Revision() != built.Revision ||
        table.Grid.RowCount() != built.RowsBefore || built.MovedIn)
        ThrowGridIndexOutOfRange();
}

}  // namespace

TBuiltLines PrepareLines(const TTable& table, const TLinesPlan& plan) {
    TBuiltLines built;
    built.Kind = plan.Kind;
    built.At = plan.At;
    built.Count = plan.Count;
    built.RowsBefore = table.Grid.RowCount();
    built.Refusal = plan.Refusal;
    built.KeepRemoved = plan.KeepRemoved;
    built.Restored = plan.Restored;
    built.Identity = table.Identity();
    built.Revision = table.Revision();
    switch (plan.Kind) {
        case TLinesPlan::TKind::InsertRows:
        case TLinesPlan::TKind::RestoreRows:
            PrepareLongerColumns(table, built, plan);
            break;
        case TLinesPlan::TKind::DeleteRows:
            PrepareDeletedRows(table, built);
            break;
        case TLinesPlan::TKind::InsertColumns:
            PrepareInsertedColumns(table, built, plan);
            break;
    }
    return built;
}

void FillLines(const TTable& table, TBuiltLines& built, const TProgress& progress) {
    // Filled once, from the table it was prepared for, as that table was then.
    CheckPreparedFrom(table, built);
    for (const auto& column : built.Columns)
        if (!column.empty()) ThrowGridIndexOutOfRange();
    switch (built.Kind) {
        case TLinesPlan::TKind::InsertRows:
        case TLinesPlan::TKind::RestoreRows:
            FillLongerColumns(table, built, progress);
            break;
        case TLinesPlan::TKind::DeleteRows:
            FillDeletedRows(table, built, progress);
            break;
        case TLinesPlan::TKind::InsertColumns:
            FillInsertedColumns(table, built, progress);
            break;
    }
}

TBuiltLines BuildLines(const TTable& table, const TLinesPlan& plan, const TProgress& progress) {
    TBuiltLines built = PrepareLines(table, plan);
    FillLines(table, built, progress);
    return built;
}

void PutBuiltLines(TTable& table, TBuiltLines& built) {
    CheckPreparedFrom(table, built);
    const bool rows = built.Kind != TBuiltLines::TKind::InsertColumns;
    if (rows && built.Columns.size() != static_cast<std::size_t>(table.Grid.ColCount()))
        ThrowGridIndexOutOfRange();
    switch (built.Kind) {
        case TBuiltLines::TKind::InsertRows:
            table.Grid.InsertRows(built.At, built.Count);
            break;
        case TBuiltLines::TKind::RestoreRows: {
            // The sizes first, on a copy: the shape changes as a whole or not at all.
            TGridShape shape = table.Grid;
            shape.InsertRows(built.At, built.Count);
            for (int i = 0; i < built.Count; ++i)
                shape.SetRowHeight(built.At + i, built.Restored->Sizes[static_cast<size_t>(i)]);
            table.Grid = std::move(shape);
            break;
        }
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
            built.MovedIn = true;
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
    built.MovedIn = true;
    built.Restored = nullptr;
    table.MarkChanged();
}
