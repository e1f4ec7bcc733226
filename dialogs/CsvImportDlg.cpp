#include "dialogs/CsvImportDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "files/TextEncoding.h"
#include "platform/Errors.h"
#include "platform/WindowStyle.h"

namespace {

QString SeparatorName(char separator) {
    switch (separator) {
        case ';':
            return QStringLiteral("セミコロン");
        case '\t':
            return QStringLiteral("タブ");
        default:
            return QStringLiteral("カンマ");
    }
}

}  // namespace

TCsvImportForm::TCsvImportForm(QByteArray bytes, QString shownName, QWidget* parent)
    : QDialog(parent), bytes_(std::move(bytes)), shownName_(std::move(shownName)) {
    ApplyWindowStyle(this);
    setWindowTitle(QStringLiteral("CSV形式 (表計算ソフト) のインポート"));
    resize(560, 420);

    EncodingBox = new QComboBox(this);
    // Item data: the TTextEncoding each entry stands for.
    EncodingBox->addItem(QStringLiteral("自動"), static_cast<int>(TTextEncoding::Auto));
    for (TTextEncoding e : {TTextEncoding::Utf8, TTextEncoding::ShiftJis, TTextEncoding::Utf16})
        EncodingBox->addItem(EncodingName(e), static_cast<int>(e));
    SeparatorBox = new QComboBox(this);
    SeparatorBox->addItem(QStringLiteral("自動"), static_cast<int>(TCsvSeparator::Auto));
    for (TCsvSeparator s : {TCsvSeparator::Comma, TCsvSeparator::Semicolon, TCsvSeparator::Tab})
        SeparatorBox->addItem(SeparatorName(CsvSeparatorByte(s, {})), static_cast<int>(s));

    Preview = new QTableWidget(this);
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->setSelectionMode(QAbstractItemView::NoSelection);
    Preview->setWordWrap(false);
    Message = new QLabel(this);
    Message->setWordWrap(true);
    Message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* choices = new QHBoxLayout;
    auto* encodingLabel = new QLabel(QStringLiteral("文字コード(&C):"), this);
    encodingLabel->setBuddy(EncodingBox);
    auto* separatorLabel = new QLabel(QStringLiteral("区切り文字(&S):"), this);
    separatorLabel->setBuddy(SeparatorBox);
    choices->addWidget(encodingLabel);
    choices->addWidget(EncodingBox);
    choices->addSpacing(16);
    choices->addWidget(separatorLabel);
    choices->addWidget(SeparatorBox);
    choices->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(Preview, 1);
    layout->addWidget(Message);
    layout->addLayout(buttons);

    connect(EncodingBox, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
    connect(SeparatorBox, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
    UpdatePreview();
}

TCsvReadOptions TCsvImportForm::Options() const {
    TCsvReadOptions options;
    options.encoding = static_cast<TTextEncoding>(EncodingBox->currentData().toInt());
    options.separator = static_cast<TCsvSeparator>(SeparatorBox->currentData().toInt());
    return options;
}

void TCsvImportForm::UpdatePreview() {
    const TCsvReadOptions options = Options();
    Preview->setRowCount(0);
    Preview->setColumnCount(0);
    // The import reads the whole file by these choices, so the whole file is checked here:
    // OK is offered only for a file that will be read.
    TTextBytes text;
    try {
        text = StrictTextBytes(bytes_, options.encoding, shownName_);
    } catch (const TabulonError& e) {
        Message->setText(ErrorBoxText(e.Message()));
        Message->setStyleSheet(QStringLiteral("color: #c00000;"));
        OkButton->setEnabled(false);
        return;
    }
    const char separator = CsvSeparatorByte(options.separator, text.bytes);
    // The very records the reader makes, so the preview shows the cells as they will be.
    // One field more than shown tells whether a record has more than the preview shows.
    std::vector<std::vector<QString>> records = CsvRecords(
        text, separator,
        {.records = kPreviewRecords, .fields = kPreviewFields + 1, .length = kPreviewLength});
    size_t columns = 0;
    for (const auto& record : records) columns = std::max(columns, record.size());
    const bool moreFields = columns > static_cast<size_t>(kPreviewFields);
    if (moreFields) {
        columns = kPreviewFields;
        for (auto& record : records) record.resize(std::min(record.size(), columns));
    }
    Preview->setRowCount(static_cast<int>(records.size()));
    Preview->setColumnCount(static_cast<int>(columns));
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t c = 0; c < records[r].size(); ++c) {
            QString shown = records[r][c];
            shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            Preview->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(shown));
        }
    Preview->resizeRowsToContents();

    QStringList found;
    if (options.encoding == TTextEncoding::Auto)
        found << QStringLiteral("文字コード: %1").arg(EncodingName(DetectEncoding(bytes_)));
    if (options.separator == TCsvSeparator::Auto)
        found << QStringLiteral("区切り文字: %1").arg(SeparatorName(separator));
    QStringList notes;
    if (!found.isEmpty())
        notes << QStringLiteral("自動で判定: ") + found.join(QStringLiteral("、"));
    if (moreFields) notes << QStringLiteral("プレビューは先頭の %1 列までです").arg(kPreviewFields);
    Message->setText(notes.join(QStringLiteral("　")));
    Message->setStyleSheet(QString());
    OkButton->setEnabled(true);
}
