/*
 * Offers two output encodings as a pair of radio buttons, starting from the one the caller passes
 * in. The buttons themselves hold the choice: Encoding() reads their state when asked, so there is
 * no second copy to keep in step.
 */
#include "dialogs/CsvExportDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/OkCancelButtons.h"
#include "platform/WindowStyle.h"

TCsvExportForm::TCsvExportForm(TCsvOutputEncoding encoding, QWidget* parent) : QDialog(parent) {
    ApplyWindowStyle(this);
    setWindowTitle(tr("CSV形式のエクスポート"));

    auto* box = new QGroupBox(tr("文字コード"), this);
    box->setObjectName(QStringLiteral("encodingGroup"));
    utf8Button_ = new QRadioButton(tr("UTF-8 (BOM付き)(&U)"), box);
    utf8Button_->setObjectName(QStringLiteral("utf8Button"));
    shiftJisButton_ = new QRadioButton(QStringLiteral("Shift_JIS(&J)"), box);
    shiftJisButton_->setObjectName(QStringLiteral("shiftJisButton"));
    auto* group = new QButtonGroup(this);
    group->addButton(utf8Button_);
    group->addButton(shiftJisButton_);
    (encoding == TCsvOutputEncoding::ShiftJis ? shiftJisButton_ : utf8Button_)->setChecked(true);
    auto* choices = new QVBoxLayout(box);
    choices->addWidget(utf8Button_);
    choices->addWidget(shiftJisButton_);

    const TOkCancelButtons okCancel = MakeOkCancelButtons(*this);
    okButton_ = okCancel.ok;
    cancelButton_ = okCancel.cancel;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    // Tab follows the eye: the encodings, then the buttons.
    setTabOrder(utf8Button_, shiftJisButton_);
    setTabOrder(shiftJisButton_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    // Has to follow the filling of the layout, which the size hint is taken from. The 0 leaves the
    // height to the hint: a hint of 210 x 130 gives 280 x 130.
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

// Testing one button is enough: the two exclude each other and the constructor checks one of them.
TCsvOutputEncoding TCsvExportForm::Encoding() const {
    return shiftJisButton_->isChecked() ? TCsvOutputEncoding::ShiftJis : TCsvOutputEncoding::Utf8;
}
