#include "dialogs/CsvExportDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/WindowStyle.h"

TCsvExportForm::TCsvExportForm(TCsvOutputEncoding encoding, QWidget* parent) : QDialog(parent) {
    ApplyWindowStyle(this);
    setWindowTitle(QStringLiteral("CSV形式のエクスポート"));

    auto* box = new QGroupBox(QStringLiteral("文字コード"), this);
    Utf8Button = new QRadioButton(QStringLiteral("UTF-8 (BOM付き)(&U)"), box);
    ShiftJisButton = new QRadioButton(QStringLiteral("Shift_JIS(&J)"), box);
    auto* group = new QButtonGroup(this);
    group->addButton(Utf8Button);
    group->addButton(ShiftJisButton);
    (encoding == TCsvOutputEncoding::ShiftJis ? ShiftJisButton : Utf8Button)->setChecked(true);
    auto* choices = new QVBoxLayout(box);
    choices->addWidget(Utf8Button);
    choices->addWidget(ShiftJisButton);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

TCsvOutputEncoding TCsvExportForm::Encoding() const {
    return ShiftJisButton->isChecked() ? TCsvOutputEncoding::ShiftJis : TCsvOutputEncoding::Utf8;
}
