#include "app/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ScreenColors.h"

TColorSwatch::TColorSwatch(QWidget* parent) : QFrame(parent), color_(ScreenColor(clBtnFace)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void TColorSwatch::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void TColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void TColorSwatch::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.fillRect(rect(), color_);
    }
    QFrame::paintEvent(event);
}
