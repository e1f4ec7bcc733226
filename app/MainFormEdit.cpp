// Everyday editing on the main window: the clipboard with spreadsheets and word processors,
// clearing cells, undo and redo, and starting the editor from the keyboard.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/MainForm.h"
#include "files/HtmlTableReader.h"
#include "files/TabText.h"
#include "model/DataEdge.h"
#include "model/Limits.h"

namespace {

// Past this many cells the clipboard gets the tab-separated text alone: an HTML table of
// that size would take far more memory than any program that reads it can use.
constexpr std::int64_t kMaxHtmlCells = 100000;

bool IsRedoKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    return (key->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
           (key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
}

}  // namespace

void TMainForm::UpdateEditActions() {
    const TEditHistory& history = document_.History();
    const auto caption = [](const QString& command, const QString& step, const QString& key) {
        return step.isEmpty() ? QStringLiteral("%1(&%2)").arg(command, key)
                              : QStringLiteral("%1「%2」(&%3)").arg(command, step, key);
    };
    undoAction_->setEnabled(history.CanUndo());
    undoAction_->setText(caption(QStringLiteral("元に戻す"),
                                 history.CanUndo() ? history.NextUndo().Label() : QString(),
                                 QStringLiteral("U")));
    redoAction_->setEnabled(history.CanRedo());
    redoAction_->setText(caption(QStringLiteral("やり直し"),
                                 history.CanRedo() ? history.NextRedo().Label() : QString(),
                                 QStringLiteral("R")));
}

void TMainForm::Undo() {
    StoreEditorText();
    if (const std::optional<std::vector<TCellRange>> ranges = document_.Undo()) ShowStep(*ranges);
}

void TMainForm::Redo() {
    StoreEditorText();
    if (const std::optional<std::vector<TCellRange>> ranges = document_.Redo()) ShowStep(*ranges);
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

bool TMainForm::ActOnFocusedField(const std::function<void(QLineEdit&)>& onLine,
                                  const std::function<void(QTextEdit&)>& onEditor) {
    QWidget* field = FocusedTextField();
    if (!field) return false;
    if (auto* line = qobject_cast<QLineEdit*>(field))
        onLine(*line);
    else
        onEditor(*cellEditor_);
    return true;
}

void TMainForm::CopySelection() {
    const TCellRange sel = grid_->Selection();
    const TTable& table = CurrentTable();
    TTextRows texts;
    texts.reserve(static_cast<size_t>(sel.Bottom - sel.Top + 1));
    for (int row = sel.Top; row <= sel.Bottom; ++row) {
        std::vector<QString>& line = texts.emplace_back();
        line.reserve(static_cast<size_t>(sel.Right - sel.Left + 1));
        for (int col = sel.Left; col <= sel.Right; ++col)
            line.push_back(table.CellInfo[col][row].Text);
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(ToTabText(texts));
    if (sel.CellCount() <= kMaxHtmlCells) {
        std::vector<std::vector<TCellInfo>> cells;
        for (int row = sel.Top; row <= sel.Bottom; ++row) {
            std::vector<TCellInfo>& line = cells.emplace_back();
            for (int col = sel.Left; col <= sel.Right; ++col)
                line.push_back(table.CellInfo[col][row]);
        }
        data->setHtml(ToHtmlTable(cells));
    }
    QApplication::clipboard()->setMimeData(data.release());
}

void TMainForm::Copy() {
    if (ActOnFocusedField([](QLineEdit& line) { line.copy(); },
                          [](QTextEdit& editor) { editor.copy(); }))
        return;
    StoreEditorText();
    CopySelection();
}

void TMainForm::Cut() {
    if (ActOnFocusedField([](QLineEdit& line) { line.cut(); },
                          [](QTextEdit& editor) { editor.cut(); }))
        return;
    StoreEditorText();
    CopySelection();
    ClearSelectedTexts(QStringLiteral("切り取り"));
}

void TMainForm::ClearSelectedTexts(const QString& label) {
    const TCellRange sel = grid_->Selection();
    document_.Change(label, [&sel](TEditStep& step, TTable& table) {
        step.WriteField(table, sel, &TCellInfo::Text, QString());
    });
    ShowCellLooks();
    ReloadCurrentCell();  // the editor shows the emptied text
}

void TMainForm::Clear() {
    if (ActOnFocusedField([](QLineEdit& line) { line.del(); },
                          [](QTextEdit& editor) {
                              QTextCursor cursor = editor.textCursor();
                              if (cursor.hasSelection())
                                  cursor.removeSelectedText();
                              else
                                  cursor.deleteChar();
                              editor.setTextCursor(cursor);
                          }))
        return;
    StoreEditorText();
    ClearSelectedTexts(QStringLiteral("クリア"));
}

// A block goes to the selection's top left cell and the table grows to take it; one cell
// pasted into several selected cells fills them all. The clipboard's HTML table, where
// there is one, gives texts with their line breaks as the source showed them, and with
// `withLook` each cell's look; otherwise the tab-separated text gives the texts, and the
// cells pasted into keep their looks.
void TMainForm::PasteFromClipboard(bool withLook) {
    if (ActOnFocusedField([](QLineEdit& line) { line.paste(); },
                          [](QTextEdit& editor) { editor.paste(); }))  // plain text only
        return;
    StoreEditorText();
    std::optional<TCellRows> cells;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->hasHtml()) cells = ReadHtmlTable(data->html());
    if (cells && withLook) {
        PasteBlock(
            cells->size(), (*cells)[0].size(),
            [&](TEditStep& step, TTable& table, int left, int top) {
                step.WriteCells(table, left, top, std::move(*cells));
            },
            [&](TEditStep& step, TTable& table, const TCellRange& range) {
                const TCellInfo& cell = (*cells)[0][0];
                std::vector<std::vector<TCellInfo>> fill(
                    static_cast<size_t>(range.Bottom - range.Top + 1),
                    std::vector<TCellInfo>(static_cast<size_t>(range.Right - range.Left + 1),
                                           cell));
                step.WriteCells(table, range.Left, range.Top, std::move(fill));
            });
        return;
    }
    TTextRows rows;
    if (cells) {
        for (auto& row : *cells) {
            std::vector<QString>& texts = rows.emplace_back();
            texts.reserve(row.size());
            for (TCellInfo& cell : row) texts.push_back(std::move(cell.Text));
        }
    } else {
        rows = ParseTabText(QApplication::clipboard()->text());
    }
    if (rows.empty()) return;
    // A ragged block is made square with empty texts, as spreadsheets paste it.
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    for (auto& row : rows) row.resize(width);
    PasteBlock(
        rows.size(), width,
        [&](TEditStep& step, TTable& table, int left, int top) {
            step.WriteTexts(table, left, top, std::move(rows));
        },
        [&](TEditStep& step, TTable& table, const TCellRange& range) {
            step.WriteField(table, range, &TCellInfo::Text, rows[0][0]);
        });
}

void TMainForm::PasteBlock(
    size_t height, size_t width,
    const std::function<void(TEditStep&, TTable&, int, int)>& writeBlock,
    const std::function<void(TEditStep&, TTable&, const TCellRange&)>& fill) {
    const TCellRange sel = grid_->Selection();
    const QString label = QStringLiteral("貼り付け");
    if (height == 1 && width == 1 && !(sel.Left == sel.Right && sel.Top == sel.Bottom)) {
        document_.Change(label, [&](TEditStep& step, TTable& table) { fill(step, table, sel); });
        ReloadCurrentCell();
        grid_->Select(sel);
        grid_->viewport()->update();
        return;
    }
    const std::int64_t needCols = std::int64_t{sel.Left} + static_cast<std::int64_t>(width);
    const std::int64_t needRows = std::int64_t{sel.Top} + static_cast<std::int64_t>(height);
    const int cols = CurrentTable().Grid.ColCount();
    const int rowCount = CurrentTable().Grid.RowCount();
    const QString refusal = QStringLiteral("貼り付け出来ません");
    if (needCols > cols || needRows > rowCount) {
        // Checked before the counts are narrowed to the grid's int.
        Limits::CheckAppend(refusal, std::max<std::int64_t>(needCols, cols),
                            std::max<std::int64_t>(needRows, rowCount));
    }
    document_.GrowAndChange(
        label, static_cast<int>(std::max<std::int64_t>(needCols, cols)),
        static_cast<int>(std::max<std::int64_t>(needRows, rowCount)), refusal,
        [&](TEditStep& step, TTable& table) { writeBlock(step, table, sel.Left, sel.Top); });
    ReloadCurrentCell();
    grid_->Select(TCellRange{sel.Left, sel.Top, sel.Left + static_cast<int>(width) - 1,
                             sel.Top + static_cast<int>(height) - 1});
    grid_->viewport()->update();
}

void TMainForm::Paste() { PasteFromClipboard(true); }

void TMainForm::PasteText() { PasteFromClipboard(false); }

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

void TMainForm::SelectAll() {
    if (ActOnFocusedField([](QLineEdit& line) { line.selectAll(); },
                          [](QTextEdit& editor) { editor.selectAll(); }))
        return;
    grid_->SelectAll();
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
            Clear();
            return true;
        case Qt::Key_Backspace:
            if (!plain) return false;
            return StartEditing(QString(), false);
        case Qt::Key_F2:
            if (!plain) return false;
            return StartEditing(QString(), true);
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
