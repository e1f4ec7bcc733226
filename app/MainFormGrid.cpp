// The grid's drawing, cell selection and the in-place editing of the main window.
#include <QComboBox>
#include <QFocusEvent>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/MainForm.h"
#include "platform/CellTextDraw.h"
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/ScreenColors.h"
#include "platform/SystemColors.h"

namespace {

const QColor kSelectionColor = ResolveColor(static_cast<TColor>(0xF5E1CF));

// The relative luminance of a colour (sRGB), 0 for black to 1 for white.
double Luminance(const QColor& color) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// How far two colours stand apart, from 1 (the same) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Below this contrast a line of one pixel or two is hard to see against the cell.
constexpr double kVisibleContrast = 3.0;

}  // namespace

namespace {

// Fonts the grid keeps made between paints: far more than a screen of cells shows.
constexpr std::size_t kGridFontsKept = 256;

}  // namespace

void TMainForm::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                         TGridDrawState state) {
    if (state.fixed) {
        if (col == 0 && row == 0) return;
        if (!headerFont_) {
            QFont header(QStringLiteral("ＭＳ ゴシック"));
            header.setPixelSize(12);
            header.setBold(true);
            header.setStyleStrategy(QFont::NoSubpixelAntialias);
            headerFont_.emplace(header);
        }
        // The headers are the window's, in the screen's colours; the cells below show
        // their own colours as the pages draw them.
        canvas.fillRect(rect, ScreenColor(clBtnFace));
        const QRect inner = rect.adjusted(2, 2, 0, 0);
        DrawCellText(canvas, inner, QString::number(row == 0 ? col : row), kFormatCenter,
                     *headerFont_, ScreenColor(clBtnText));
        return;
    }
    const TCellInfo& cell = CurrentTable().CellInfo[col][row];
    // The current cell keeps its own colours inside the selection and carries the grid's
    // frame, as spreadsheets show it.
    const bool current = col == grid_->Col() && row == grid_->Row();
    canvas.fillRect(rect,
                    state.selected && !current ? kSelectionColor : ResolveColor(cell.BackColor));
    // A table of many fonts must not grow the cache without end as it scrolls by.
    if (cellFonts_.Size() > kGridFontsKept) cellFonts_.Clear();
    DrawCellText(canvas, rect.adjusted(2, 2, 0, 0), cell.Text, cell.WFormat, cellFonts_.Of(cell),
                 ResolveColor(cell.FontColor));
    // On a cell as dark as the grid's frame (or as grey as its unfocused one) the frame
    // would vanish: a line of black or white, whichever stands out more, runs just inside
    // it. Light cells, the white default among them, keep the frame alone.
    const QColor back = ResolveColor(cell.BackColor);
    if (current &&
        Contrast(back, TStringGrid::CurrentFrameColor(state.focused)) < kVisibleContrast) {
        const QColor line = Contrast(back, Qt::white) >= Contrast(back, Qt::black)
                                ? QColor(Qt::white)
                                : QColor(Qt::black);
        QRegion ring(rect.adjusted(2, 2, -2, -2));
        ring -= QRegion(rect.adjusted(3, 3, -3, -3));
        canvas.setClipRegion(ring);
        canvas.fillRect(rect, line);
        canvas.setClipping(false);
    }
}

void TMainForm::PlaceEditor() {
    if (!editing_) return;
    const QRect rect = grid_->CellRect(editorCol_, editorRow_);
    if (rect.isEmpty()) {
        StopEditing();  // scrolled away: what was typed goes into its cell
        return;
    }
    const QPoint origin = grid_->geometry().topLeft() + rect.topLeft() + QPoint(1, 1);
    cellEditor_->setGeometry(origin.x(), origin.y(), rect.width() + 1, rect.height() + 1);
    ShowFormatInEditor(CurrentTable().CellInfo[editorCol_][editorRow_]);
}

void TMainForm::ShowFormatInEditor(const TCellInfo& cell) {
    cellEditor_->setFont(CellFont(cell));
    QTextOption option = cellEditor_->document()->defaultTextOption();
    if (alignLeftButton_->isChecked())
        option.setAlignment(Qt::AlignLeft);
    else if (alignCenterButton_->isChecked())
        option.setAlignment(Qt::AlignHCenter);
    else if (alignRightButton_->isChecked())
        option.setAlignment(Qt::AlignRight);
    cellEditor_->document()->setDefaultTextOption(option);
    QPalette pal = cellEditor_->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, ResolveColor(cell.BackColor));
        pal.setColor(group, QPalette::Text, ResolveColor(cell.FontColor));
    }
    cellEditor_->setPalette(pal);
}

void TMainForm::StopEditing() {
    if (!editing_) return;
    StoreEditorText();
    editing_ = false;
    // Hiding the focused editor would hand the focus on along the tab chain, to the font
    // box, say; the grid takes it instead. Only the window's own focus control counts: a
    // menu or a dialog that has it now gives it back to the grid.
    if (focusWidget() == cellEditor_) grid_->setFocus(Qt::OtherFocusReason);
    cellEditor_->hide();
    // The cell shows the stored text and the current cell's frame again.
    grid_->viewport()->update();
}

void TMainForm::AbandonEditing() {
    if (!editing_) return;
    // What the editor shows counts as stored: the cell keeps its text.
    cellEditor_->SetText(CurrentTable().CellInfo[editorCol_][editorRow_].Text);
    StopEditing();
}

void TMainForm::FocusMoved(QWidget* now) {
    if (!editing_ || !now || now->window() != this || now == cellEditor_) return;
    if (now == menuBar() || formatBar_->isAncestorOf(now)) return;  // formats for the cell
    StopEditing();
}

bool TMainForm::EditorKeyPress(QKeyEvent* event) {
    if (!editing_) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Escape:
            if (mods != Qt::NoModifier) return false;
            AbandonEditing();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            if (mods & ~Qt::ShiftModifier) return false;
            const bool back = event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            const int col = editorCol_, row = editorRow_;
            StopEditing();
            // The next cell in the row; at the row's end the cell stays current.
            const int next =
                std::clamp(col + (back ? -1 : 1), grid_->FixedCols(), grid_->ColCount() - 1);
            grid_->MoveTo(next, row);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter alone is a line break of the text; with Ctrl it stores and moves down,
            // as Enter does on the grid.
            if (mods != Qt::ControlModifier) return false;
            const int col = editorCol_, row = editorRow_;
            StopEditing();
            grid_->MoveTo(col, row + 1);
            return true;
        }
        default:
            return false;
    }
}

void TMainForm::GridDoubleClick(int col, int row) {
    if (col != grid_->Col() || row != grid_->Row()) return;
    StartEditing(QString(), true);
}

void TMainForm::SelectCell(int col, int row, bool& canSelect) {
    canSelect = true;
    // A move of the current cell ends the editing: what was typed goes to its own cell.
    StopEditing();
    const TCellInfo& cell = CurrentTable().CellInfo[col][row];
    editorCol_ = col;
    editorRow_ = row;
    cellEditor_->SetText(cell.Text);
    selecting_ = true;
    ShowFontInBox(cell.FontName);
    textColorSwatch_->SetColor(ResolveColor(cell.FontColor));
    backColorSwatch_->SetColor(ResolveColor(cell.BackColor));
    boldButton_->setChecked(cell.Bold);
    italicButton_->setChecked(cell.Italic);
    underlineButton_->setChecked(cell.Underline);
    sizeBox_->setEditText(QString::number(cell.FontSize));
    sizeTyped_ = false;
    if (cell.WFormat == 0)
        alignLeftButton_->setChecked(true);
    else if (cell.WFormat == 1)
        alignCenterButton_->setChecked(true);
    else if (cell.WFormat == 2)
        alignRightButton_->setChecked(true);
    selecting_ = false;
}

void TMainForm::ReloadCurrentCell() {
    bool canSelect = true;
    SelectCell(grid_->Col(), grid_->Row(), canSelect);
}

// Stores only typed text, and only once: a cell shown and left untouched keeps its bytes.
void TMainForm::EditorExited() {
    if (!cellEditor_->Typed()) return;
    const TCellInfoArray& cells = CurrentTable().CellInfo;
    if (editorCol_ < cells.ColCount() && editorRow_ < cells.RowCount()) {
        // Marked stored only once the step is kept: a failure leaves the text typed, to be
        // stored at the next chance.
        const TCellRange cell{editorCol_, editorRow_, editorCol_, editorRow_};
        const QString text = cellEditor_->Text();
        document_.Change(tr("入力"), [&](TEditStep& step, TTable& table) {
            step.WriteField(table, cell, &TCellInfo::Text, text);
        });
        cellEditor_->MarkStored();
        return;
    }
    cellEditor_->MarkStored();
}

void TMainForm::StoreEditorText() { EditorExited(); }

void TMainForm::ShowCellLooks() {
    grid_->viewport()->repaint();
    PlaceEditor();  // an open editor shows its cell's new look
}
