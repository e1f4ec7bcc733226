// The grid as assistive technology reads it: a table of its data cells with the fixed row
// and column as headers, each cell's text and state, the current cell as the focus, and
// the events that tell of moves, selections and count changes.
#include "platform/GridAccessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <vector>

#include "platform/GridWidget.h"

namespace {

// What the grid announced while a test ran: type and child of each event.
struct TAnnounced {
    QAccessible::Event type;
    // Index among the table's children, which counts the headers; Announced compares it with what
    // ChildIndex gives.
    int child;
    // Carries meaning only for TableModelChanged; Record leaves DataChanged here for the other
    // event types.
    QAccessibleTableModelChangeEvent::ModelChangeType change;
};
// Shared by Record and Announced. SetUp empties it, and tests empty it again just before the step
// they examine, so that earlier events cannot satisfy a check.
std::vector<TAnnounced> announced;

// Copies plain values out of the event, so the list does not depend on the event outliving the
// call. The cast is made only after the type has been checked.
void Record(QAccessibleEvent* event) {
    auto change = QAccessibleTableModelChangeEvent::DataChanged;
    if (event->type() == QAccessible::TableModelChanged)
        change = static_cast<QAccessibleTableModelChangeEvent*>(event)->modelChangeType();
    announced.push_back({event->type(), event->child(), change});
}

class GridAccessible : public ::testing::Test {
  protected:
    void SetUp() override {
        announced.clear();
        // Arguments are the grid's own column and row, headers included: (3, 0) reads "3", (0, 2)
        // reads "2" and (2, 1) reads "c2r1".
        grid.CellText = [](int col, int row) {
            if (col == 0 || row == 0) return QString::number(row == 0 ? col : row);
            return QStringLiteral("c%1r%2").arg(col).arg(row);
        };
        grid.resize(545, 292);
        other->move(0, 300);
        window.show();
        QApplication::processEvents();
        table = QAccessible::queryAccessibleInterface(&grid);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
        // Set last, so the events raised by showing the window are not recorded.
        Table().Announce = Record;
    }

    // Gives access to what Qt's interface lacks: Announce, ChildIndex and CellsMade. Usable only
    // once SetUp has found the table.
    TGridAccessible& Table() const { return *dynamic_cast<TGridAccessible*>(table); }
    // The table's cell at its own row and column.
    QAccessibleInterface* Cell(int row, int column) const {
        // Row comes first and both count from 0 without the headers, whereas CellRect, GoTo and
        // ChildIndex take the column first and count the headers. Cell(1, 2) is thus the grid's
        // column 3, row 2.
        return table->tableInterface()->cellAt(row, column);
    }
    // A negative child matches an event of this type for whichever child.
    bool Announced(QAccessible::Event type, int child = -1) const {
        for (const TAnnounced& a : announced)
            if (a.type == type && (child < 0 || a.child == child)) return true;
        return false;
    }

    // Declared before the window, so it is destroyed after it: the window deletes its child
    // widgets while the shape they were built on still exists.
    TGridShape shape;  // five by five, the first row and column fixed
    QWidget window;
    TStringGrid& grid = *new TStringGrid(shape, &window);
    QLineEdit* other = new QLineEdit(&window);  // the control that has the focus first
    QAccessibleInterface* table = nullptr;
};

TEST_F(GridAccessible, IsATableOfTheDataCells) {
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->tableInterface()->rowCount(), 4);
    EXPECT_EQ(table->tableInterface()->columnCount(), 4);
    EXPECT_EQ(table->childCount(), 25) << "every cell of the grid, the headers among them";
    // Data rows run from 0 to 3, so row 4 is the first one past the end.
    EXPECT_EQ(Cell(4, 0), nullptr);
    EXPECT_EQ(Cell(0, -1), nullptr);
}

TEST_F(GridAccessible, CellsReadTheOwnersTextsAndKnowTheirPlace) {
    struct Case {
        int row, column;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, "c1r1"}, Case{2, 3, "c4r3"}, Case{3, 1, "c2r4"}}) {
        QAccessibleInterface* cell = Cell(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromLatin1(c.text));
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c.column);
        EXPECT_EQ(cell->parent(), table);
        const int index = table->indexOfChild(cell);
        // Children are numbered row by row across all five columns, headers included. For row 2,
        // column 3 this gives 3 * 5 + 3 + 1 = 19.
        EXPECT_EQ(index, (c.row + 1) * 5 + c.column + 1);
        EXPECT_EQ(table->child(index), cell) << "one interface per cell, kept by its index";
    }
    // A cell in view lies where the grid draws it.
    const QRect drawn = grid.CellRect(2, 1);
    // Accessible rectangles are in screen coordinates, so the viewport's rectangle is mapped
    // before comparing.
    EXPECT_EQ(Cell(0, 1)->rect(), QRect(grid.viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    EXPECT_EQ(table->childAt(Cell(0, 1)->rect().center().x(), Cell(0, 1)->rect().center().y()),
              Cell(0, 1));
}

TEST_F(GridAccessible, TheFixedRowAndColumnAreTheHeaders) {
    QAccessibleTableCellInterface* cell = Cell(1, 2)->tableCellInterface();
    const QList<QAccessibleInterface*> columnHeaders = cell->columnHeaderCells();
    ASSERT_EQ(columnHeaders.size(), 1);
    EXPECT_EQ(columnHeaders[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(columnHeaders[0]->text(QAccessible::Name), QStringLiteral("3"));
    EXPECT_EQ(columnHeaders[0]->tableCellInterface(), nullptr) << "no cell of the data rows";
    const QList<QAccessibleInterface*> rowHeaders = cell->rowHeaderCells();
    ASSERT_EQ(rowHeaders.size(), 1);
    EXPECT_EQ(rowHeaders[0]->role(), QAccessible::RowHeader);
    EXPECT_EQ(rowHeaders[0]->text(QAccessible::Name), QStringLiteral("2"));
    EXPECT_EQ(table->tableInterface()->columnDescription(2), QStringLiteral("3"));
    EXPECT_EQ(table->tableInterface()->rowDescription(1), QStringLiteral("2"));
}

TEST_F(GridAccessible, SelectionIsReadAndAnnounced) {
    QAccessibleTableInterface* t = table->tableInterface();
    EXPECT_EQ(t->selectedCellCount(), 1) << "the current cell alone";
    announced.clear();
    // Two columns by three rows, hence the six cells below, listed from the top left, Cell(1, 1),
    // to the bottom right, Cell(3, 2).
    grid.Select({2, 2, 3, 4});  // columns 2–3, rows 2–4 of the grid
    EXPECT_TRUE(Announced(QAccessible::SelectionWithin));
    EXPECT_EQ(t->selectedCellCount(), 6);
    const QList<QAccessibleInterface*> cells = t->selectedCells();
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(cells.front(), Cell(1, 1));
    EXPECT_EQ(cells.back(), Cell(3, 2));
    EXPECT_TRUE(Cell(2, 2)->state().selected);
    EXPECT_TRUE(Cell(2, 2)->tableCellInterface()->isSelected());
    EXPECT_FALSE(Cell(0, 0)->state().selected);
    EXPECT_TRUE(t->selectedColumns().isEmpty()) << "no column is selected whole";

    grid.SelectColumns(2, 3);
    // The grid's columns 2 and 3 are the table's 1 and 2, as the header column is not counted.
    EXPECT_EQ(t->selectedColumns(), (QList<int>{1, 2}));
    EXPECT_TRUE(t->isColumnSelected(1));
    EXPECT_FALSE(t->isColumnSelected(0));
    EXPECT_TRUE(t->selectedRows().isEmpty());
    grid.SelectAll();
    EXPECT_EQ(t->selectedRowCount(), 4);
    EXPECT_EQ(t->selectedColumnCount(), 4);
    EXPECT_FALSE(t->selectRow(0)) << "the selection is the user's";
}

TEST_F(GridAccessible, TheCurrentCellIsTheFocusAndEachMoveAnnouncesIt) {
    // The focus is put elsewhere first, so that the grid really gains it and raises the event.
    other->setFocus();
    QApplication::processEvents();
    grid.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid.HoldsFocus());
    EXPECT_EQ(table->focusChild(), Cell(0, 0));
    EXPECT_TRUE(Announced(QAccessible::Focus, Table().ChildIndex(1, 1)))
        << "taking the focus announces the current cell";
    announced.clear();
    grid.GoTo(3, 2, false);
    EXPECT_EQ(table->focusChild(), Cell(1, 2));
    EXPECT_TRUE(Cell(1, 2)->state().focused);
    EXPECT_FALSE(Cell(0, 0)->state().focused);
    ASSERT_TRUE(Announced(QAccessible::Focus, Table().ChildIndex(3, 2)));
    announced.clear();
    grid.GoTo(3, 2, false);
    EXPECT_FALSE(Announced(QAccessible::Focus)) << "no move, nothing to say";
}

TEST_F(GridAccessible, NoFocusIsAnnouncedWhileAnotherControlHasIt) {
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(grid.HoldsFocus());
    grid.GoTo(2, 2, false);
    EXPECT_FALSE(Announced(QAccessible::Focus));
    EXPECT_EQ(table->focusChild(), nullptr);
    EXPECT_FALSE(Cell(1, 1)->state().focused);
    // The current cell stays selected without the focus; the two states are separate.
    EXPECT_TRUE(Cell(1, 1)->state().selected);
}

TEST_F(GridAccessible, ACountChangeForgetsTheCellsMadeAndAnnouncesTheNewShape) {
    QAccessibleInterface* before = Cell(3, 3);
    // The id is kept because the pointer must not be used once the cells are forgotten; looking up
    // an ended id gives null.
    const QAccessible::Id id = QAccessible::uniqueId(before);
    grid.setFocus();
    // Column 2, row 2 still exists in a grid of three by three, so the current cell survives the
    // change.
    grid.MoveTo(2, 2);  // stays where it is
    announced.clear();
    grid.ChangeCounts(3, 3, [&] {
        shape.SetColCount(3);
        shape.SetRowCount(3);
    });
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the old cell's id has ended";
    // Checked before Cell is called again, since asking for a cell makes its interface anew.
    EXPECT_EQ(Table().CellsMade(), 0);
    bool reset = false;
    // Announced does not look at the kind of change, so the reset is searched for by hand.
    for (const TAnnounced& a : announced)
        reset = reset || (a.type == QAccessible::TableModelChanged &&
                          a.change == QAccessibleTableModelChangeEvent::ModelReset);
    EXPECT_TRUE(reset);
    EXPECT_TRUE(Announced(QAccessible::Focus, Table().ChildIndex(2, 2)))
        << "the current cell's new interface takes the focus";
    EXPECT_EQ(table->tableInterface()->rowCount(), 2);
    EXPECT_EQ(table->tableInterface()->columnCount(), 2);
    EXPECT_EQ(Cell(3, 3), nullptr);
    EXPECT_EQ(Cell(1, 1)->text(QAccessible::Name), QStringLiteral("c2r2"));
}

TEST_F(GridAccessible, ChangedContentsAreAnnouncedForTheCurrentCell) {
    grid.MoveTo(2, 3);
    announced.clear();
    grid.ContentsChanged();
    EXPECT_TRUE(Announced(QAccessible::TableModelChanged));
    // A cell's name is its text, so new contents mean a new name for the current cell.
    EXPECT_TRUE(Announced(QAccessible::NameChanged, Table().ChildIndex(2, 3)));
}

TEST_F(GridAccessible, AMillionCellsAreMadeOnlyAsTheyAreAskedFor) {
    grid.ChangeCounts(1025, 1025, [&] {
        shape.SetColCount(1025);
        shape.SetRowCount(1025);
    });
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_EQ(t->rowCount(), 1024);
    ASSERT_EQ(t->columnCount(), 1024);
    EXPECT_EQ(table->childCount(), 1025 * 1025);
    QAccessibleInterface* last = Cell(1023, 1023);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("c1024r1024"));
    EXPECT_TRUE(last->state().offscreen);
    // The last index is 1024 * 1025 + 1024 = 1050624, and it must lead to the interface already
    // made, not a second one.
    EXPECT_EQ(table->child(table->childCount() - 1), last);
    EXPECT_EQ(Table().CellsMade(), 1);
    grid.SelectAll();
    EXPECT_EQ(t->selectedCellCount(), 1024 * 1024);
    // The count covers the whole selection of 1048576 cells, while the list stops at 1024.
    EXPECT_EQ(t->selectedCells().size(), 1024) << "a list a reader can take";
    // At most the 1024 listed cells and the last cell asked for above.
    EXPECT_LE(Table().CellsMade(), 1025);
}

TEST(GridAccessibleLife, TheCellsGoWithTheGrid) {
    TGridShape shape;
    QAccessible::Id id = 0;
    {
        TStringGrid grid{shape};
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
        ASSERT_NE(table, nullptr);
        id = QAccessible::uniqueId(table->tableInterface()->cellAt(1, 1));
        // Shows that the id was live, without which the null after the scope would prove nothing.
        ASSERT_NE(QAccessible::accessibleInterface(id), nullptr);
    }
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

}  // namespace
