// The grid's drawing, cell selection and the in-place editor of the main window.
#include <QComboBox>
#include <QFocusEvent>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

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
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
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
    const TCellRange sel = StringGrid1->Selection();
    const bool single = sel.Left == sel.Right && sel.Top == sel.Bottom;
    const bool kept = single && EditorKeptOverCurrentCell();
    const bool current = col == StringGrid1->Col() && row == StringGrid1->Row();
    if (single && current && (state.focused || kept)) {
        PlaceEditor(col, row, rect);
        return;
    }
    if (!kept) editorHideRequested_ = true;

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
    canvas.fillRect(rect, state.selected ? kSelectionColor : ResolveColor(cell.BackColor));
    DrawCellText(canvas, rect.adjusted(2, 2, 0, 0), cell.Text, cell.WFormat, CellFont(cell),
                 ResolveColor(cell.FontColor));
}

bool TMainForm::EditorKeptOverCurrentCell() const {
    const QWidget* f = focusWidget();
    return f && (f == Memo1 || f == menuBar() || ToolBar1->isAncestorOf(f));
}

void TMainForm::PlaceEditor(int col, int row, const QRect& rect) {
    const QPoint origin = StringGrid1->geometry().topLeft() + rect.topLeft() + QPoint(1, 1);
    Memo1->setGeometry(origin.x(), origin.y(), rect.width() + 1, rect.height() + 1);
    const TCellInfo& cell = CellInfo[col][row];
    ShowFormatInEditor(cell);
    if (col != editorCol_ || row != editorRow_) {
        StoreEditorText();  // into the cell it was typed into, before the editor moves on
        editorCol_ = col;
        editorRow_ = row;
        Memo1->SetText(cell.Text);
    } else if (!Memo1->Typed()) {
        Memo1->SetText(cell.Text);
    }
    editorPlaced_ = true;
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

// Within one paint the editor ends up shown when the focused current cell was drawn, and
// hidden when only other cells were: the state the grid settles in after its repaints.
void TMainForm::ApplyEditorState() {
    if (editorPlaced_) {
        Memo1->show();
    } else if (editorHideRequested_ && Memo1->isVisible()) {
        StoreEditorText();  // hiding never drops typed text
        Memo1->hide();
    }
    editorPlaced_ = editorHideRequested_ = false;
}

void TMainForm::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    canSelect = true;
    // The editor is about to show another cell: what was typed goes to its own cell first.
    StoreEditorText();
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
