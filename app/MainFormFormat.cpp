// The formatting tool bar of the main window: what its controls show goes to the format
// commands, except while the tool bar only shows the current cell's look (selecting_); the
// font box names a face drawn by another family as such.
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QToolButton>
#include <optional>

#include "app/MainForm.h"
#include "files/IntegerText.h"
#include "platform/Fonts.h"

void TMainForm::ChooseTextColor() {
    formats_.ChooseTextColor([this](const QColor& color) { textColorSwatch_->SetColor(color); });
}

void TMainForm::ChooseBackColor() {
    formats_.ChooseBackColor([this](const QColor& color) { backColorSwatch_->SetColor(color); });
}

void TMainForm::FontChosen() {
    if (selecting_) return;
    const QString face = fontBox_->currentText();
    formats_.SetFontName(face);
}

// Sizes 5 to 25 apply as they are typed or picked, and so does text that is not a number
// (as 9, the text left as typed). A number outside the range is corrected only once the
// entry is finished, so that 10 to 25 can be typed digit by digit.
void TMainForm::SizeChosen() {
    if (selecting_) return;
    sizeTyped_ = true;
    const std::optional<int> typed = ParseIntegerText(sizeBox_->currentText());
    if (typed && (*typed < 5 || *typed > 25)) return;
    const int value = typed.value_or(9);
    // A size typed digit by digit is one step.
    formats_.SetFontSize(value);
}

void TMainForm::SizeBoxExited() {
    if (selecting_ || !sizeTyped_) return;
    sizeTyped_ = false;
    const std::optional<int> typed = ParseIntegerText(sizeBox_->currentText());
    if (typed && (*typed < 5 || *typed > 25)) {
        const int value = *typed > 25 ? 25 : 5;
        {
            // Correcting the text is part of this entry, not a new change.
            const QSignalBlocker blocker(sizeBox_);
            sizeBox_->setEditText(QString::number(value));
        }
        formats_.SetFontSize(value);
    }
    // The entry is finished: the next size typed is a step of its own.
    formats_.EndSizeEntry();
}

void TMainForm::ToggleBold() {
    if (selecting_) return;
    const bool down = boldButton_->isChecked();
    formats_.SetBold(down);
}

void TMainForm::ToggleItalic() {
    if (selecting_) return;
    const bool down = italicButton_->isChecked();
    formats_.SetItalic(down);
}

void TMainForm::ToggleUnderline() {
    if (selecting_) return;
    const bool down = underlineButton_->isChecked();
    formats_.SetUnderline(down);
}

void TMainForm::Align(int tag) {
    if (selecting_) return;
    formats_.Align(tag);
}

namespace {

// The family Qt draws `face` in, when that is not `face` itself: the metric twin of a
// Windows face, or whatever fontconfig chose for a face this system lacks.
std::optional<QString> DrawingFamily(const QString& face) {
    for (const QString& listed : QFontDatabase::families()) {
        if (listed.compare(face, Qt::CaseInsensitive) == 0 ||
            listed.startsWith(face + QStringLiteral(" ["), Qt::CaseInsensitive))
            return std::nullopt;
    }
    const QString drawn = QFontInfo(TextFont(face, 9)).family();
    if (drawn.compare(face, Qt::CaseInsensitive) == 0) return std::nullopt;
    return drawn;
}

QString SubstituteNote(const QString& drawn) {
    return QStringLiteral("代替フォント %1 で表示").arg(drawn);
}

}  // namespace

void TMainForm::MarkSubstitutedFace(int index) {
    if (const std::optional<QString> drawn = DrawingFamily(fontBox_->itemText(index)))
        fontBox_->setItemData(index, SubstituteNote(*drawn), Qt::ToolTipRole);
}

void TMainForm::ShowFontInBox(const QString& face) {
    int index = fontBox_->findText(face, Qt::MatchFixedString);
    if (index < 0 && !face.isEmpty()) {
        // A face the list lacks is shown all the same, in its sorted place.
        index = 0;
        while (index < fontBox_->count() &&
               QString::compare(fontBox_->itemText(index), face, Qt::CaseInsensitive) < 0)
            ++index;
        fontBox_->insertItem(index, face);
        MarkSubstitutedFace(index);
    }
    fontBox_->setCurrentIndex(index);
    const QString note =
        index >= 0 ? fontBox_->itemData(index, Qt::ToolTipRole).toString() : QString();
    fontBox_->setToolTip(note.isEmpty() ? QStringLiteral("フォント")
                                        : QStringLiteral("フォント (%1)").arg(note));
}
