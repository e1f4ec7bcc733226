/*
 * Presents a TStringGrid to assistive technology as a table whose cell objects are made on demand.
 * Once the factory is installed, Qt gets a grid's interface from it, and that interface creates an
 * announcer that turns the grid's signals into accessibility events. Two numberings run side by
 * side: the grid's own, headers included, serves child indexes and cell objects, while the table's
 * counts data cells and differs by FixedCols and FixedRows. Cells store a position and ask the
 * grid for text, place and selection at each query, so new contents leave them usable, but new
 * counts require them to be forgotten.
 */
#include "platform/GridAccessible.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/GridWidget.h"

namespace {

// A selection of every cell of a large table lists this many of its cells: a list of a
// million objects helps no reader, and the count says how many there are.
constexpr int kListedSelectedCells = 1024;

// Asks Qt for the interface at each use instead of storing it. The result is null when the grid
// has none or one of another class, so callers must check it.
TGridAccessible* GridInterface(TStringGrid* grid) {
    return dynamic_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

// Announces what the grid reports to assistive technology. A child of the grid, living as
// long as the grid's interface, which owns it.
class TGridAnnouncer : public QObject {
  public:
    explicit TGridAnnouncer(TStringGrid* grid) : QObject(grid), grid_(grid) {
        connect(grid, &TStringGrid::currentCellChanged, this, [this] { AnnounceFocus(); });
        connect(grid, &TStringGrid::selectionChanged, this, [this] {
            TGridAccessible* table = GridInterface(grid_);
            if (!table) return;
            QAccessibleEvent event(grid_, QAccessible::SelectionWithin);
            table->Announce(&event);
        });
        connect(grid, &TStringGrid::countsChanged, this, [this] {
            TGridAccessible* table = GridInterface(grid_);
            if (!table) return;
            // The cells made so far may no longer exist, or stand at other child indexes.
            table->ForgetCells();
            // Sent after the cells are dropped, so that a reader asking for cells in response gets
            // new ones.
            QAccessibleTableModelChangeEvent event(grid_,
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            table->Announce(&event);
            // The focused cell was among those forgotten: the reader gets the new one.
            AnnounceFocus();
        });
        connect(grid, &TStringGrid::contentsChanged, this, [this] { AnnounceContents(); });
        grid->installEventFilter(this);
    }

  protected:
    // The zero timer runs once control is back in the event loop, after the focus-in event has
    // been handled, and having this object as its context cancels it if the announcer is gone by
    // then. The event is only watched: the base class returns false, so the grid still receives
    // it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt announces the grid itself as focused after its focus-in event: the current
        // cell's focus comes after that, or a reader would stay on the table.
        if (watched == grid_ && event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, [this] { AnnounceFocus(); });
        return QObject::eventFilter(watched, event);
    }

  private:
    // Stays silent while the grid lacks the focus, so that a current cell moved by the program
    // does not pull the reader away from another control.
    void AnnounceFocus() {
        if (!grid_->HoldsFocus()) return;
        TGridAccessible* table = GridInterface(grid_);
        if (!table) return;
        QAccessibleEvent event(grid_, QAccessible::Focus);
        // The event names the grid as its object and the cell by child index, which Qt resolves
        // through child(); the index must therefore be in the grid's numbering, headers included.
        event.setChild(table->ChildIndex(grid_->Col(), grid_->Row()));
        table->Announce(&event);
    }

    void AnnounceContents() {
        TGridAccessible* table = GridInterface(grid_);
        if (!table) return;
        QAccessibleTableModelChangeEvent data(grid_,
                                              QAccessibleTableModelChangeEvent::DataChanged);
        // The range is in the table's numbering and covers the whole data area, as the signal
        // handler is given no narrower one. A grid of 11 rows with one fixed row reports rows 0 to
        // 9.
        data.setFirstRow(0);
        data.setFirstColumn(0);
        data.setLastRow(table->rowCount() - 1);
        data.setLastColumn(table->columnCount() - 1);
        table->Announce(&data);
        // Readers keep the names they read; the current cell, the one read out next, says
        // its new text. Other cells are read afresh when asked for.
        QAccessibleEvent name(grid_, QAccessible::NameChanged);
        name.setChild(table->ChildIndex(grid_->Col(), grid_->Row()));
        table->Announce(&name);
    }

    // A plain pointer is enough: the grid is this object's parent and deletes it before going away
    // itself.
    TStringGrid* grid_;
};

// Qt tries the class names of an object from its own up through its base classes, so a class
// derived from TStringGrid arrives here under the base name too. Null lets Qt go on to other
// factories.
QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
    if (className != QLatin1StringView("TStringGrid")) return nullptr;
    auto* grid = qobject_cast<TStringGrid*>(object);
    return grid ? new TGridAccessible(grid) : nullptr;
}

}  // namespace

void InstallGridAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(GridFactory);
}

// ---- the table

TGridAccessible::TGridAccessible(TStringGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table), announcer_(new TGridAnnouncer(grid)) {}

// The cells belong to Qt's registry, not to the map, so they must be deleted by id here or they
// would outlive their table.
TGridAccessible::~TGridAccessible() {
    ForgetCells();
    // When the grid has already deleted its children, the QPointer is null and this does nothing;
    // otherwise the announcer must go now, so that it does not outlast the interface.
    delete announcer_.data();
}

TStringGrid* TGridAccessible::Grid() const { return static_cast<TStringGrid*>(widget()); }

// Multiplies in 64 bits and caps the result at the largest int, so a huge grid cannot overflow.
// With 5 columns, column 2 of row 3 gives 3 × 5 + 2 = 17, and child(17) gets back 17 % 5 = 2 and
// 17 / 5 = 3.
int TGridAccessible::ChildIndex(int col, int row) const {
    const std::int64_t index = std::int64_t{row} * Grid()->ColCount() + col;
    return static_cast<int>(std::min<std::int64_t>(index, std::numeric_limits<int>::max()));
}

// Takes the grid's numbering and returns null outside it. A remembered id may no longer lead to an
// interface; then a new cell is made and its id replaces the old one.
QAccessibleInterface* TGridAccessible::CellOf(int col, int row) const {
    const TStringGrid* grid = Grid();
    if (col < 0 || row < 0 || col >= grid->ColCount() || row >= grid->RowCount()) return nullptr;
    const int index = ChildIndex(col, row);
    if (const auto found = cells_.find(index); found != cells_.end())
        if (QAccessibleInterface* cell = QAccessible::accessibleInterface(found->second))
            return cell;
    auto* cell = new TGridCellAccessible(Grid(), col, row);
    // Registering hands ownership to Qt, which keeps the cell until its id is deleted in
    // ForgetCells.
    cells_[index] = QAccessible::registerAccessibleInterface(cell);
    return cell;
}

// Destroys the cell objects, so no pointer obtained from CellOf may be used after this call.
void TGridAccessible::ForgetCells() {
    for (const auto& [index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The caller turns the void pointer straight into a table interface, so it must be adjusted to
    // that base class here; a plain `this` would point at the wrong part of the object.
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role TGridAccessible::role() const { return QAccessible::Table; }

QAccessible::State TGridAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = true;
    s.extSelectable = true;
    return s;
}

int TGridAccessible::childCount() const {
    const std::int64_t count = std::int64_t{Grid()->ColCount()} * Grid()->RowCount();
    return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

// The range check also guards the division: a grid without columns has no children, so every index
// is turned away first.
QAccessibleInterface* TGridAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return CellOf(index % Grid()->ColCount(), index / Grid()->ColCount());
}

// Gives -1 for a cell whose position no longer exists and for a cell of another grid.
int TGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const TGridCellAccessible*>(child);
    if (!cell || !cell->isValid() || cell->parent() != this) return -1;
    return ChildIndex(cell->Col(), cell->Row());
}

// Takes screen coordinates. Points outside the viewport, such as on a scroll bar, have no cell,
// and a negative column from CellAt means the same.
QAccessibleInterface* TGridAccessible::childAt(int x, int y) const {
    const QWidget* view = Grid()->viewport();
    const QPoint local = view->mapFromGlobal(QPoint(x, y));
    if (!view->rect().contains(local)) return nullptr;
    const QPoint cell = Grid()->CellAt(local);
    return cell.x() < 0 ? nullptr : CellOf(cell.x(), cell.y());
}

QAccessibleInterface* TGridAccessible::focusChild() const {
    return Grid()->HoldsFocus() ? CellOf(Grid()->Col(), Grid()->Row()) : nullptr;
}

QAccessibleInterface* TGridAccessible::cellAt(int row, int column) const {
    // Checked before the shift to the grid's numbering, or row -1 would become a header row. With
    // one fixed row and column, cellAt(0, 0) is the grid's cell (1, 1).
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    return CellOf(column + Grid()->FixedCols(), row + Grid()->FixedRows());
}

int TGridAccessible::selectedCellCount() const {
    return static_cast<int>(
        std::min<std::int64_t>(Grid()->Selection().CellCount(), std::numeric_limits<int>::max()));
}

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const {
    const TCellRange sel = Grid()->Selection();
    QList<QAccessibleInterface*> cells;
    for (int row = sel.Top; row <= sel.Bottom; ++row)
        for (int col = sel.Left; col <= sel.Right; ++col) {
            // Cells are listed row by row, so a selection 100 columns wide stops after 24 cells of
            // its eleventh row.
            if (cells.size() >= kListedSelectedCells) return cells;
            cells.append(CellOf(col, row));
        }
    return cells;
}

// With several fixed rows, the lowest one, next to the data, gives the description: row 1 when
// there are two.
QString TGridAccessible::columnDescription(int column) const {
    const TStringGrid* grid = Grid();
    if (!grid->CellText || grid->FixedRows() == 0 || column < 0 || column >= columnCount())
        return {};
    return grid->CellText(column + grid->FixedCols(), grid->FixedRows() - 1);
}

QString TGridAccessible::rowDescription(int row) const {
    const TStringGrid* grid = Grid();
    if (!grid->CellText || grid->FixedCols() == 0 || row < 0 || row >= rowCount()) return {};
    return grid->CellText(grid->FixedCols() - 1, row + grid->FixedRows());
}

int TGridAccessible::columnCount() const { return Grid()->ColCount() - Grid()->FixedCols(); }

int TGridAccessible::rowCount() const { return Grid()->RowCount() - Grid()->FixedRows(); }

// A column counts as selected when the selection spans all its data cells, as a header
// click makes it; a row likewise.
QList<int> TGridAccessible::selectedColumns() const {
    QList<int> columns;
    const TCellRange sel = Grid()->Selection();
    // One test is enough: the selection is a single rectangle, so its columns span the same rows.
    // Grid columns 2 to 4 with one fixed column give 1, 2 and 3.
    if (!isColumnSelected(sel.Left - Grid()->FixedCols())) return columns;
    for (int col = sel.Left; col <= sel.Right; ++col) columns.append(col - Grid()->FixedCols());
    return columns;
}

QList<int> TGridAccessible::selectedRows() const {
    QList<int> rows;
    const TCellRange sel = Grid()->Selection();
    if (!isRowSelected(sel.Top - Grid()->FixedRows())) return rows;
    for (int row = sel.Top; row <= sel.Bottom; ++row) rows.append(row - Grid()->FixedRows());
    return rows;
}

int TGridAccessible::selectedColumnCount() const {
    return static_cast<int>(selectedColumns().size());
}

int TGridAccessible::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

// With 11 rows, one of them fixed, the selection must run from row 1 to row 10. The last condition
// keeps a grid without data rows from counting an empty range as a full column.
bool TGridAccessible::isColumnSelected(int column) const {
    const TStringGrid* grid = Grid();
    const TCellRange sel = grid->Selection();
    const int col = column + grid->FixedCols();
    return col >= sel.Left && col <= sel.Right && sel.Top == grid->FixedRows() &&
           sel.Bottom == grid->RowCount() - 1 && grid->RowCount() > grid->FixedRows();
}

bool TGridAccessible::isRowSelected(int row) const {
    const TStringGrid* grid = Grid();
    const TCellRange sel = grid->Selection();
    const int r = row + grid->FixedRows();
    return r >= sel.Top && r <= sel.Bottom && sel.Left == grid->FixedCols() &&
           sel.Right == grid->ColCount() - 1 && grid->ColCount() > grid->FixedCols();
}

// Changed data leaves cells where they are, so they keep their ids; other changes may shift child
// indexes, which are the keys of the map.
void TGridAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) ForgetCells();
}

// ---- a cell

TGridCellAccessible::TGridCellAccessible(TStringGrid* grid, int col, int row)
    : grid_(grid), col_(col), row_(row) {}

// The grid pointer clears itself when the grid is deleted. Upper bounds suffice, as CellOf has
// refused negative positions.
bool TGridCellAccessible::isValid() const {
    return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount();
}

bool TGridCellAccessible::IsHeader() const {
    return grid_ && (col_ < grid_->FixedCols() || row_ < grid_->FixedRows());
}

TGridAccessible* TGridCellAccessible::Table() const {
    return grid_ ? GridInterface(grid_) : nullptr;
}

QAccessibleInterface* TGridCellAccessible::parent() const { return Table(); }

QWindow* TGridCellAccessible::window() const {
    const TGridAccessible* table = Table();
    return table ? table->window() : nullptr;
}

void* TGridCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Header cells are the table's headers, not cells of its rows and columns.
    if (type == QAccessible::TableCellInterface && !IsHeader())
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

QString TGridCellAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !isValid() || !grid_->CellText) return {};
    return grid_->CellText(col_, row_);
}

// Maps from viewport to screen coordinates, the reverse of childAt; a cell with no visible area
// gives an empty rectangle.
QRect TGridCellAccessible::rect() const {
    if (!isValid()) return {};
    const QRect local = grid_->CellRect(col_, row_);
    if (local.isEmpty()) return {};
    return QRect(grid_->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role TGridCellAccessible::role() const {
    if (!IsHeader()) return QAccessible::Cell;
    // A corner cell lies in both a fixed row and a fixed column; the row is tested first, so it
    // reports as a column header.
    return row_ < grid_->FixedRows() ? QAccessible::ColumnHeader : QAccessible::RowHeader;
}

QAccessible::State TGridCellAccessible::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        // Must return here, since the grid may be gone and the lines below use it.
        return s;
    }
    if (!grid_->isVisible()) s.invisible = true;
    if (grid_->CellRect(col_, row_).isEmpty()) s.offscreen = true;
    // Headers stop here: they can be neither focused nor selected.
    if (IsHeader()) return s;
    s.focusable = true;
    s.selectable = true;
    s.selected = isSelected();
    s.focused = grid_->HoldsFocus() && col_ == grid_->Col() && row_ == grid_->Row();
    return s;
}

bool TGridCellAccessible::isSelected() const {
    if (!isValid() || IsHeader()) return false;
    const TCellRange sel = grid_->Selection();
    return col_ >= sel.Left && col_ <= sel.Right && row_ >= sel.Top && row_ <= sel.Bottom;
}

// Lists the fixed cells above this one from top to bottom. They come from the table's own store,
// so a reader meets the same objects as through child().
QList<QAccessibleInterface*> TGridCellAccessible::columnHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    const TGridAccessible* table = Table();
    if (!table || !isValid()) return headers;
    for (int row = 0; row < grid_->FixedRows(); ++row) headers.append(table->CellOf(col_, row));
    return headers;
}

QList<QAccessibleInterface*> TGridCellAccessible::rowHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    const TGridAccessible* table = Table();
    if (!table || !isValid()) return headers;
    for (int col = 0; col < grid_->FixedCols(); ++col) headers.append(table->CellOf(col, row_));
    return headers;
}

// Counts from the first data column: grid column 1 is 0 when one column is fixed. A header in that
// fixed column gives -1, as does a cell whose grid is gone.
int TGridCellAccessible::columnIndex() const { return grid_ ? col_ - grid_->FixedCols() : -1; }

int TGridCellAccessible::rowIndex() const { return grid_ ? row_ - grid_->FixedRows() : -1; }
