// The grid's drawing, cell selection and the in-place editor of the main window.
#include <QComboBox>
#include <QFocusEvent>
#include <QPainter>
#include <QToolButton>

#include "app/MainForm.h"
#include "platform/CellTextDraw.h"
#include "platform/Fonts.h"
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
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
}

QString TMemo::Text() const {
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TMemo::SetText(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    if (plain != toPlainText()) setPlainText(plain);
}

void TMemo::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // Leaving for another control of the window stores the text; the window losing
    // activation, or a menu opening, does not.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason)
        emit exited();
}

void TMainForm::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                    TGridDrawState state) {
    const TGridRect sel = StringGrid1->Selection();
    const bool single = sel.Left == sel.Right && sel.Top == sel.Bottom;
    if (single && state.focused) {
        const TCellInfo& cell = CellInfo[col][row];
        const QPoint origin = StringGrid1->geometry().topLeft() + rect.topLeft() + QPoint(1, 1);
        Memo1->setGeometry(origin.x(), origin.y(), rect.width() + 1, rect.height() + 1);
        QFont font = CellFont(cell.FontName, cell.FontSize, cell.Bold, cell.Italic, cell.Underline);
        Memo1->setFont(font);
        QTextOption option = Memo1->document()->defaultTextOption();
        if (ToolButton6->isChecked())
            option.setAlignment(Qt::AlignLeft);
        else if (ToolButton7->isChecked())
            option.setAlignment(Qt::AlignHCenter);
        else if (ToolButton8->isChecked())
            option.setAlignment(Qt::AlignRight);
        Memo1->document()->setDefaultTextOption(option);
        QPalette pal = Memo1->palette();
        pal.setColor(QPalette::Base, ResolveColor(cell.BackColor));
        pal.setColor(QPalette::Text, ResolveColor(cell.FontColor));
        Memo1->setPalette(pal);
        Memo1->SetText(cell.Text);
        editorPlaced_ = true;
        return;
    }
    // The cell under an editor that is being typed into is covered by it: it is not drawn,
    // and drawing it does not take the editor away.
    const bool editing = Memo1->isVisible() && Memo1->hasFocus();
    if (editing && single && col == StringGrid1->Col() && row == StringGrid1->Row()) return;
    if (!editing || !single) editorHideRequested_ = true;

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
    DrawCellText(canvas, rect.adjusted(2, 2, 0, 0), cell.Text, cell.WFormat,
                 CellFont(cell.FontName, cell.FontSize, cell.Bold, cell.Italic, cell.Underline),
                 ResolveColor(cell.FontColor));
}

// Within one paint the editor ends up shown when the focused current cell was drawn, and
// hidden when only other cells were: the state the grid settles in after its repaints.
void TMainForm::ApplyEditorState() {
    if (editorPlaced_)
        Memo1->show();
    else if (editorHideRequested_ && Memo1->isVisible())
        Memo1->hide();
    editorPlaced_ = editorHideRequested_ = false;
}

void TMainForm::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    canSelect = true;
    const TCellInfo& cell = CellInfo[col][row];
    Memo1->SetText(cell.Text);
    Selecting = true;
    ComboBox1->setCurrentIndex(ComboBox1->findText(cell.FontName, Qt::MatchFixedString));
    Panel1->SetColor(ResolveColor(cell.FontColor));
    Panel2->SetColor(ResolveColor(cell.BackColor));
    ToolButton2->setChecked(cell.Bold);
    ToolButton3->setChecked(cell.Italic);
    ToolButton4->setChecked(cell.Underline);
    ComboBox2->setEditText(QString::number(cell.FontSize));
    if (cell.WFormat == 0)
        ToolButton6->setChecked(true);
    else if (cell.WFormat == 1)
        ToolButton7->setChecked(true);
    else if (cell.WFormat == 2)
        ToolButton8->setChecked(true);
    Selecting = false;
}

void TMainForm::Memo1Exit() {
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    if (col < CellInfo.ColCount() && row < CellInfo.RowCount())
        CellInfo[col][row].Text = Memo1->Text();
}

void TMainForm::StoreEditorText() {
    if (Memo1->hasFocus()) Memo1Exit();
}
