// Rows inserted or deleted, and columns inserted, in two parts: the new cells built from a
// table that is only read (on a worker, while the window shows the table), then moved into
// the table in one cheap step. The table ends as its own commands of the same name leave it.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "model/Table.h"
#include "platform/Progress.h"

struct TBuiltLines {
    enum class TKind { InsertRows, DeleteRows, InsertColumns };
    TKind Kind = TKind::InsertRows;
    int At = 0;  // the first inserted or deleted line
    int Count = 0;
    QString Refusal;  // of an insert past the limits, as the table's commands take it
    // The table built from, in the state it was in: moved into no other.
    std::uint64_t Identity = 0, Revision = 0;
    // Rows: every column the table has after the change. Columns: the inserted ones. Once
    // moved in: what the table had in their place, to be dropped where it takes no time.
    std::vector<std::vector<TCellInfo>> Columns;
    // Of deleted rows: what the table's DeleteRows returns.
    TTable::TRemovedLines Removed;
};

// Builds the change from `table`, which it only reads; refused as the table's commands of
// the same name refuse. Reports the cells built to `progress` (which may stop it).
TBuiltLines BuildLines(const TTable& table, TBuiltLines::TKind kind, int at, int count,
                       const QString& refusal, const TProgress& progress);

// Moves the built cells into `table`, the one built from and unchanged since: the sizes and
// the record of changes as the table's own command. Takes no longer than the lines' sizes
// take to move; nothing that can fail comes after the first cell moved.
void PutBuiltLines(TTable& table, TBuiltLines& built);
