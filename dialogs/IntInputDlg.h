// The small dialog that asks for one integer, 1 to 1000, for the width and height commands.
#pragma once

#include <QAbstractSpinBox>
#include <QDialog>

class QLineEdit;
class QPushButton;

// An integer field with up and down buttons: digits, signs and the decimal separator may be
// typed; a value outside the range becomes the nearer bound when the field loses the focus.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
  public:
    TSpinEdit(int minimum, int maximum, QWidget* parent = nullptr);

    // The text as an integer, or 1 when it is not one.
    int Value() const;
    void SetValue(int value);

    // The editable text, as the user types it.
    QLineEdit* Editor() const { return lineEdit(); }

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    // A value outside the range becomes the nearer bound.
    void ClampToRange();

  protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int minimum_, maximum_;
};

class TIntInputForm : public QDialog {
    Q_OBJECT
  public:
    explicit TIntInputForm(QWidget* parent = nullptr);

    // The value as the field shows it, or 1 when that is not an integer.
    int Value() const;

    // Opens centred on the screen, not over the window that owns it.
    void setVisible(bool visible) override;

  protected:
    // Enter confirms the value as "O K" does (the default button); Esc does not close.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TSpinEdit* valueBox_;
    QPushButton* okButton_;      // "O K"
    QPushButton* cancelButton_;  // "Cancel"
};
