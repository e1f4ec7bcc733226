// Rows inserted, deleted or put back, and columns inserted, in two parts: the new cells built
// from a table that is only read (on a worker, while the window shows the table), then moved
// into the table in one cheap step. The table ends as its own commands of the same name leave it.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "model/Table.h"
#include "platform/Progress.h"

// What to build: the change of a command, or of an undo or redo of one.
struct TLinesPlan {
    enum class TKind { InsertRows, DeleteRows, InsertColumns, RestoreRows };
    TKind Kind = TKind::InsertRows;
    int At = 0;  // the first inserted, deleted or restored line
    int Count = 0;
    QString Refusal;  // of an insert past the limits, as the table's commands take it
    // Of RestoreRows: what the table's DeleteRows returned, put back as RestoreRows puts it.
    // Only read, and copied; it must outlive the build.
    const TTable::TRemovedLines* Restored = nullptr;
    // Of DeleteRows: whether what the rows held is kept (see TBuiltLines::Removed) or only
    // dropped, as an undo of inserted rows or a redo of deleted ones, whose step keeps its own.
    bool KeepRemoved = true;
    // Of DeleteRows that keeps nothing: whether the rows are the default cells an insert made
    // (its undo), which are dropped in no time, rather than cells of the user's.
    bool RemovedAreNew = false;

    // What the change would take made in place on `table`, in cells moved within a column's
    // room (those that need fresh memory, are dropped or are copied back count several
    // times): the measure of its time.
    std::int64_t Cost(const TTable& table) const;
};

// The cells are built by moving them bit for bit (QString is relocatable): the table's cells
// are read, never counted again, so the window reading them meanwhile races with nothing. Until
// the lines are moved in, the copies of cells the table still owns are only borrowed; once moved
// in, what is left of the old columns is. Borrowed cells are forgotten, never destroyed, when
// this goes: wherever it goes, even halfway through a build.
struct TBuiltLines {
    using TKind = TLinesPlan::TKind;
    TKind Kind = TKind::InsertRows;
    int At = 0;
    int Count = 0;
    int RowsBefore = 0;  // of the table built from
    QString Refusal;
    bool KeepRemoved = true;
    bool MovedIn = false;
    const TTable::TRemovedLines* Restored = nullptr;
    // The table built from, in the state it was in: moved into no other.
    std::uint64_t Identity = 0, Revision = 0;
    // Rows: every column the table has after the change. Columns: the inserted ones. Once
    // moved in: what the table had in their place, to be dropped where it takes no time.
    std::vector<std::vector<TCellInfo>> Columns;
    // Of deleted rows, when kept: what the table's DeleteRows returns.
    TTable::TRemovedLines Removed;

    TBuiltLines() = default;
    TBuiltLines(TBuiltLines&& other) noexcept;
    TBuiltLines& operator=(TBuiltLines&& other) noexcept;
    ~TBuiltLines();

  private:
    void ForgetBorrowed() noexcept;
};

// The change of `plan` on `table`, refused as the table's commands of the same name refuse,
// with the room for its cells: made where the table's own commands would make it, so that
// the memory the table's cells left there is taken again rather than fresh memory, which the
// system hands out page by page. A few ms for the widest table.
TBuiltLines PrepareLines(const TTable& table, const TLinesPlan& plan);
// Builds the prepared cells from `table`, the one prepared from and unchanged since, which it
// only reads: on several cores at once for many cells. Reports the cells built to `progress`
// (which may stop it).
void FillLines(const TTable& table, TBuiltLines& built, const TProgress& progress);
// Both at once.
TBuiltLines BuildLines(const TTable& table, const TLinesPlan& plan, const TProgress& progress);

// Moves the built cells into `table`, the one built from and unchanged since: the sizes and
// the record of changes as the table's own command. Takes no longer than the lines' sizes
// take to move; nothing that can fail comes after the first cell moved.
void PutBuiltLines(TTable& table, TBuiltLines& built);
