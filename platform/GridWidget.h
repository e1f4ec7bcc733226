// The grid control: shows a TGridShape owned by someone else, with a fixed header row and
// column that stay in view, a current cell and an anchor that span the selection, and
// callbacks to draw each visible cell, to approve every move of the current cell and to
// ask for a new size when a header line is dragged. Shape and cell contents are the
// owner's: the grid never changes them and draws only lines and fills.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <exception>
#include <functional>

#include "platform/CellRange.h"
#include "platform/GridShape.h"

struct TGridDrawState {
    bool selected = false;  // inside the selection
    bool focused = false;   // the current cell while the grid is the window's focus control
    bool fixed = false;     // a header cell
};

class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
  public:
    // `shape` must outlive the grid; its owner tells the grid of every change.
    explicit TStringGrid(const TGridShape& shape, QWidget* parent = nullptr);

    const TGridShape& Shape() const { return shape_; }

    // The colour of the current cell's frame, two pixels inside the cell: black while the
    // grid has the focus, grey while another control has it.
    static QColor CurrentFrameColor(bool focused) {
        return focused ? QColor(Qt::black) : QColor(128, 128, 128);
    }

    int ColCount() const { return shape_.ColCount(); }
    int RowCount() const { return shape_.RowCount(); }
    int FixedCols() const { return shape_.FixedCols(); }
    int FixedRows() const { return shape_.FixedRows(); }
    int ColWidth(int col) const { return shape_.ColWidth(col); }
    int RowHeight(int row) const { return shape_.RowHeight(row); }

    // The owner changes the counts of the shape to `cols` × `rows` (a count below 1 being 1)
    // by running `change`. When the current cell falls outside, it first moves to the
    // nearest cell inside, raising OnSelectCell while shape and cells are still the old
    // ones, so the cell it reads exists in both. After `change` the selection is the
    // current cell alone. When `change` throws, the grid keeps its current cell.
    void ChangeCounts(int cols, int rows, const std::function<void()>& change);
    // The owner changed sizes of the shape it shows.
    void ShapeChanged();

    int Col() const { return col_; }
    int Row() const { return row_; }
    // Moves the current cell (raising OnSelectCell) and collapses the selection to it.
    void MoveTo(int col, int row);
    // Moves the current cell as a key does: with `extend` the other corner stays, so the
    // selection grows or shrinks with the current cell.
    void GoTo(int col, int row, bool extend);
    // Every data cell, the current cell staying where it is.
    void SelectAll();
    // Whole data columns (rows) from `first` to `last`: the current cell goes to column
    // (row) `first` in its own row (column).
    void SelectColumns(int first, int last);
    void SelectRows(int first, int last);
    TCellRange Selection() const;
    // The selection is of whole data columns (rows), as header clicks, the corner and
    // select-all make it.
    bool WholeCols() const { return wholeCols_; }
    bool WholeRows() const { return wholeRows_; }
    // True while the grid is its window's focus control, whether or not the window is active.
    bool HoldsFocus() const;

    // The cell's rectangle in viewport coordinates, without the lines to its right and
    // below; empty when the cell is not in view.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point, or (-1, -1).
    QPoint CellAt(const QPoint& pos) const;
    int LeftCol() const { return leftCol_; }
    int TopRow() const { return topRow_; }

    std::function<void(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state)>
        OnDrawCell;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    // Called once after every paint, when all cells of it have been drawn.
    std::function<void()> OnPaintDone;
    // Dragging a header line asks for a column's new width or a row's new height; the
    // owner changes the shape and calls ShapeChanged.
    std::function<void(int col, int width)> OnSizeColumn;
    std::function<void(int row, int height)> OnSizeRow;
    // A double click on the line a size drag grabs asks to fit that column (row) to its
    // contents; the owner changes the shape and calls ShapeChanged.
    std::function<void(int col)> OnFitColumn;
    std::function<void(int row)> OnFitRow;

    // The owner's command guard. The grid's event handlers (mouse, keys, wheel) call the
    // callbacks above only through it, so a failure there ends that event's work with the
    // grid as it was, is reported by the owner, and never reaches Qt's event loop. A paint
    // does not stop halfway to report: what fails while drawing is handed to the guard once
    // the paint event has returned. Without a guard, failures pass on as they are raised.
    std::function<void(const std::function<void()>& work)> CommandGuard;
    // A double click on a data cell.
    std::function<void(int col, int row)> OnDblClickCell;
    // Called after the first column or row in view, the view's size or the shape changed:
    // whatever lies over a cell follows it.
    std::function<void()> OnViewChanged;

    // Counts the drags of header lines: the sizes one drag asks for share its number.
    int SizeDragNumber() const { return sizeDrags_; }
    // Makes the range's top left cell the current cell (raising OnSelectCell) and its
    // bottom right cell the other corner of the selection; both are kept inside the data cells.
    void Select(const TCellRange& range);

    // The number of cells drawn by the last paint (for the benchmark and tests).
    int CellsDrawnLastPaint() const { return cellsDrawn_; }

    // The text a cell shows, header cells included, for assistive technology
    // (platform/GridAccessible), which cannot read what OnDrawCell paints. Without it every
    // cell reads as empty.
    std::function<QString(int col, int row)> CellText;
    // The owner changed texts of cells: assistive technology reads them again.
    void ContentsChanged() { emit contentsChanged(); }

  signals:
    // The current cell moved; the selection changed; the counts of the shape changed. Only
    // assistive technology listens; the owner hears of moves through OnSelectCell.
    void currentCellChanged();
    void selectionChanged();
    void countsChanged();
    void contentsChanged();

  protected:
    // Tab and Shift+Tab move the current cell instead of the focus; Ctrl+Tab and
    // Ctrl+Shift+Tab move the focus to the next and previous control.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Runs `work` of an event handler under the command guard.
    void Guarded(const std::function<void()>& work);
    // Hands a failure of the last paint to the command guard after the paint event.
    void ReportPaintFailure(const std::exception_ptr& failure);
    bool TrySelect(int col, int row);
    // Raises OnSelectCell when the cell changes, or always when `always` is set.
    void MoveCurrent(int col, int row, bool extend, bool always = false);
    void AfterShapeChange();
    void UpdateScrollBars();
    void ScrollIntoView(int col, int row);
    int LastLeftCol() const;
    int LastTopRow() const;
    int ColX(int col) const;  // left edge in viewport coordinates, or -1 when not in view
    int RowY(int row) const;
    int ResizeTargetCol(const QPoint& pos) const;
    int ResizeTargetRow(const QPoint& pos) const;
    // The data cell nearest to a viewport point, inside the view: what a drag reaches.
    QPoint DataCellNear(const QPoint& pos) const;
    // Moves the far corner of a drag to the cell under `pos`.
    void DragTo(const QPoint& pos);
    // While a drag stands past the view's edge, scrolls one column or row towards it.
    void AutoScroll();
    void NotifyViewChanged();
    // Raises currentCellChanged and selectionChanged for what changed since the last call.
    void AnnounceSelection();

    const TGridShape& shape_;
    int col_ = 1, row_ = 1;  // current cell
    int anchorCol_ = 1, anchorRow_ = 1;
    int leftCol_ = 1, topRow_ = 1;  // first data column and row in view
    // A selection of whole columns (rows) spans every data row (column), whatever rows
    // (columns) the current cell and the anchor are in.
    bool wholeCols_ = false, wholeRows_ = false;
    enum class Drag { None, Select, Cols, Rows, ColSize, RowSize } drag_ = Drag::None;
    QPoint dragPos_;
    QTimer* autoScroll_ = nullptr;
    int dragIndex_ = -1;
    int dragOrigin_ = 0;
    int cellsDrawn_ = 0;
    int sizeDrags_ = 0;
    bool paintFailing_ = false;  // the last paint failed and was reported
    // The current cell and selection last announced.
    int announcedCol_ = 1, announcedRow_ = 1;
    TCellRange announcedSelection_{1, 1, 1, 1};
};
