#include "app/ColorSwatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ScreenColors.h"

TColorSwatch::TColorSwatch(QWidget* parent) : QFrame(parent), color_(ScreenColor(clBtnFace)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click keeps the focus where it is, as the tool buttons do.
    setFocusPolicy(Qt::TabFocus);
}

void TColorSwatch::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void TColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void TColorSwatch::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TColorSwatch::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void TColorSwatch::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}

void TColorSwatch::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.fillRect(rect(), color_);
        if (hasFocus()) {
            // A dotted frame inside the border, in black and white so that it shows on
            // every colour.
            const QRect inner = rect().adjusted(2, 2, -3, -3);
            p.setPen(QPen(Qt::white, 1));
            p.drawRect(inner);
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(inner);
        }
    }
    QFrame::paintEvent(event);
}
