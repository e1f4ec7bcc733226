/*
 * Builds the undoable records for growing a table and for inserting or deleting lines, and carries
 * out the change while doing so. The factory functions at the end allocate a record, change the
 * table and hand the record to the caller, who owns it. From then on Undo and Redo replay it
 * through the table's own commands, or a plan from it lets the lines be built apart. The records
 * hold positions rather than references to the table, so they must be undone and redone in strict
 * history order.
 */
#include "model/LineChanges.h"

#include <utility>

#include "platform/Errors.h"

namespace {

class GrowChange final : public TTableChange {
  public:
    // Reads the current shape from `before`, so it has to run before the table grows; afterwards
    // both shapes would be equal and Undo would shrink nothing.
    GrowChange(const TTable& before, int cols, int rows, QString refusal)
        : colsBefore_(before.Grid.ColCount()),
          rowsBefore_(before.Grid.RowCount()),
          cols_(cols),
          rows_(rows),
          refusal_(std::move(refusal)) {}
    void Undo(TTable& table) const override { table.ShrinkTo(colsBefore_, rowsBefore_); }
    void Redo(TTable& table) const override { table.GrowTo(cols_, rows_, refusal_); }
    std::size_t Bytes() const override { return sizeof(*this); }
    // Growing a 5 × 10 table to 5 × 10 counts as no change; either number differing is enough.
    bool Effective() const override { return cols_ != colsBefore_ || rows_ != rowsBefore_; }

  private:
    int colsBefore_, rowsBefore_, cols_, rows_;
    QString refusal_;
};

// Rows or columns of default cells inserted: nothing to keep but where and how many.
class InsertedChange final : public TTableChange {
  public:
    InsertedChange(bool rows, int at, int count, QString refusal)
        : rows_(rows), at_(at), count_(count), refusal_(std::move(refusal)) {}
    // The contents of the removed lines are not saved here, so whatever was written into them
    // later must be undone first, by its own change.
    void Undo(TTable& table) const override {
        if (rows_)
            table.RemoveInsertedRows(at_, count_);
        else
            table.RemoveInsertedColumns(at_, count_);
    }
    void Redo(TTable& table) const override {
        if (rows_)
            table.InsertRows(at_, count_, refusal_);
        else
            table.InsertColumns(at_, count_, refusal_);
    }
    std::size_t Bytes() const override { return sizeof(*this); }
    bool Effective() const override { return true; }
    // Inserted rows go as rows deleted; inserted columns come back as they came.
    std::optional<TLinesPlan> UndoPlan() const override {
        if (!rows_) return std::nullopt;
        return TLinesPlan{TLinesPlan::TKind::DeleteRows, at_, count_, {}, nullptr, false, true};
    }
    std::optional<TLinesPlan> RedoPlan() const override {
        return TLinesPlan{rows_ ? TLinesPlan::TKind::InsertRows : TLinesPlan::TKind::InsertColumns,
                          at_, count_, refusal_, nullptr};
    }

  private:
    bool rows_;
    int at_, count_;
    QString refusal_;
};

// Deleted rows or columns, kept whole so that they can come back.
class RemovedChange final : public TTableChange {
  public:
    explicit RemovedChange(bool rows) : rows_(rows) {}
    // Separate from the constructor so that the object can be allocated before the table gives up
    // its lines; Undo has nothing to restore until this has run.
    void Take(TTable::TRemovedLines lines) { lines_ = std::move(lines); }
    void Undo(TTable& table) const override {
        if (rows_)
            table.RestoreRows(lines_);
        else
            table.RestoreColumns(lines_);
    }
    // The lines these calls return are dropped: the table is again as it was before the first
    // deletion, so lines_ already holds the same ones.
    void Redo(TTable& table) const override {
        if (rows_)
            table.DeleteRows(lines_.Index, lines_.Count);
        else
            table.DeleteColumns(lines_.Index, lines_.Count);
    }
    bool Effective() const override { return true; }
    // Rows only: deleted columns move whole and stay in place.
    std::optional<TLinesPlan> UndoPlan() const override {
        if (!rows_) return std::nullopt;
        // The plan gets the address of lines_, not a copy, so this change must outlive the plan's
        // use.
        return TLinesPlan{TLinesPlan::TKind::RestoreRows, lines_.Index, lines_.Count, {}, &lines_};
    }
    std::optional<TLinesPlan> RedoPlan() const override {
        if (!rows_) return std::nullopt;
        return TLinesPlan{
            TLinesPlan::TKind::DeleteRows, lines_.Index, lines_.Count, {}, nullptr, false};
    }
    std::size_t Bytes() const override {
        std::size_t bytes = sizeof(*this) + lines_.LastHeaders.size() * sizeof(TCellInfo) +
                            lines_.Sizes.size() * sizeof(int);
        for (const auto& cells : lines_.Cells) {
            bytes += cells.size() * sizeof(TCellInfo);
            // Two bytes for each UTF-16 unit: a text of 5 and a font name of 7 add 24 bytes to the
            // cell's own size.
            for (const TCellInfo& cell : cells)
                bytes += static_cast<size_t>(cell.Text.size() + cell.FontName.size()) * 2;
        }
        return bytes;
    }

  private:
    bool rows_;
    TTable::TRemovedLines lines_;
};

}  // namespace

namespace LineChanges {

// Each change is made before the table changes: once the table has changed, keeping it
// cannot fail.
std::unique_ptr<TTableChange> Grow(TTable& table, int cols, int rows, const QString& refusal) {
    auto change = std::make_unique<GrowChange>(table, cols, rows, refusal);
    table.GrowTo(cols, rows, refusal);
    return change;
}

std::unique_ptr<TTableChange> Insert(TTable& table, bool rows, int at, int count,
                                     const QString& refusal) {
    auto change = std::make_unique<InsertedChange>(rows, at, count, refusal);
    // The first insertion takes the same path as a later redo, so the two cannot differ. If the
    // table refuses, the exception passes on and the record is freed.
    change->Redo(table);
    return change;
}

std::unique_ptr<TTableChange> Delete(TTable& table, bool rows, int first, int count) {
    auto change = std::make_unique<RemovedChange>(rows);
    change->Take(rows ? table.DeleteRows(first, count) : table.DeleteColumns(first, count));
    return change;
}

std::unique_ptr<TTableChange> Put(TTable& table, TBuiltLines& built) {
    // Rows put back, and deletions that keep nothing, are an undo's or a redo's.
    if (built.Kind == TBuiltLines::TKind::RestoreRows || !built.KeepRemoved)
        ThrowGridIndexOutOfRange();
    if (built.Kind != TBuiltLines::TKind::DeleteRows) {
        // Position, count and refusal are copied before PutBuiltLines, which changes `built` by
        // leaving in it what the table had.
        auto change = std::make_unique<InsertedChange>(
            built.Kind == TBuiltLines::TKind::InsertRows, built.At, built.Count, built.Refusal);
        PutBuiltLines(table, built);
        return change;
    }
    // Always rows, since DeleteRows is the one kind that gets this far.
    auto change = std::make_unique<RemovedChange>(true);
    PutBuiltLines(table, built);
    // The removed rows are in `built` only after the call above; moving them out makes this change
    // their owner, ready for Undo.
    change->Take(std::move(built.Removed));
    return change;
}

}  // namespace LineChanges
