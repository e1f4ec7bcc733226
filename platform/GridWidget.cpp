#include "platform/GridWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ScreenColors.h"
#include "platform/GridAccessible.h"

namespace {

constexpr int kResizeMargin = 2;
const QColor kHeaderLine(0, 0, 0);
const QColor kDataLine(0xC0, 0xC0, 0xC0);
// The system highlight colour: selected cells other than the focused current one.
constexpr TColor clHighlight = kSystemColorBase + 13;

struct Span {
    int index;
    int pos;
    int size;
};

// The fixed items from 0, then the scrolled ones from `first`, as far as `extent` reaches.
std::vector<Span> VisibleSpans(const std::vector<int>& sizes, int fixed, int first, int extent) {
    std::vector<Span> spans;
    int pos = 0;
    const int count = static_cast<int>(sizes.size());
    for (int i = 0; i < fixed && i < count && pos < extent; ++i) {
        const int size = std::max(sizes[static_cast<size_t>(i)], 0);
        spans.push_back({i, pos, size});
        pos += size + 1;
    }
    for (int i = std::max(first, fixed); i < count && pos < extent; ++i) {
        const int size = std::max(sizes[static_cast<size_t>(i)], 0);
        spans.push_back({i, pos, size});
        pos += size + 1;
    }
    return spans;
}

int FixedExtent(const std::vector<int>& sizes, int fixed) {
    int extent = 0;
    for (int i = 0; i < fixed; ++i) extent += std::max(sizes[static_cast<size_t>(i)], 0) + 1;
    return extent;
}

// The smallest first scrolled index that still shows the last item whole.
int LastFirst(const std::vector<int>& sizes, int fixed, int extent) {
    const int room = extent - FixedExtent(sizes, fixed);
    int first = static_cast<int>(sizes.size()) - 1;
    int used = std::max(sizes.back(), 0) + 1;
    while (first > fixed) {
        const int size = std::max(sizes[static_cast<size_t>(first - 1)], 0) + 1;
        if (used + size > room) break;
        used += size;
        --first;
    }
    return std::max(first, fixed);
}

// The first scrolled item that keeps `first` where possible and shows `target` whole: an
// item before the view becomes the first; an item past it becomes the last whole one.
int FirstToShow(const std::vector<int>& sizes, int fixed, int first, int target, int extent) {
    if (target < fixed) return first;
    if (target <= first) return target;
    const int room = extent - FixedExtent(sizes, fixed);
    // A jump far down a tall grid sums more sizes than an int holds.
    long long span = 0;
    for (int i = first; i <= target && span <= room; ++i)
        span += std::max(sizes[static_cast<size_t>(i)], 0) + 1;
    if (span <= room) return first;
    // Walk back from the target while the items still fit.
    int start = target;
    int used = std::max(sizes[static_cast<size_t>(target)], 0) + 1;
    while (start - 1 > first && start - 1 >= fixed) {
        const int size = std::max(sizes[static_cast<size_t>(start - 1)], 0) + 1;
        if (used + size > room) break;
        used += size;
        --start;
    }
    return start;
}

}  // namespace

TStringGrid::TStringGrid(const TGridShape& shape, QWidget* parent)
    : QAbstractScrollArea(parent), shape_(shape) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    autoScroll_ = new QTimer(this);
    autoScroll_->setInterval(50);
    connect(autoScroll_, &QTimer::timeout, this, [this] { AutoScroll(); });
    // Screen readers see the grid as a table of cells, not as an empty scroll area.
    InstallGridAccessibility();
    AfterShapeChange();
}

void TStringGrid::ChangeCounts(int cols, int rows, const std::function<void()>& change) {
    const int newCol = std::min(col_, std::max(cols, 1) - 1);
    const int newRow = std::min(row_, std::max(rows, 1) - 1);
    if ((newCol != col_ || newRow != row_) && OnSelectCell) {
        bool canSelect = true;
        OnSelectCell(newCol, newRow, canSelect);
    }
    change();
    col_ = anchorCol_ = newCol;
    row_ = anchorRow_ = newRow;
    wholeCols_ = wholeRows_ = false;
    AfterShapeChange();
    emit countsChanged();
    AnnounceSelection();
}

void TStringGrid::ShapeChanged() { AfterShapeChange(); }

TCellRange TStringGrid::Selection() const {
    TCellRange sel{std::min(col_, anchorCol_), std::min(row_, anchorRow_),
                   std::max(col_, anchorCol_), std::max(row_, anchorRow_)};
    if (wholeCols_) {
        sel.Top = FixedRows();
        sel.Bottom = std::max(RowCount() - 1, FixedRows());
    }
    if (wholeRows_) {
        sel.Left = FixedCols();
        sel.Right = std::max(ColCount() - 1, FixedCols());
    }
    return sel;
}

bool TStringGrid::HoldsFocus() const {
    // The window's focus control, also while another window is active or a menu is open:
    // losing the activation changes nothing about how the grid is drawn.
    const QWidget* top = window();
    return top && top->focusWidget() == this;
}

void TStringGrid::MoveTo(int col, int row) { MoveCurrent(col, row, false, true); }

void TStringGrid::GoTo(int col, int row, bool extend) { MoveCurrent(col, row, extend); }

void TStringGrid::SelectAll() {
    wholeCols_ = wholeRows_ = true;
    viewport()->update();
    AnnounceSelection();
}

void TStringGrid::SelectColumns(int first, int last) {
    MoveCurrent(first, row_, false, true);
    anchorCol_ = std::clamp(last, FixedCols(), ColCount() - 1);
    wholeCols_ = true;
    viewport()->update();
    AnnounceSelection();
}

void TStringGrid::SelectRows(int first, int last) {
    MoveCurrent(col_, first, false, true);
    anchorRow_ = std::clamp(last, FixedRows(), RowCount() - 1);
    wholeRows_ = true;
    viewport()->update();
    AnnounceSelection();
}

void TStringGrid::Select(const TCellRange& range) {
    MoveCurrent(range.Left, range.Top, false, true);
    anchorCol_ = std::clamp(range.Right, FixedCols(), ColCount() - 1);
    anchorRow_ = std::clamp(range.Bottom, FixedRows(), RowCount() - 1);
    viewport()->update();
    AnnounceSelection();
}

bool TStringGrid::TrySelect(int col, int row) {
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(col, row, canSelect);
    return canSelect;
}

void TStringGrid::MoveCurrent(int col, int row, bool extend, bool always) {
    col = std::clamp(col, FixedCols(), ColCount() - 1);
    row = std::clamp(row, FixedRows(), RowCount() - 1);
    if (always || col != col_ || row != row_) {
        if (!TrySelect(col, row)) return;
        col_ = col;
        row_ = row;
    }
    if (!extend) {
        anchorCol_ = col_;
        anchorRow_ = row_;
        wholeCols_ = wholeRows_ = false;
    }
    ScrollIntoView(col_, row_);
    viewport()->update();
    AnnounceSelection();
}

void TStringGrid::AnnounceSelection() {
    const TCellRange sel = Selection();
    const bool moved = col_ != announcedCol_ || row_ != announcedRow_;
    const bool changed = sel != announcedSelection_;
    announcedCol_ = col_;
    announcedRow_ = row_;
    announcedSelection_ = sel;
    if (moved) emit currentCellChanged();
    if (changed) emit selectionChanged();
}

void TStringGrid::AfterShapeChange() {
    leftCol_ = std::clamp(leftCol_, FixedCols(), std::max(FixedCols(), ColCount() - 1));
    topRow_ = std::clamp(topRow_, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    UpdateScrollBars();
    viewport()->update();
    NotifyViewChanged();
}

void TStringGrid::NotifyViewChanged() {
    // Scrolling and resizing come straight from Qt's events: what follows the view runs
    // under the owner's guard like every other callback.
    if (OnViewChanged) Guarded([this] { OnViewChanged(); });
}

int TStringGrid::LastLeftCol() const {
    return LastFirst(shape_.ColWidths(), FixedCols(), viewport()->width());
}

int TStringGrid::LastTopRow() const {
    return LastFirst(shape_.RowHeights(), FixedRows(), viewport()->height());
}

void TStringGrid::UpdateScrollBars() {
    const int lastLeft = std::max(LastLeftCol(), FixedCols());
    const int lastTop = std::max(LastTopRow(), FixedRows());
    const int left = std::min(leftCol_, lastLeft);
    const int top = std::min(topRow_, lastTop);
    const int visibleCols = static_cast<int>(
        VisibleSpans(shape_.ColWidths(), FixedCols(), left, viewport()->width()).size());
    const int visibleRows = static_cast<int>(
        VisibleSpans(shape_.RowHeights(), FixedRows(), top, viewport()->height()).size());
    // Setting a range may move a bar, which scrolls through scrollContentsBy; the wanted
    // first column and row are restored after.
    horizontalScrollBar()->setRange(0, lastLeft - FixedCols());
    horizontalScrollBar()->setPageStep(std::max(1, visibleCols - FixedCols()));
    horizontalScrollBar()->setValue(left - FixedCols());
    verticalScrollBar()->setRange(0, lastTop - FixedRows());
    verticalScrollBar()->setPageStep(std::max(1, visibleRows - FixedRows()));
    verticalScrollBar()->setValue(top - FixedRows());
    const bool moved = leftCol_ != left || topRow_ != top;
    leftCol_ = left;
    topRow_ = top;
    if (moved) NotifyViewChanged();
}

void TStringGrid::scrollContentsBy(int, int) {
    leftCol_ = FixedCols() + horizontalScrollBar()->value();
    topRow_ = FixedRows() + verticalScrollBar()->value();
    viewport()->update();
    NotifyViewChanged();
}

void TStringGrid::ScrollIntoView(int col, int row) {
    leftCol_ = FirstToShow(shape_.ColWidths(), FixedCols(), leftCol_, col, viewport()->width());
    topRow_ = FirstToShow(shape_.RowHeights(), FixedRows(), topRow_, row, viewport()->height());
    UpdateScrollBars();
}

int TStringGrid::ColX(int col) const {
    for (const Span& s :
         VisibleSpans(shape_.ColWidths(), FixedCols(), leftCol_, viewport()->width()))
        if (s.index == col) return s.pos;
    return -1;
}

int TStringGrid::RowY(int row) const {
    for (const Span& s :
         VisibleSpans(shape_.RowHeights(), FixedRows(), topRow_, viewport()->height()))
        if (s.index == row) return s.pos;
    return -1;
}

QRect TStringGrid::CellRect(int col, int row) const {
    const int x = ColX(col);
    const int y = RowY(row);
    if (x < 0 || y < 0) return {};
    return QRect(x, y, std::max(shape_.ColWidth(col), 0), std::max(shape_.RowHeight(row), 0));
}

QPoint TStringGrid::CellAt(const QPoint& pos) const {
    int col = -1, row = -1;
    for (const Span& s :
         VisibleSpans(shape_.ColWidths(), FixedCols(), leftCol_, viewport()->width()))
        if (pos.x() >= s.pos && pos.x() <= s.pos + s.size) col = s.index;
    for (const Span& s :
         VisibleSpans(shape_.RowHeights(), FixedRows(), topRow_, viewport()->height()))
        if (pos.y() >= s.pos && pos.y() <= s.pos + s.size) row = s.index;
    if (col < 0 || row < 0) return {-1, -1};
    return {col, row};
}

void TStringGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRegion dirty = event->region();
    const auto cols = VisibleSpans(shape_.ColWidths(), FixedCols(), leftCol_, viewport()->width());
    const auto rows = VisibleSpans(shape_.RowHeights(), FixedRows(), topRow_, viewport()->height());
    {
        // The cells with their lines tile the view from its top left corner; each one that
        // needs painting is painted whole below. Only what lies past the last column and
        // row shows the window colour, and only that is filled with it: a full view is
        // filled once, not twice.
        const int right = cols.empty() ? 0 : cols.back().pos + cols.back().size + 1;
        const int bottom = rows.empty() ? 0 : rows.back().pos + rows.back().size + 1;
        const QRect area = event->rect();
        const QColor window = ScreenColor(clWindow);
        const QRect pastRight = QRect(QPoint(right, area.top()), area.bottomRight()) & area;
        const QRect below =
            QRect(QPoint(area.left(), bottom), QPoint(right - 1, area.bottom())) & area;
        if (!pastRight.isEmpty()) p.fillRect(pastRight, window);
        if (!below.isEmpty()) p.fillRect(below, window);
    }
    const TCellRange sel = Selection();
    const bool hasFocus = HoldsFocus();
    cellsDrawn_ = 0;
    std::exception_ptr failure;  // the first failure of a callback in this paint

    auto drawCell = [&](const Span& c, const Span& r) {
        const bool fixed = c.index < FixedCols() || r.index < FixedRows();
        TGridDrawState state;
        state.fixed = fixed;
        state.selected = !fixed && c.index >= sel.Left && c.index <= sel.Right &&
                         r.index >= sel.Top && r.index <= sel.Bottom;
        state.focused = hasFocus && c.index == col_ && r.index == row_;
        const QRect rect(c.pos, r.pos, c.size, r.size);
        // Only cells that need painting are drawn, which also keeps large tables fast.
        if (!dirty.intersects(rect.adjusted(0, 0, 1, 1))) return;
        // The lines to the right and below belong to the cell.
        const QColor& line = fixed ? kHeaderLine : kDataLine;
        p.fillRect(QRect(rect.right() + 1, rect.top(), 1, rect.height() + 1), line);
        p.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + 1, 1), line);
        if (fixed)
            p.fillRect(rect, ScreenColor(clBtnFace));
        else if (state.selected && !state.focused)
            p.fillRect(rect, ScreenColor(clHighlight));
        else
            p.fillRect(rect, ScreenColor(clWindow));
        ++cellsDrawn_;
        if (OnDrawCell) {
            p.save();
            try {
                OnDrawCell(p, c.index, r.index, rect, state);
            } catch (...) {
                // The cell keeps the background drawn above; the others are still drawn.
                if (!failure) failure = std::current_exception();
            }
            p.restore();
        }
        if (!fixed && c.index == col_ && r.index == row_) {
            // The current cell's frame, two pixels inside the cell, as spreadsheets mark
            // it: black while the grid has the focus, grey while another control has it.
            const QColor frame = CurrentFrameColor(state.focused);
            const QRect outer = rect;
            const QRect inner = rect.adjusted(2, 2, -2, -2);
            QRegion ring(outer);
            ring -= QRegion(inner);
            p.setClipRegion(ring);
            p.fillRect(outer, frame);
            p.setClipping(false);
        }
    };

    // The corner, the header row, the header column, then the data cells row by row.
    for (const Span& r : rows)
        for (const Span& c : cols)
            if (c.index < FixedCols() && r.index < FixedRows()) drawCell(c, r);
    for (const Span& r : rows)
        for (const Span& c : cols)
            if (r.index < FixedRows() && c.index >= FixedCols()) drawCell(c, r);
    for (const Span& r : rows)
        for (const Span& c : cols)
            if (c.index < FixedCols() && r.index >= FixedRows()) drawCell(c, r);
    for (const Span& r : rows)
        for (const Span& c : cols)
            if (c.index >= FixedCols() && r.index >= FixedRows()) drawCell(c, r);
    p.end();
    if (OnPaintDone) {
        try {
            OnPaintDone();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure)
        ReportPaintFailure(failure);
    else
        paintFailing_ = false;
}

void TStringGrid::ReportPaintFailure(const std::exception_ptr& failure) {
    if (!CommandGuard) std::rethrow_exception(failure);
    // A modal box opened inside a paint event would run other events, repaints of this
    // very grid among them, in the middle of it: the report waits until the paint is over.
    // A failure that comes back with every paint is reported once, as the box itself and
    // its closing repaint the grid: again only after a paint that succeeded.
    if (paintFailing_) return;
    paintFailing_ = true;
    QMetaObject::invokeMethod(
        this, [this, failure] { Guarded([&failure] { std::rethrow_exception(failure); }); },
        Qt::QueuedConnection);
}

void TStringGrid::Guarded(const std::function<void()>& work) {
    if (CommandGuard)
        CommandGuard(work);
    else
        work();
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    NotifyViewChanged();
}

bool TStringGrid::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const Qt::KeyboardModifiers mods =
                key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // QWidget::event would hand the focus on before keyPressEvent saw the key.
            if (mods == Qt::NoModifier) {
                keyPressEvent(key);
                return true;
            }
            if (mods == Qt::ControlModifier) {
                focusNextPrevChild(!back);
                return true;
            }
        }
    }
    return QAbstractScrollArea::event(event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // As in the editor: one cell along the row, the cell staying at the row's ends.
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const int col = std::clamp(col_ + (back ? -1 : 1), FixedCols(), ColCount() - 1);
        event->accept();
        Guarded([&] { MoveTo(col, row_); });
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int pageRows = std::max(1, verticalScrollBar()->pageStep());
    int col = col_, row = row_;
    switch (event->key()) {
        case Qt::Key_Left:
            --col;
            break;
        case Qt::Key_Right:
            ++col;
            break;
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_PageUp:
            row -= pageRows;
            break;
        case Qt::Key_PageDown:
            row += pageRows;
            break;
        case Qt::Key_Home:
            col = FixedCols();
            if (ctrl) row = FixedRows();
            break;
        case Qt::Key_End:
            col = ColCount() - 1;
            if (ctrl) row = RowCount() - 1;
            break;
        default:
            event->ignore();
            return;
    }
    event->accept();
    Guarded([&] { MoveCurrent(col, row, extend); });
}

int TStringGrid::ResizeTargetCol(const QPoint& pos) const {
    if (FixedRows() == 0 || pos.y() >= FixedExtent(shape_.RowHeights(), FixedRows())) return -1;
    for (const Span& s :
         VisibleSpans(shape_.ColWidths(), FixedCols(), leftCol_, viewport()->width()))
        if (std::abs(pos.x() - (s.pos + s.size)) <= kResizeMargin) return s.index;
    return -1;
}

int TStringGrid::ResizeTargetRow(const QPoint& pos) const {
    if (FixedCols() == 0 || pos.x() >= FixedExtent(shape_.ColWidths(), FixedCols())) return -1;
    for (const Span& s :
         VisibleSpans(shape_.RowHeights(), FixedRows(), topRow_, viewport()->height()))
        if (std::abs(pos.y() - (s.pos + s.size)) <= kResizeMargin) return s.index;
    return -1;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (const int col = ResizeTargetCol(pos); col >= 0) {
        drag_ = Drag::ColSize;
        ++sizeDrags_;
        dragIndex_ = col;
        dragOrigin_ = ColX(col);
        return;
    }
    if (const int row = ResizeTargetRow(pos); row >= 0) {
        drag_ = Drag::RowSize;
        ++sizeDrags_;
        dragIndex_ = row;
        dragOrigin_ = RowY(row);
        return;
    }
    const QPoint cell = CellAt(pos);
    if (cell.x() < 0 || cell.y() < 0) return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool colHeader = cell.y() < FixedRows() && cell.x() >= FixedCols();
    const bool rowHeader = cell.x() < FixedCols() && cell.y() >= FixedRows();
    if (cell.x() < FixedCols() && cell.y() < FixedRows()) {
        SelectAll();  // the corner
        return;
    }
    if (colHeader || rowHeader) {
        // A header selects its whole column (row); with Shift the selection reaches it.
        if (shift) {
            if (colHeader) anchorCol_ = cell.x();
            if (rowHeader) anchorRow_ = cell.y();
            wholeCols_ = wholeCols_ || colHeader;
            wholeRows_ = wholeRows_ || rowHeader;
            viewport()->update();
            AnnounceSelection();
        } else {
            // Selecting a header moves the current cell: a move that fails starts no drag.
            bool moved = false;
            Guarded([&] {
                if (colHeader)
                    SelectColumns(cell.x(), cell.x());
                else
                    SelectRows(cell.y(), cell.y());
                moved = true;
            });
            if (!moved) return;
        }
        drag_ = colHeader ? Drag::Cols : Drag::Rows;
        dragPos_ = pos;
        return;
    }
    if (shift) {
        // A Shift-click moves only the far corner; the current cell stays.
        anchorCol_ = cell.x();
        anchorRow_ = cell.y();
        wholeCols_ = wholeRows_ = false;
        viewport()->update();
        AnnounceSelection();
        drag_ = Drag::Select;
        return;
    }
    // A click selects the cell even when it is the current one already. A click that
    // fails starts no drag: the error box may well take the button's release.
    Guarded([&] {
        MoveCurrent(cell.x(), cell.y(), false, true);
        drag_ = Drag::Select;
    });
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (drag_) {
        case Drag::ColSize:
        case Drag::RowSize: {
            // A size that fails ends the drag: the error box takes the button's release.
            const Drag sizing = drag_;
            drag_ = Drag::None;
            Guarded([&] {
                if (sizing == Drag::ColSize && OnSizeColumn)
                    OnSizeColumn(dragIndex_, std::max(0, pos.x() - dragOrigin_));
                if (sizing == Drag::RowSize && OnSizeRow)
                    OnSizeRow(dragIndex_, std::max(0, pos.y() - dragOrigin_));
                drag_ = sizing;
            });
            return;
        }
        case Drag::Select:
        case Drag::Cols:
        case Drag::Rows: {
            DragTo(pos);
            // Past the view's edge the grid scrolls on, as long as the mouse stays there.
            if (viewport()->rect().contains(pos))
                autoScroll_->stop();
            else if (!autoScroll_->isActive())
                autoScroll_->start();
            return;
        }
        case Drag::None:
            if (ResizeTargetCol(pos) >= 0)
                viewport()->setCursor(Qt::SplitHCursor);
            else if (ResizeTargetRow(pos) >= 0)
                viewport()->setCursor(Qt::SplitVCursor);
            else
                viewport()->unsetCursor();
            return;
    }
}

void TStringGrid::mouseReleaseEvent(QMouseEvent*) {
    drag_ = Drag::None;
    autoScroll_->stop();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    // On a header line: the line's column (row) is to fit its contents.
    if (const int col = ResizeTargetCol(pos); col >= 0) {
        if (OnFitColumn) Guarded([&] { OnFitColumn(col); });
        return;
    }
    if (const int row = ResizeTargetRow(pos); row >= 0) {
        if (OnFitRow) Guarded([&] { OnFitRow(row); });
        return;
    }
    const QPoint cell = CellAt(pos);
    if (cell.x() < FixedCols() || cell.y() < FixedRows()) return;
    Guarded([&] {
        if (cell.x() != col_ || cell.y() != row_) MoveCurrent(cell.x(), cell.y(), false, true);
        if (OnDblClickCell) OnDblClickCell(cell.x(), cell.y());
    });
}

QPoint TStringGrid::DataCellNear(const QPoint& pos) const {
    auto nearest = [](const std::vector<Span>& spans, int fixed, int at) {
        int found = -1;
        for (const Span& s : spans) {
            if (s.index < fixed) continue;
            if (found < 0 || at >= s.pos) found = s.index;  // the last one begun at or before
        }
        return found;
    };
    const int col = nearest(
        VisibleSpans(shape_.ColWidths(), FixedCols(), leftCol_, viewport()->width()), FixedCols(),
        pos.x());
    const int row = nearest(
        VisibleSpans(shape_.RowHeights(), FixedRows(), topRow_, viewport()->height()), FixedRows(),
        pos.y());
    return {col, row};
}

void TStringGrid::DragTo(const QPoint& pos) {
    dragPos_ = pos;
    const QPoint cell = DataCellNear(pos);
    int col = anchorCol_, row = anchorRow_;
    if (drag_ != Drag::Rows && cell.x() >= 0) col = cell.x();
    if (drag_ != Drag::Cols && cell.y() >= 0) row = cell.y();
    if (col != anchorCol_ || row != anchorRow_) {
        anchorCol_ = col;
        anchorRow_ = row;
        viewport()->update();
        AnnounceSelection();
    }
}

void TStringGrid::AutoScroll() {
    if (drag_ != Drag::Select && drag_ != Drag::Cols && drag_ != Drag::Rows) {
        autoScroll_->stop();
        return;
    }
    const QRect view = viewport()->rect();
    const int fixedX = FixedExtent(shape_.ColWidths(), FixedCols());
    const int fixedY = FixedExtent(shape_.RowHeights(), FixedRows());
    int left = leftCol_, top = topRow_;
    if (drag_ != Drag::Rows) {
        if (dragPos_.x() > view.right()) left = std::min(leftCol_ + 1, LastLeftCol());
        if (dragPos_.x() < fixedX) left = std::max(leftCol_ - 1, FixedCols());
    }
    if (drag_ != Drag::Cols) {
        if (dragPos_.y() > view.bottom()) top = std::min(topRow_ + 1, LastTopRow());
        if (dragPos_.y() < fixedY) top = std::max(topRow_ - 1, FixedRows());
    }
    if (left != leftCol_ || top != topRow_) {
        leftCol_ = left;
        topRow_ = top;
        UpdateScrollBars();
        viewport()->update();
        NotifyViewChanged();
    }
    DragTo(dragPos_);
}

void TStringGrid::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    event->accept();
    Guarded([&] { MoveCurrent(col_, row_ + (delta < 0 ? 1 : -1), false); });
}

// Gaining or losing the focus changes how the current cell is drawn, and only that cell.
void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(CellRect(col_, row_).adjusted(0, 0, 1, 1));
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(CellRect(col_, row_).adjusted(0, 0, 1, 1));
}
