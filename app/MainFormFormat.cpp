// The formatting tool bar of the main window and its menu: what its controls show goes to
// the format commands, except while the tool bar only shows the current cell's look
// (selecting_); each menu item and its key press the control they stand for; the font box
// names a face drawn by another family as such.
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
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

void TMainForm::BuildFormatMenu() {
    formatMenu_ = menuBar()->addMenu(tr("書式(&O)"));
    // A style or an alignment is the press of its button, so that the item, the key and the
    // button are one command and the item shows the current cell's look as the button does.
    const auto pressing = [this](QToolButton* button, const QString& caption, QKeyCombination key) {
        QAction* action = formatMenu_->addAction(caption);
        action->setShortcut(QKeySequence(key));
        action->setCheckable(true);
        action->setChecked(button->isChecked());
        connect(button, &QToolButton::toggled, action, &QAction::setChecked);
        connect(action, &QAction::triggered, this, [this, button, action] {
            Run([button] { button->click(); });
            action->setChecked(button->isChecked());
        });
        // The hint names the key, after what it said.
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            button->toolTip(), action->shortcut().toString(QKeySequence::PortableText)));
        return action;
    };
    boldAction_ = pressing(boldButton_, tr("太字(&B)"), Qt::CTRL | Qt::Key_B);
    italicAction_ = pressing(italicButton_, tr("斜体(&I)"), Qt::CTRL | Qt::Key_I);
    underlineAction_ = pressing(underlineButton_, tr("下線(&U)"), Qt::CTRL | Qt::Key_U);
    formatMenu_->addSeparator();
    alignLeftAction_ =
        pressing(alignLeftButton_, tr("左揃え(&L)"), Qt::CTRL | Qt::Key_L);
    alignCenterAction_ =
        pressing(alignCenterButton_, tr("中央揃え(&E)"), Qt::CTRL | Qt::Key_E);
    alignRightAction_ =
        pressing(alignRightButton_, tr("右揃え(&R)"), Qt::CTRL | Qt::Key_R);
    // One alignment is checked, as one of the three buttons is down.
    auto* alignments = new QActionGroup(this);
    alignments->setExclusive(true);
    for (QAction* a : {alignLeftAction_, alignCenterAction_, alignRightAction_})
        alignments->addAction(a);
    formatMenu_->addSeparator();
    textColorAction_ = formatMenu_->addAction(tr("文字色(&C)..."));
    backColorAction_ = formatMenu_->addAction(tr("背景色(&K)..."));
    Connect(textColorAction_, &TMainForm::ChooseTextColor);
    Connect(backColorAction_, &TMainForm::ChooseBackColor);
    formatMenu_->addSeparator();
    // The boxes take the focus, where the arrow keys pick a face and a size is typed.
    fontAction_ = formatMenu_->addAction(tr("フォント(&F)..."));
    sizeAction_ = formatMenu_->addAction(tr("サイズ(&S)..."));
    connect(fontAction_, &QAction::triggered, this,
            [this] { fontBox_->setFocus(Qt::ShortcutFocusReason); });
    connect(sizeAction_, &QAction::triggered, this, [this] {
        sizeBox_->setFocus(Qt::ShortcutFocusReason);
        sizeBox_->lineEdit()->selectAll();
    });
}

void TMainForm::AddFormatsToGridMenu() {
    // The formats as the 書式 submenu: its access keys would clash with the edit commands'
    // (コピー(&C) and 文字色(&C), …), and a clash only highlights rather than choosing.
    gridMenu_->addSeparator();
    gridMenu_->addMenu(formatMenu_);
    gridMenu_->addMenu(columnMenu_);
    gridMenu_->addMenu(rowMenu_);
}

void TMainForm::ChainToolBarFocus() {
    QWidget* const chain[] = {cellEditor_,
                              backColorSwatch_,
                              textColorSwatch_,
                              fontBox_,
                              sizeBox_,
                              boldButton_,
                              italicButton_,
                              underlineButton_,
                              alignLeftButton_,
                              alignCenterButton_,
                              alignRightButton_,
                              addColumnButton_,
                              deleteColumnButton_,
                              addRowButton_,
                              deleteRowButton_};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) setTabOrder(chain[i], chain[i + 1]);
    for (QToolBar* bar : {formatBar_, linesBar_})
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->focusPolicy() & Qt::TabFocus) button->installEventFilter(this);
}

bool TMainForm::ToolButtonEvent(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || !controlBar_->isAncestorOf(button)) return false;
    const bool aligning = alignGroup_->buttons().contains(button);
    // Qt hands a group's buttons Tab one at a time, as radio buttons, while one of them has
    // the focus; here each alignment button is a stop of its own, as the others are.
    const auto everyAlignmentTabbed = [this] {
        for (QAbstractButton* b : alignGroup_->buttons()) b->setFocusPolicy(Qt::TabFocus);
    };
    if (aligning && event->type() == QEvent::FocusOut) everyAlignmentTabbed();
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!plain) return false;
            button->click();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (aligning) everyAlignmentTabbed();
            return false;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The arrows would press the neighbour in the group, changing the selection's
            // alignment on the way; the keyboard moves by Tab here.
            return aligning;
        default:
            return false;
    }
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
    return TMainForm::tr("代替フォント %1 で表示").arg(drawn);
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
    fontBox_->setToolTip(note.isEmpty() ? tr("フォント")
                                        : tr("フォント (%1)").arg(note));
}
