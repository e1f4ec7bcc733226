/*
 * Lets the user choose how a CSV file's bytes are decoded and split, and shows the first records
 * as those choices would read them. The dialog keeps the raw bytes, so each change of either combo
 * box starts again from them in UpdatePreview(), which refills the table, the message and the
 * state of the OK button. Options() reads the choices from the boxes, for the preview as well as
 * for the caller.
 */
#include "dialogs/CsvImportDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "dialogs/OkCancelButtons.h"
#include "files/TextEncoding.h"
#include "platform/Errors.h"
#include "platform/WindowStyle.h"

namespace {

// Comma is the default branch, so any byte other than a semicolon or a tab is shown as a comma.
QString SeparatorName(char separator) {
    switch (separator) {
        case ';':
            return QCoreApplication::translate("TCsvImportForm", "セミコロン");
        case '\t':
            return QCoreApplication::translate("TCsvImportForm", "タブ");
        default:
            return QCoreApplication::translate("TCsvImportForm", "カンマ");
    }
}

}  // namespace

TCsvImportForm::TCsvImportForm(QByteArray bytes, QString shownName, QWidget* parent)
    : QDialog(parent), bytes_(std::move(bytes)), shownName_(std::move(shownName)) {
    ApplyWindowStyle(this);
    setWindowTitle(tr("CSV形式 (表計算ソフト) のインポート"));
    resize(560, 420);

    encodingBox_ = new QComboBox(this);
    encodingBox_->setObjectName(QStringLiteral("encodingBox"));
    // Item data: the TTextEncoding each entry stands for.
    encodingBox_->addItem(tr("自動"), static_cast<int>(TTextEncoding::Auto));
    for (TTextEncoding e : {TTextEncoding::Utf8, TTextEncoding::ShiftJis, TTextEncoding::Utf16})
        encodingBox_->addItem(EncodingName(e), static_cast<int>(e));
    separatorBox_ = new QComboBox(this);
    separatorBox_->setObjectName(QStringLiteral("separatorBox"));
    separatorBox_->addItem(tr("自動"), static_cast<int>(TCsvSeparator::Auto));
    // Auto has its own entry above because its byte depends on the file; these three are fixed
    // choices, so an empty text is enough to get their bytes.
    for (TCsvSeparator s : {TCsvSeparator::Comma, TCsvSeparator::Semicolon, TCsvSeparator::Tab})
        separatorBox_->addItem(SeparatorName(CsvSeparatorByte(s, {})), static_cast<int>(s));

    previewTable_ = new QTableWidget(this);
    previewTable_->setObjectName(QStringLiteral("previewTable"));
    previewTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable_->setSelectionMode(QAbstractItemView::NoSelection);
    previewTable_->setWordWrap(false);
    previewTable_->setAccessibleName(tr("プレビュー"));
    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const TOkCancelButtons okCancel = MakeOkCancelButtons(*this);
    okButton_ = okCancel.ok;
    cancelButton_ = okCancel.cancel;

    auto* choices = new QHBoxLayout;
    auto* encodingLabel = new QLabel(tr("文字コード(&C):"), this);
    encodingLabel->setBuddy(encodingBox_);
    auto* separatorLabel = new QLabel(tr("区切り文字(&S):"), this);
    separatorLabel->setBuddy(separatorBox_);
    choices->addWidget(encodingLabel);
    choices->addWidget(encodingBox_);
    choices->addSpacing(16);
    choices->addWidget(separatorLabel);
    choices->addWidget(separatorBox_);
    choices->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(previewTable_, 1);
    layout->addWidget(messageLabel_);
    layout->addLayout(buttons);
    // Tab follows the eye: the two choices, the preview below them, the buttons.
    setTabOrder(encodingBox_, separatorBox_);
    setTabOrder(separatorBox_, previewTable_);
    setTabOrder(previewTable_, okButton_);
    setTabOrder(okButton_, cancelButton_);

    // Connected only now: the first addItem() on an empty box already changes its index, which
    // would have run UpdatePreview() before the table, label and OK button existed.
    connect(encodingBox_, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
    connect(separatorBox_, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
    // Nothing has signalled yet, so the first preview needs a call of its own.
    UpdatePreview();
}

TCsvReadOptions TCsvImportForm::Options() const {
    TCsvReadOptions options;
    options.encoding = static_cast<TTextEncoding>(encodingBox_->currentData().toInt());
    options.separator = static_cast<TCsvSeparator>(separatorBox_->currentData().toInt());
    return options;
}

// Rebuilds everything below the two boxes. It ends in one of two states: an empty table, a red
// message and OK disabled, or a filled table, plain notes and OK enabled. Each path sets all of
// these, as the previous run may have ended in the other state.
void TCsvImportForm::UpdatePreview() {
    const TCsvReadOptions options = Options();
    // Dropping the rows also deletes the old items. Without this a failed decoding would leave the
    // last preview standing, and short records would show old cells past their end.
    previewTable_->setRowCount(0);
    previewTable_->setColumnCount(0);
    // The import reads the whole file by these choices, so the whole file is checked here:
    // OK is offered only for a file that will be read.
    TTextBytes text;
    try {
        text = StrictTextBytes(bytes_, options.encoding, shownName_);
    } catch (const TabulonError& e) {
        messageLabel_->setText(ErrorBoxText(e.Message()));
        messageLabel_->setStyleSheet(QStringLiteral("color: #c00000;"));
        okButton_->setEnabled(false);
        return;
    }
    // Taken from the decoded text, not from bytes_, and used both to split the records and to name
    // the separator in the note.
    const char separator = CsvSeparatorByte(options.separator, text.bytes);
    // The very records the reader makes, so the preview shows the cells as they will be.
    // One field more than shown tells whether a record has more than the preview shows.
    std::vector<std::vector<QString>> records = CsvRecords(
        text, separator,
        {.records = kPreviewRecords, .fields = kPreviewFields + 1, .length = kPreviewLength});
    // Records may differ in length, so the widest one sets the column count: 2, 5 and 3 fields
    // give 5 columns.
    size_t columns = 0;
    for (const auto& record : records) columns = std::max(columns, record.size());
    const bool moreFields = columns > static_cast<size_t>(kPreviewFields);
    if (moreFields) {
        columns = kPreviewFields;
        // The smaller of the two sizes, so that only the extra field is cut off; a plain resize to
        // the column count would pad the short records with empty fields.
        for (auto& record : records) record.resize(std::min(record.size(), columns));
    }
    previewTable_->setRowCount(static_cast<int>(records.size()));
    previewTable_->setColumnCount(static_cast<int>(columns));
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t c = 0; c < records[r].size(); ++c) {
            // A copy for display: a line break inside a field becomes a single newline here, while
            // the record keeps its own.
            QString shown = records[r][c];
            shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            previewTable_->setItem(static_cast<int>(r), static_cast<int>(c),
                                   new QTableWidgetItem(shown));
        }
    // Needs the items in place: word wrap is off, but fields with line breaks still make their
    // rows taller.
    previewTable_->resizeRowsToContents();

    // Only choices left on automatic are reported. With the encoding fixed and the separator
    // automatic, the note names the separator alone; with both fixed, this part is left out.
    QStringList found;
    if (options.encoding == TTextEncoding::Auto)
        found << tr("文字コード: %1").arg(EncodingName(DetectEncoding(bytes_)));
    if (options.separator == TCsvSeparator::Auto)
        found << tr("区切り文字: %1").arg(SeparatorName(separator));
    QStringList notes;
    if (!found.isEmpty())
        notes << tr("自動で判定: %1").arg(found.join(tr("、")));
    if (moreFields) notes << tr("プレビューは先頭の %1 列までです").arg(kPreviewFields);
    // With no notes this sets an empty text, which also clears the error of an earlier choice.
    messageLabel_->setText(notes.join(tr("　")));
    messageLabel_->setStyleSheet(QString());
    okButton_->setEnabled(true);
}
