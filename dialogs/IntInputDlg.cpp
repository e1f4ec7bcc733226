/*
 * An integer field and the fixed-size modal dialog around it. The field's text is its only state:
 * reading parses it afresh, and stepping or clamping writes it back. Typing may leave the text out
 * of range or not a number at all; the range is enforced when the field steps, loses the focus, or
 * Enter is pressed in the dialog.
 */
#include "dialogs/IntInputDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "files/IntegerText.h"
#include "platform/WindowStyle.h"
#include "platform/AccessibleNames.h"

TSpinEdit::TSpinEdit(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
    SetValue(minimum);
}

int TSpinEdit::Value() const { return ParseIntegerText(lineEdit()->text()).value_or(1); }

void TSpinEdit::SetValue(int value) { lineEdit()->setText(QString::number(value)); }

// Checks characters only, not their order or the range, so an empty text or a lone "-" passes and
// Value() then falls back to 1.
QValidator::State TSpinEdit::validate(QString& input, int&) const {
    for (QChar c : input)
        if (!c.isDigit() && c != u'+' && c != u'-' && c != u'.') return QValidator::Invalid;
    return QValidator::Acceptable;
}

// The sum is made in long long so that it cannot overflow before the clamp: in the range 1 to
// 1000, 995 stepped by 10 gives 1000.
void TSpinEdit::stepBy(int steps) {
    SetValue(static_cast<int>(
        std::clamp<long long>(static_cast<long long>(Value()) + steps, minimum_, maximum_)));
}

void TSpinEdit::ClampToRange() {
    // Text that does not parse stays as typed; in the range 1 to 1000, 1500 becomes 1000 and 0
    // becomes 1.
    const auto value = ParseIntegerText(lineEdit()->text());
    if (value && (*value < minimum_ || *value > maximum_))
        SetValue(std::clamp(*value, minimum_, maximum_));
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    // Clamped first, because the base class emits editingFinished here and its receivers should
    // read the final value.
    ClampToRange();
    QAbstractSpinBox::focusOutEvent(event);
}

TIntInputForm::TIntInputForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("値を入力して下さい"));
    setFixedSize(241, 86);
    ApplyWindowStyle(this);
    valueBox_ = new TSpinEdit(1, 1000, this);
    valueBox_->setObjectName(QStringLiteral("valueBox"));
    valueBox_->setGeometry(16, 16, 121, 21);
    SetAccessibleName(valueBox_, tr("値"));
    okButton_ = new QPushButton(QStringLiteral("O K"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(152, 16, 75, 25);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setGeometry(152, 48, 75, 25);
    // An auto-default button becomes the default while focused, so Enter on Cancel would cancel;
    // without it Enter stays with "O K".
    for (QPushButton* b : {okButton_, cancelButton_}) b->setAutoDefault(false);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(valueBox_, okButton_);
    setTabOrder(okButton_, cancelButton_);
}

int TIntInputForm::Value() const { return valueBox_->Value(); }

void TIntInputForm::setVisible(bool visible) {
    if (visible && !isVisible()) {
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        if (screen) {
            // Placed before it is shown, so the dialog does not move itself over its owner.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

void TIntInputForm::keyPressEvent(QKeyEvent* event) {
    // Swallowed here, since QDialog would reject on Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // The value is taken as the field shows it once it has lost the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) valueBox_->ClampToRange();
    QDialog::keyPressEvent(event);
}
