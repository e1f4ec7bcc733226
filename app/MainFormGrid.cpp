// The grid's drawing, cell selection and the in-place editor of the main window.
#include <QComboBox>
#include <QFocusEvent>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "app/MainForm.h"
#include "platform/CellTextDraw.h"
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/SystemColors.h"

namespace {

const QColor kSelectionColor = ResolveColor(static_cast<TColor>(0xF5E1CF));

}  // namespace

TMemo::TMemo(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    // A frame of its own, unlike the current cell's, so that an open editor is told apart
    // from a selected cell at a glance.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::WindowText, QColor(0, 102, 204));
    setPalette(pal);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    QFont f(DefaultFontName());
    f.setPixelSize(12);
    setFont(f);
}

QString TMemo::Text() const {
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TMemo::SetText(const QString& text) {
    // The editor's document knows only LF.
    const std::vector<QStringView> lines = SplitLines(QStringView(text));
    QString plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) plain += u'\n';
        plain += lines[i];
    }
    if (plain != toPlainText()) setPlainText(plain);
    // Compared with what the editor made of it, so that showing a cell and leaving it
    // untouched never writes it back with other line breaks.
    MarkStored();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // Every way of losing the focus stores, also to a menu, a dialog or another
    // application: whatever happens while the editor is away must find the text in its cell.
    emit exited();
}

void TMemo::wheelEvent(QWheelEvent* event) { emit wheelTurned(event); }

void TMainForm::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                    TGridDrawState state) {
    if (state.fixed) {
        if (col == 0 && row == 0) return;
        QFont font(QStringLiteral("ＭＳ ゴシック"));
        font.setPixelSize(12);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
        canvas.fillRect(rect, ResolveColor(clBtnFace));
        const QRect inner = rect.adjusted(2, 2, 0, 0);
        DrawCellText(canvas, inner, QString::number(row == 0 ? col : row), kFormatCenter, font,
                     ResolveColor(clWindowText));
        return;
    }
    const TCellInfo& cell = CellInfo[col][row];
    // The current cell keeps its own colours inside the selection and carries the grid's
    // frame, as spreadsheets show it.
    const bool current = col == StringGrid1->Col() && row == StringGrid1->Row();
    canvas.fillRect(rect, state.selected && !current ? kSelectionColor
                                                     : ResolveColor(cell.BackColor));
    DrawCellText(canvas, rect.adjusted(2, 2, 0, 0), cell.Text, cell.WFormat, CellFont(cell),
                 ResolveColor(cell.FontColor));
}

void TMainForm::PlaceEditor() {
    if (!editing_) return;
    const QRect rect = StringGrid1->CellRect(editorCol_, editorRow_);
    if (rect.isEmpty()) {
        StopEditing();  // scrolled away: what was typed goes into its cell
        return;
    }
    const QPoint origin = StringGrid1->geometry().topLeft() + rect.topLeft() + QPoint(1, 1);
    Memo1->setGeometry(origin.x(), origin.y(), rect.width() + 1, rect.height() + 1);
    ShowFormatInEditor(CellInfo[editorCol_][editorRow_]);
}

void TMainForm::ShowFormatInEditor(const TCellInfo& cell) {
    Memo1->setFont(CellFont(cell));
    QTextOption option = Memo1->document()->defaultTextOption();
    if (ToolButton6->isChecked())
        option.setAlignment(Qt::AlignLeft);
    else if (ToolButton7->isChecked())
        option.setAlignment(Qt::AlignHCenter);
    else if (ToolButton8->isChecked())
        option.setAlignment(Qt::AlignRight);
    Memo1->document()->setDefaultTextOption(option);
    QPalette pal = Memo1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, ResolveColor(cell.BackColor));
        pal.setColor(group, QPalette::Text, ResolveColor(cell.FontColor));
    }
    Memo1->setPalette(pal);
}

void TMainForm::StopEditing() {
    if (!editing_) return;
    StoreEditorText();
    editing_ = false;
    // Hiding the focused editor would hand the focus on along the tab chain, to the font
    // box, say; the grid takes it instead. Only the window's own focus control counts: a
    // menu or a dialog that has it now gives it back to the grid.
    if (focusWidget() == Memo1) StringGrid1->setFocus(Qt::OtherFocusReason);
    Memo1->hide();
    // The cell shows the stored text and the current cell's frame again.
    StringGrid1->viewport()->update();
}

void TMainForm::AbandonEditing() {
    if (!editing_) return;
    // What the editor shows counts as stored: the cell keeps its text.
    Memo1->SetText(CellInfo[editorCol_][editorRow_].Text);
    StopEditing();
}

void TMainForm::FocusMoved(QWidget* now) {
    if (!editing_ || !now || now->window() != this || now == Memo1) return;
    if (now == menuBar() || ToolBar1->isAncestorOf(now)) return;  // formats for the cell
    StopEditing();
}

bool TMainForm::Memo1KeyPress(QKeyEvent* event) {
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
            const int next = std::clamp(col + (back ? -1 : 1), StringGrid1->FixedCols(),
                                        StringGrid1->ColCount() - 1);
            StringGrid1->MoveTo(next, row);
            return true;
        }
        default:
            return false;
    }
}

void TMainForm::StringGrid1DblClick(int col, int row) {
    if (col != StringGrid1->Col() || row != StringGrid1->Row()) return;
    StartEditing(QString(), true);
}

void TMainForm::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    canSelect = true;
    // A move of the current cell ends the editing: what was typed goes to its own cell.
    StopEditing();
    const TCellInfo& cell = CellInfo[col][row];
    editorCol_ = col;
    editorRow_ = row;
    Memo1->SetText(cell.Text);
    Selecting = true;
    ComboBox1->setCurrentIndex(ComboBox1->findText(cell.FontName, Qt::MatchFixedString));
    Panel1->SetColor(ResolveColor(cell.FontColor));
    Panel2->SetColor(ResolveColor(cell.BackColor));
    ToolButton2->setChecked(cell.Bold);
    ToolButton3->setChecked(cell.Italic);
    ToolButton4->setChecked(cell.Underline);
    ComboBox2->setEditText(QString::number(cell.FontSize));
    sizeTyped_ = false;
    if (cell.WFormat == 0)
        ToolButton6->setChecked(true);
    else if (cell.WFormat == 1)
        ToolButton7->setChecked(true);
    else if (cell.WFormat == 2)
        ToolButton8->setChecked(true);
    Selecting = false;
}

void TMainForm::ReloadCurrentCell() {
    bool canSelect = true;
    StringGrid1SelectCell(StringGrid1->Col(), StringGrid1->Row(), canSelect);
}

// Stores only typed text, and only once: a cell shown and left untouched keeps its bytes.
void TMainForm::Memo1Exit() {
    if (!Memo1->Typed()) return;
    if (editorCol_ < CellInfo.ColCount() && editorRow_ < CellInfo.RowCount()) {
        // Marked stored only once the step is kept: a failure leaves the text typed, to be
        // stored at the next chance.
        TEditStep step(QStringLiteral("入力"), table_);
        step.WriteField(table_, TCellRange{editorCol_, editorRow_, editorCol_, editorRow_},
                        &TCellInfo::Text, Memo1->Text());
        Record(std::move(step));
        Memo1->MarkStored();
        return;
    }
    Memo1->MarkStored();
}

void TMainForm::StoreEditorText() { Memo1Exit(); }
