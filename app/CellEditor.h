// The in-place editor over a cell of the grid.
#pragma once

#include <QString>
#include <QTextEdit>

// The in-place editor; reports when it loses the keyboard focus, for whatever reason, and
// passes the wheel on to the grid.
class TCellEditor : public QTextEdit {
    Q_OBJECT
  public:
    explicit TCellEditor(QWidget* parent = nullptr);
    // The text with its lines joined by CR LF.
    QString Text() const;
    // Shows a cell's text; what is shown now counts as stored.
    void SetText(const QString& text);
    // True when the text differs from what was last shown or stored: the user typed.
    bool Typed() const { return toPlainText() != stored_; }
    void MarkStored() { stored_ = toPlainText(); }
  signals:
    void exited();
    void wheelTurned(QWheelEvent* event);

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QString stored_;
};
