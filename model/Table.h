// A whole table: title, grid shape and cells, with the commands that change its shape.
// Every command keeps the cells matching the shape and the table within the limits; a
// refused command throws TabulonError with the reason and leaves the table as it was.
// The table also records whether it changed since it was last saved, opened or made new.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "model/CellInfo.h"
#include "platform/GridShape.h"

// Which table a TTable holds. A table read, imported, made new or restored in place of the
// shown one is another table, whatever its revision numbers, which start again or carry on
// from the table it was read over. A copy is another table; a table moved keeps its identity
// and what it was moved from gets a new one.
class TTableIdentity {
  public:
    TTableIdentity() : value_(Next()) {}
    TTableIdentity(const TTableIdentity&) : value_(Next()) {}
    TTableIdentity(TTableIdentity&& other) noexcept : value_(other.value_) {
        other.value_ = Next();
    }
    TTableIdentity& operator=(const TTableIdentity& other) {
        if (this != &other) value_ = Next();
        return *this;
    }
    TTableIdentity& operator=(TTableIdentity&& other) noexcept {
        if (this != &other) {
            value_ = other.value_;
            other.value_ = Next();
        }
        return *this;
    }
    void Renew() { value_ = Next(); }
    std::uint64_t Value() const { return value_; }

  private:
    static std::uint64_t Next() noexcept;
    std::uint64_t value_;
};

struct TTable {
    QString Title;
    TGridShape Grid;
    TCellInfoArray CellInfo;

    // Resizes the cells to the grid and resets every record to the default cell.
    void InitCellInfo();

    // The new table: 5 × 5, every column 64 wide and every row 20 high (individual sizes
    // are discarded), every cell the default cell, no title: nothing of the table before,
    // so that its pages and files are not taken for the new table's. Another table from
    // here on (Identity).
    void MakeNew();

    // Appends a last row (column) of default cells, header cell included, with the
    // default height (width).
    void AddRow();
    void AddColumn();

    // Grows the table to `cols` × `rows` (neither below the present count) with default
    // cells of default size, as appending rows and columns one by one would. A table past the
    // limits is refused with a message that begins with `refusal`.
    void GrowTo(int cols, int rows, const QString& refusal);
    // Drops the last columns and rows down to `cols` × `rows`: the way back from GrowTo.
    void ShrinkTo(int cols, int rows);

    // What deleting rows (columns) drops from the table, enough to put it back exactly: the
    // data cells and sizes of the deleted lines, and the header cells of the last lines.
    struct TRemovedLines {
        int Index = 0;  // the first deleted line
        int Count = 0;
        // Rows: for every data column 1 … last its Count cells. Columns: the Count columns
        // whole (their header cells unused: header cells stay by position).
        std::vector<std::vector<TCellInfo>> Cells;
        std::vector<TCellInfo> LastHeaders;  // of the last Count lines, in order
        std::vector<int> Sizes;              // of the deleted lines, in order
    };

    // A table keeps its header row (column) and at least one data row (column).
    bool CanDeleteRow() const { return Grid.RowCount() > 2; }
    bool CanDeleteColumn() const { return Grid.ColCount() > 2; }
    // Moves the records of every data column below the `count` rows from `first` on up by
    // `count` and drops the last `count` rows. The rows below move up with their heights,
    // as they moved down when inserted; the header column's records are not moved. A table is never
    // left without a data row: such a deletion is refused.
    TRemovedLines DeleteRows(int first, int count);
    // The same with the roles swapped; the header row's records are not moved.
    TRemovedLines DeleteColumns(int first, int count);
    TRemovedLines DeleteRow(int row) { return DeleteRows(row, 1); }
    TRemovedLines DeleteColumn(int col) { return DeleteColumns(col, 1); }
    // Put back what DeleteRows (DeleteColumns) dropped, in the table it left.
    void RestoreRows(const TRemovedLines& lines);
    void RestoreColumns(const TRemovedLines& lines);

    // Inserts `count` rows of default cells with the default height before row `at`; the
    // rows from `at` on move down with their heights. The header column's records stay by
    // position and the new last ones are default cells. A table past the limits is refused
    // with a message that begins with `refusal`.
    void InsertRows(int at, int count, const QString& refusal);
    // The same with the roles swapped.
    void InsertColumns(int at, int count, const QString& refusal);
    // Takes out rows (columns) that InsertRows (InsertColumns) put in: the way back.
    void RemoveInsertedRows(int at, int count);
    void RemoveInsertedColumns(int at, int count);

    // One column's width or one row's height, 0 … 10,000 pixels.
    void SetColWidth(int col, int width);
    void SetRowHeight(int row, int height);
    // Every data column (row) from 1 to the last; the header keeps its size.
    void SetDataColWidths(int width);
    void SetDataRowHeights(int height);
    // The columns (rows) from `first` on, as many as `sizes` holds, one size each; refused
    // before anything changes when one of them lies outside the table or a size outside
    // 0 … 10,000.
    void SetColWidths(int first, const std::vector<int>& widths);
    void SetRowHeights(int first, const std::vector<int>& heights);

    // The record of changes. Every change gives the table a revision number never used
    // before, so a number names one state of the table: returning to the saved state's
    // number (as a step back through the changes will) makes the table unchanged again.
    // The commands above mark their own changes; whoever writes cells or the title
    // directly marks them with MarkChanged.
    void MarkChanged() { revision_ = ++lastRevision_; }
    // The table as it is now is what the last save, open, import or New left.
    void MarkSaved() { savedRevision_ = revision_; }
    bool Modified() const { return revision_ != savedRevision_; }
    std::uint64_t Revision() const { return revision_; }
    // Which table this is: a revision number names a state only together with it.
    std::uint64_t Identity() const { return identity_.Value(); }
    // Steps back or forth through recorded changes give the table the number it had then.
    void ReturnToRevision(std::uint64_t revision) { revision_ = revision; }

    // Equal contents: title, shape, sizes and cells, whatever their history.
    bool operator==(const TTable& other) const {
        return Title == other.Title && Grid == other.Grid && CellInfo == other.CellInfo;
    }

  private:
    std::uint64_t revision_ = 0;
    std::uint64_t savedRevision_ = 0;
    std::uint64_t lastRevision_ = 0;
    TTableIdentity identity_;
};

// The program's start state: an empty title, 5 × 5 cells (one header column and row),
// widths 64, heights 20, every cell the default cell.
TTable FreshTable();
