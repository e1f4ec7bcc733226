/*
 * Each choice here ends in WriteSelected, which changes one TCellInfo field over the selection as
 * a labelled document step and then has the view show the result. Colours first pass through
 * ChooseColor and its dialog. Only font sizes give a merge key, and EndSizeEntry ends that
 * merging.
 */
#include "app/FormatCommands.h"

#include <optional>

#include "app/Document.h"
#include "app/TableView.h"
#include "dialogs/Dialogs.h"
#include "platform/SystemColors.h"

template <typename T>
void TFormatCommands::WriteSelected(const QString& label, T TCellInfo::*field, const T& value,
                                    const QString& mergeKey) {
    // Text typed into the open editor is its cell's before the cell's look changes.
    view_.StoreEditorText();
    // Read once, so that the write and the key name the same cells: "size" over columns 2 to 4 and
    // rows 3 to 5 gives "size 2 3 4 5". An empty key stays empty, as adding the cells would make
    // it a real key and join unrelated changes.
    const TCellRange sel = view_.Selection();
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
    view_.ShowCellLooks();
}

void TFormatCommands::ChooseColor(TColor TCellInfo::*field, const QString& label,
                                  const std::function<void(const QColor&)>& shown) {
    view_.StoreEditorText();
    const QPoint current = view_.CurrentCell();
    const TCellInfo& cell = document_.Table().CellInfo[current.x()][current.y()];
    const std::optional<QColor> color = view_.Dialogs().Color(ResolveColor(cell.*field));
    // On cancel neither `shown` nor the cells' colours are touched, but text stored from the
    // editor above stays stored.
    if (!color) return;
    shown(*color);
    const TColor value = ToTColor(*color);
    WriteSelected(label, field, value);
}

void TFormatCommands::ChooseTextColor(const std::function<void(const QColor&)>& shown) {
    ChooseColor(&TCellInfo::FontColor, tr("文字色"), shown);
}

void TFormatCommands::ChooseBackColor(const std::function<void(const QColor&)>& shown) {
    ChooseColor(&TCellInfo::BackColor, tr("背景色"), shown);
}

void TFormatCommands::SetFontName(const QString& face) {
    WriteSelected(tr("フォント"), &TCellInfo::FontName, face);
}

void TFormatCommands::SetFontSize(int size) {
    WriteSelected(tr("フォント サイズ"), &TCellInfo::FontSize, size,
                  QStringLiteral("size"));
}

void TFormatCommands::EndSizeEntry() { document_.EndMerge(); }

void TFormatCommands::SetBold(bool on) {
    WriteSelected(tr("太字"), &TCellInfo::Bold, on);
}

void TFormatCommands::SetItalic(bool on) {
    WriteSelected(tr("斜体"), &TCellInfo::Italic, on);
}

void TFormatCommands::SetUnderline(bool on) {
    WriteSelected(tr("下線"), &TCellInfo::Underline, on);
}

void TFormatCommands::Align(int tag) {
    // Tags 1 and 2 become 0 and 1; every other tag, not just 3, becomes 2 and is labelled as right
    // alignment.
    const int format = tag == 1 ? 0 : tag == 2 ? 1 : 2;
    const QString label = tag == 1   ? tr("左揃え")
                          : tag == 2 ? tr("中央揃え")
                                     : tr("右揃え");
    WriteSelected(label, &TCellInfo::WFormat, format);
}
