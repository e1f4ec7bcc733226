// One step of the user's changes to a table, made through the step so that it can be taken
// back and made again exactly: cells, shape, sizes and title, and the record of changes with
// them. A step keeps only what its changes touched, never a copy of the whole table.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/BuiltLines.h"
#include "model/Table.h"
#include "platform/CellRange.h"

// One change of a step, with what it needs to go both ways.
class TTableChange {
  public:
    virtual ~TTableChange() = default;
    virtual void Undo(TTable& table) const = 0;
    virtual void Redo(TTable& table) const = 0;
    // Roughly what it holds in memory, for the history's budget.
    virtual std::size_t Bytes() const = 0;
    // False when the change left the table as it was (bold written over bold, a title typed
    // and taken back).
    virtual bool Effective() const = 0;
    // Takes in the next change of the same kind at the same place (a title typed letter by
    // letter, a column dragged wider move by move) when it can; false when it cannot.
    virtual bool Absorb(const TTableChange& next) {
        (void)next;
        return false;
    }
    // A change of whole rows or columns whose undo (redo) can be built apart from the table
    // (see BuildLines) gives what to build; others nothing.
    virtual std::optional<TLinesPlan> UndoPlan() const { return std::nullopt; }
    virtual std::optional<TLinesPlan> RedoPlan() const { return std::nullopt; }
};

class TEditStep {
  public:
    // `label` says what the step does, as the edit menu shows it.
    TEditStep(QString label, const TTable& table);
    TEditStep(TEditStep&&) noexcept;
    TEditStep& operator=(TEditStep&&) noexcept;
    ~TEditStep();

    const QString& Label() const { return label_; }
    bool Empty() const { return changes_.empty(); }
    // True when some change of the step left the table different.
    bool Effective() const;
    std::uint64_t RevisionBefore() const { return revisionBefore_; }
    // The cells the step wrote, for showing them after an undo or redo; empty for a step that
    // only changed the shape, sizes or title.
    const std::vector<TCellRange>& Ranges() const { return ranges_; }
    int ColsBefore() const { return colsBefore_; }
    int RowsBefore() const { return rowsBefore_; }
    int ColsAfter() const { return colsAfter_; }
    int RowsAfter() const { return rowsAfter_; }
    std::size_t Bytes() const { return bytes_; }

    // Writes one field of every cell in `range` (which must lie in the table).
    template <typename T>
    void WriteField(TTable& table, const TCellRange& range, T TCellInfo::*field, const T& value);
    // Writes the texts of a block whose top left cell is (left, top): texts[r][c], every row
    // as long as the first; formats stay.
    void WriteTexts(TTable& table, int left, int top, std::vector<std::vector<QString>> texts);
    // Writes whole cells, text and look, of a block whose top left cell is (left, top):
    // cells[r][c], every row as long as the first.
    void WriteCells(TTable& table, int left, int top, std::vector<std::vector<TCellInfo>> cells);
    // Shape: each as the table's command of the same name.
    void GrowTo(TTable& table, int cols, int rows, const QString& refusal);
    void InsertRows(TTable& table, int at, int count, const QString& refusal);
    void InsertColumns(TTable& table, int at, int count, const QString& refusal);
    void DeleteRows(TTable& table, int first, int count);
    void DeleteColumns(TTable& table, int first, int count);
    // Rows inserted or deleted, or columns inserted, as built apart from the table (see
    // BuildLines): the same change as the commands above. What the table had in their place
    // is left in `built`.
    void PutLines(TTable& table, TBuiltLines& built);
    void DeleteRow(TTable& table, int row) { DeleteRows(table, row, 1); }
    void DeleteColumn(TTable& table, int col) { DeleteColumns(table, col, 1); }
    void SetColWidth(TTable& table, int col, int width);
    void SetRowHeight(TTable& table, int row, int height);
    // The columns (rows) from `first` on, one size each, as one change: a fit of many lines.
    void SetColWidths(TTable& table, int first, std::vector<int> widths);
    void SetRowHeights(TTable& table, int first, std::vector<int> heights);
    void SetDataColWidths(TTable& table, int width);
    void SetDataRowHeights(TTable& table, int height);
    void SetTitle(TTable& table, const QString& title);

    // Appends the changes of `next`, made right after this step's, to this step, so that the
    // two are undone as one. Either all of them join or, when memory runs out, none.
    void Merge(TEditStep&& next);

    void Undo(TTable& table) const;
    void Redo(TTable& table) const;
    // A step of one change of whole lines can be undone (redone) by lines built apart from
    // the table: what to build, or nothing for every other step.
    std::optional<TLinesPlan> UndoPlan() const;
    std::optional<TLinesPlan> RedoPlan() const;
    // The undo (redo) made by moving in the lines built from that plan; what the table had in
    // their place is left in `built`.
    void UndoBuilt(TTable& table, TBuiltLines& built) const;
    void RedoBuilt(TTable& table, TBuiltLines& built) const;

  private:
    // Room for one more change, made before the table changes: once it has changed, the
    // change is always kept, so the step can always take it back.
    void Reserve();
    void Add(std::unique_ptr<TTableChange> change, const TTable& table);
    // Joins the change to the last one when it can take it in, or appends it.
    void Keep(std::unique_ptr<TTableChange> change);

    QString label_;
    std::vector<std::unique_ptr<TTableChange>> changes_;
    std::vector<TCellRange> ranges_;
    std::uint64_t revisionBefore_ = 0, revisionAfter_ = 0;
    int colsBefore_ = 0, rowsBefore_ = 0, colsAfter_ = 0, rowsAfter_ = 0;
    std::size_t bytes_ = 0;
};
