#include "app/CellEditor.h"

#include <QFocusEvent>
#include <QPalette>
#include <QTextDocument>
#include <QWheelEvent>
#include <vector>

#include "model/CellInfo.h"
#include "platform/LineBreaks.h"

TCellEditor::TCellEditor(QWidget* parent) : QTextEdit(parent) {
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

QString TCellEditor::Text() const {
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TCellEditor::SetText(const QString& text) {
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

void TCellEditor::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // Every way of losing the focus stores, also to a menu, a dialog or another
    // application: whatever happens while the editor is away must find the text in its cell.
    emit exited();
}

void TCellEditor::wheelEvent(QWheelEvent* event) { emit wheelTurned(event); }
