// The formatting commands of the main window: each writes one field of the tool bar into
// every cell of the selection and repaints the grid.
#include <QComboBox>
#include <QToolButton>

#include "app/MainForm.h"
#include "files/IntegerText.h"
#include "platform/SystemColors.h"

void TMainForm::ForEachSelected(const std::function<void(TCellInfo&)>& write) {
    const TGridRect sel = StringGrid1->Selection();
    for (int row = sel.Top; row <= sel.Bottom; ++row)
        for (int col = sel.Left; col <= sel.Right; ++col) write(CellInfo[col][row]);
    table_.MarkChanged();
    StringGrid1->viewport()->repaint();
}

// The shared colour dialog opens on the colour last confirmed in it, whichever panel that was.
void TMainForm::ChooseColorFor(TColorPanel* panel, TColor TCellInfo::*field) {
    const std::optional<QColor> color = Dialogs().Color(lastDialogColor_);
    if (!color) return;
    lastDialogColor_ = *color;
    panel->SetColor(*color);
    const TColor value = ToTColor(*color);
    ForEachSelected([value, field](TCellInfo& cell) { cell.*field = value; });
}

void TMainForm::Panel1Click() { ChooseColorFor(Panel1, &TCellInfo::FontColor); }

void TMainForm::Panel2Click() { ChooseColorFor(Panel2, &TCellInfo::BackColor); }

void TMainForm::ComboBox1Change() {
    if (Selecting) return;
    const QString face = ComboBox1->currentText();
    ForEachSelected([&face](TCellInfo& cell) { cell.FontName = face; });
}

// Sizes 5 to 25 apply as they are typed or picked, and so does text that is not a number
// (as 9, the text left as typed). A number outside the range is corrected only once the
// entry is finished, so that 10 to 25 can be typed digit by digit.
void TMainForm::ComboBox2Change() {
    if (Selecting) return;
    sizeTyped_ = true;
    const std::optional<int> typed = ParseIntegerText(ComboBox2->currentText());
    if (typed && (*typed < 5 || *typed > 25)) return;
    const int value = typed.value_or(9);
    ForEachSelected([value](TCellInfo& cell) { cell.FontSize = value; });
}

void TMainForm::ComboBox2Exit() {
    if (Selecting || !sizeTyped_) return;
    sizeTyped_ = false;
    const std::optional<int> typed = ParseIntegerText(ComboBox2->currentText());
    if (!typed || (*typed >= 5 && *typed <= 25)) return;
    const int value = *typed > 25 ? 25 : 5;
    {
        // Correcting the text is part of this entry, not a new change.
        const QSignalBlocker blocker(ComboBox2);
        ComboBox2->setEditText(QString::number(value));
    }
    ForEachSelected([value](TCellInfo& cell) { cell.FontSize = value; });
}

void TMainForm::ToolButton2Click() {
    if (Selecting) return;
    const bool down = ToolButton2->isChecked();
    ForEachSelected([down](TCellInfo& cell) { cell.Bold = down; });
}

void TMainForm::ToolButton3Click() {
    if (Selecting) return;
    const bool down = ToolButton3->isChecked();
    ForEachSelected([down](TCellInfo& cell) { cell.Italic = down; });
}

void TMainForm::ToolButton4Click() {
    if (Selecting) return;
    const bool down = ToolButton4->isChecked();
    ForEachSelected([down](TCellInfo& cell) { cell.Underline = down; });
}

void TMainForm::ToolButton6Click(int tag) {
    if (Selecting) return;
    const int format = tag == 1 ? 0 : tag == 2 ? 1 : 2;
    ForEachSelected([format](TCellInfo& cell) { cell.WFormat = format; });
}
