// The formatting commands of the main window: each writes one field of the tool bar into
// every cell of the selection, as one step that can be undone, and repaints the grid.
#include <QComboBox>
#include <QToolButton>

#include "app/MainForm.h"
#include "files/IntegerText.h"
#include "platform/SystemColors.h"

template <typename T>
void TMainForm::WriteSelected(const QString& label, T TCellInfo::*field, const T& value,
                              const QString& mergeKey) {
    const TCellRange sel = grid_->Selection();
    // Only writes into the same cells join one step.
    document_.Change(
        label, [&](TEditStep& step, TTable& table) { step.WriteField(table, sel, field, value); },
        mergeKey.isEmpty() ? mergeKey
                           : QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(mergeKey)
                                 .arg(sel.Left)
                                 .arg(sel.Top)
                                 .arg(sel.Right)
                                 .arg(sel.Bottom));
    grid_->viewport()->repaint();
    PlaceEditor();  // an open editor shows its cell's new look
}

template void TMainForm::WriteSelected<QString>(const QString&, QString TCellInfo::*,
                                                const QString&, const QString&);

// The colour dialog opens on the current cell's colour of the field it sets, so that a small
// change of it starts from what the cell shows.
void TMainForm::ChooseColorFor(TColorSwatch* panel, TColor TCellInfo::*field,
                               const QString& label) {
    const TCellInfo& cell = CurrentTable().CellInfo[grid_->Col()][grid_->Row()];
    const std::optional<QColor> color = Dialogs().Color(ResolveColor(cell.*field));
    if (!color) return;
    panel->SetColor(*color);
    const TColor value = ToTColor(*color);
    WriteSelected(label, field, value);
}

void TMainForm::ChooseTextColor() {
    ChooseColorFor(textColorSwatch_, &TCellInfo::FontColor, QStringLiteral("文字色"));
}

void TMainForm::ChooseBackColor() {
    ChooseColorFor(backColorSwatch_, &TCellInfo::BackColor, QStringLiteral("背景色"));
}

void TMainForm::FontChosen() {
    if (Selecting) return;
    const QString face = fontBox_->currentText();
    WriteSelected(QStringLiteral("フォント"), &TCellInfo::FontName, face);
}

// Sizes 5 to 25 apply as they are typed or picked, and so does text that is not a number
// (as 9, the text left as typed). A number outside the range is corrected only once the
// entry is finished, so that 10 to 25 can be typed digit by digit.
void TMainForm::SizeChosen() {
    if (Selecting) return;
    sizeTyped_ = true;
    const std::optional<int> typed = ParseIntegerText(sizeBox_->currentText());
    if (typed && (*typed < 5 || *typed > 25)) return;
    const int value = typed.value_or(9);
    // A size typed digit by digit is one step.
    WriteSelected(QStringLiteral("フォント サイズ"), &TCellInfo::FontSize, value,
                  QStringLiteral("size"));
}

void TMainForm::SizeBoxExited() {
    if (Selecting || !sizeTyped_) return;
    sizeTyped_ = false;
    const std::optional<int> typed = ParseIntegerText(sizeBox_->currentText());
    if (typed && (*typed < 5 || *typed > 25)) {
        const int value = *typed > 25 ? 25 : 5;
        {
            // Correcting the text is part of this entry, not a new change.
            const QSignalBlocker blocker(sizeBox_);
            sizeBox_->setEditText(QString::number(value));
        }
        WriteSelected(QStringLiteral("フォント サイズ"), &TCellInfo::FontSize, value,
                      QStringLiteral("size"));
    }
    // The entry is finished: the next size typed is a step of its own.
    document_.EndMerge();
}

void TMainForm::ToggleBold() {
    if (Selecting) return;
    const bool down = boldButton_->isChecked();
    WriteSelected(QStringLiteral("太字"), &TCellInfo::Bold, down);
}

void TMainForm::ToggleItalic() {
    if (Selecting) return;
    const bool down = italicButton_->isChecked();
    WriteSelected(QStringLiteral("斜体"), &TCellInfo::Italic, down);
}

void TMainForm::ToggleUnderline() {
    if (Selecting) return;
    const bool down = underlineButton_->isChecked();
    WriteSelected(QStringLiteral("下線"), &TCellInfo::Underline, down);
}

void TMainForm::Align(int tag) {
    if (Selecting) return;
    const int format = tag == 1 ? 0 : tag == 2 ? 1 : 2;
    const QString label = tag == 1   ? QStringLiteral("左揃え")
                          : tag == 2 ? QStringLiteral("中央揃え")
                                     : QStringLiteral("右揃え");
    WriteSelected(label, &TCellInfo::WFormat, format);
}
