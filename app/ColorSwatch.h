// A colour swatch of the formatting tool bar: shows a colour and reports clicks.
#pragma once

#include <QColor>
#include <QFrame>

class TColorSwatch : public QFrame {
    Q_OBJECT
  public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
};
