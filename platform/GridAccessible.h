// The grid (TStringGrid) as a table to assistive technology: its data rows and columns, the
// fixed heading row and column as headers, each cell's text and state, the current cell as
// the focus, and announcements when the current cell, the selection or the counts change.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <unordered_map>

class TStringGrid;

// Makes every TStringGrid a table to assistive technology. Call once the QApplication
// exists; later calls do nothing.
void InstallGridAccessibility();

// The grid's interface. Its children are all the grid's cells, the header cells among them,
// row by row (child index = row × columns + column in the grid's own numbering); its table
// rows and columns are the data cells alone. Cells are made only when asked for and kept by
// child index, each with its lasting id, until the counts change.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit TGridAccessible(TStringGrid* grid);
    ~TGridAccessible() override;

    TStringGrid* Grid() const;
    // The cell at the grid's column and row (headers included), made on first use.
    QAccessibleInterface* CellOf(int col, int row) const;
    // The child index of a cell of the grid.
    int ChildIndex(int col, int row) const;
    // How many cell interfaces exist now.
    int CellsMade() const { return static_cast<int>(cells_.size()); }
    // Forgets every cell made: their ids end, and the next question makes them anew.
    void ForgetCells();
    // Where the grid's announcements go: to Qt, which hands them to the screen reader's
    // bridge, while assistive technology is active. Tests look at them here.
    std::function<void(QAccessibleEvent* event)> Announce = [](QAccessibleEvent* event) {
        if (QAccessible::isActive()) QAccessible::updateAccessibility(event);
    };

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    // The selection is the user's, made through the grid's keys and mouse under the
    // owner's approval of each move: assistive technology reads it but does not change it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

  private:
    mutable std::unordered_map<int, QAccessible::Id> cells_;  // by child index
    // Sends the grid's changes on to assistive technology while this interface exists.
    QPointer<QObject> announcer_;
};

// One cell of the grid: a data cell, or a header cell of the fixed row or column.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    TGridCellAccessible(TStringGrid* grid, int col, int row);

    int Col() const { return col_; }
    int Row() const { return row_; }
    bool IsHeader() const;

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // QAccessibleTableCellInterface, in the table's numbering of data cells
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    TGridAccessible* Table() const;

    QPointer<TStringGrid> grid_;
    int col_, row_;  // the grid's own numbering, headers included
};
