// The window's side of everyday editing: the names of the steps undo and redo take, the
// step shown once taken, the text fields the clipboard commands act on, the grid's menu and
// its keys, and starting the editor from the keyboard.
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextCursor>

#include "app/MainForm.h"
#include "model/DataEdge.h"

namespace {

bool IsRedoKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    return (key->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
           (key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
}

}  // namespace

void TMainForm::UpdateEditActions() {
    const TEditHistory& history = document_.History();
    const auto caption = [](const QString& plain, const QString& withStep, const QString& step) {
        return step.isEmpty() ? plain : withStep.arg(step);
    };
    undoAction_->setEnabled(history.CanUndo());
    undoAction_->setText(caption(tr("元に戻す(&U)"), tr("元に戻す「%1」(&U)"),
                                 history.CanUndo() ? history.NextUndo().Label() : QString()));
    redoAction_->setEnabled(history.CanRedo());
    redoAction_->setText(caption(tr("やり直し(&R)"), tr("やり直し「%1」(&R)"),
                                 history.CanRedo() ? history.NextRedo().Label() : QString()));
}

void TMainForm::ShowStep(const std::vector<TCellRange>& ranges) {
    const QString& title = CurrentTable().Title;
    if (titleField_->text() != title) {
        const QSignalBlocker blocker(titleField_);
        titleField_->setText(title);
    }
    if (!ranges.empty()) {
        // The cells the step wrote become the selection, so the user sees what changed.
        const TCellRange& r = ranges.front();
        grid_->Select(r);
    } else {
        ReloadCurrentCell();
    }
    grid_->viewport()->update();
    UpdateEditActions();
}

QWidget* TMainForm::FocusedTextField() const {
    QWidget* focus = focusWidget();
    if (focus == cellEditor_ || focus == titleField_) return focus;
    // The size box keeps the focus itself and hands its keys to its line edit.
    if (focus == sizeBox_ || focus == sizeBox_->lineEdit()) return sizeBox_->lineEdit();
    return nullptr;
}

bool TMainForm::ActOnFocusedTextField(TTextFieldAction action) {
    QWidget* field = FocusedTextField();
    if (!field) return false;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        switch (action) {
            case TTextFieldAction::Cut:
                line->cut();
                break;
            case TTextFieldAction::Copy:
                line->copy();
                break;
            case TTextFieldAction::Paste:
                line->paste();
                break;
            case TTextFieldAction::Delete:
                line->del();
                break;
            case TTextFieldAction::SelectAll:
                line->selectAll();
                break;
        }
        return true;
    }
    switch (action) {
        case TTextFieldAction::Cut:
            cellEditor_->cut();
            break;
        case TTextFieldAction::Copy:
            cellEditor_->copy();
            break;
        case TTextFieldAction::Paste:
            cellEditor_->paste();
            break;  // plain text only
        case TTextFieldAction::Delete: {
            QTextCursor cursor = cellEditor_->textCursor();
            if (cursor.hasSelection())
                cursor.removeSelectedText();
            else
                cursor.deleteChar();
            cellEditor_->setTextCursor(cursor);
            break;
        }
        case TTextFieldAction::SelectAll:
            cellEditor_->selectAll();
            break;
    }
    return true;
}

void TMainForm::SelectCells(const TCellRange& sel) {
    grid_->Select(sel);
    grid_->viewport()->update();
}

void TMainForm::ShowGridMenu(const QPoint& pos) {
    const QPoint cell = grid_->CellAt(pos);
    const TCellRange sel = grid_->Selection();
    const bool inside = cell.x() >= sel.Left && cell.x() <= sel.Right && cell.y() >= sel.Top &&
                        cell.y() <= sel.Bottom;
    // A click outside the selection selects the cell clicked, as the left button would.
    if (!inside && cell.x() >= grid_->FixedCols() && cell.y() >= grid_->FixedRows())
        grid_->MoveTo(cell.x(), cell.y());
    gridMenu_->popup(grid_->viewport()->mapToGlobal(pos));
}

void TMainForm::ShowGridMenuAtCurrentCell() {
    QWidget* view = grid_->viewport();
    const QRect cell = grid_->CellRect(grid_->Col(), grid_->Row()).intersected(view->rect());
    // A current cell scrolled out of view leaves the menu at the view's corner.
    const QPoint at = cell.isEmpty() ? QPoint(0, 0) : QPoint(cell.left(), cell.bottom() + 1);
    gridMenu_->popup(view->mapToGlobal(at));
}

bool TMainForm::StartEditing(const QString& text, bool keep) {
    // Makes the current cell the selection and scrolls it into view, then lays the editor
    // over it with the cell's text and look.
    grid_->MoveTo(grid_->Col(), grid_->Row());
    editing_ = true;
    PlaceEditor();
    if (!editing_) return false;
    cellEditor_->show();
    cellEditor_->raise();
    if (!keep) {
        // Through a cursor, so that the editor's own undo brings the cell's text back.
        QTextCursor all(cellEditor_->document());
        all.select(QTextCursor::Document);
        all.insertText(text);
    }
    // Moving the focus off a widget that takes input methods commits the composition to
    // that widget; the grid hands its composition to the editor itself, so for the move it
    // takes none.
    grid_->setAttribute(Qt::WA_InputMethodEnabled, false);
    cellEditor_->setFocus(Qt::OtherFocusReason);
    grid_->setAttribute(Qt::WA_InputMethodEnabled, true);
    cellEditor_->moveCursor(QTextCursor::End);
    return true;
}

// With an input method on, typing on the grid composes there first: the editor opens empty
// and takes the composition, as it takes a key typed without one.
bool TMainForm::GridInputMethod(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() && event->preeditString().isEmpty()) return false;
    if (!forwardingInput_) {
        forwardingInput_ = true;
        const bool opened = StartEditing(QString(), false);
        forwardingInput_ = false;
        if (!opened) return false;
    }
    QCoreApplication::sendEvent(cellEditor_, event);
    return true;
}

bool TMainForm::GridKeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    switch (event->key()) {
        case Qt::Key_Delete:
            if (!plain) return false;
            edits_.Clear();
            return true;
        case Qt::Key_Backspace:
            if (!plain) return false;
            return StartEditing(QString(), false);
        case Qt::Key_F2:
            if (!plain) return false;
            return StartEditing(QString(), true);
        case Qt::Key_Menu:
        case Qt::Key_F10:
            // The menu key alone, or Shift+F10 as on every desktop without one.
            if (event->key() == Qt::Key_Menu ? !plain : mods != Qt::ShiftModifier) return false;
            ShowGridMenuAtCurrentCell();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Ctrl jumps to the edge of the data, Ctrl+Shift selects up to it.
            if (!(mods & Qt::ControlModifier) ||
                (mods & ~(Qt::ControlModifier | Qt::ShiftModifier)))
                return false;
            const int key = event->key();
            const int col = grid_->Col(), row = grid_->Row();
            const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
            const int step = key == Qt::Key_Right || key == Qt::Key_Down ? 1 : -1;
            const auto filled = [&](int i) {
                const TCellInfoArray& cells = CurrentTable().CellInfo;
                return !(across ? cells[i][row] : cells[col][i]).Text.isEmpty();
            };
            const int target =
                across ? DataEdge(filled, col, step, grid_->FixedCols(), grid_->ColCount() - 1)
                       : DataEdge(filled, row, step, grid_->FixedRows(), grid_->RowCount() - 1);
            grid_->GoTo(across ? target : col, across ? row : target, mods & Qt::ShiftModifier);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!plain && mods != Qt::ShiftModifier) return false;
            grid_->MoveTo(grid_->Col(),
                          mods == Qt::ShiftModifier ? grid_->Row() - 1 : grid_->Row() + 1);
            return true;
        default:
            break;
    }
    // A printable character, typed alone, with Shift or with AltGr (as capitals and
    // symbols are).
    if (mods & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier)) return false;
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    return StartEditing(text, false);
}

namespace {

// Takes the redo keys in a text field before the window's shortcuts see them.
class TextFieldRedoKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        if (!IsRedoKey(static_cast<QKeyEvent*>(event))) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();  // the field takes the key instead of the window's redo
            return true;
        }
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            line->redo();
        else if (auto* text = qobject_cast<QTextEdit*>(watched))
            text->redo();
        else if (auto* box = qobject_cast<QComboBox*>(watched); box && box->lineEdit())
            box->lineEdit()->redo();
        return true;
    }
};

}  // namespace

void TMainForm::KeepRedoKeysInTextFields() {
    auto* filter = new TextFieldRedoKeys(this);
    cellEditor_->installEventFilter(filter);
    titleField_->installEventFilter(filter);
    // The size box holds the focus and passes its keys to its line edit by a direct call,
    // which event filters on the line edit never see.
    sizeBox_->installEventFilter(filter);
    sizeBox_->lineEdit()->installEventFilter(filter);
}
