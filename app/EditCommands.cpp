#include "app/EditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/BackgroundJob.h"
#include "app/Document.h"
#include "app/LineSteps.h"
#include "app/TableView.h"
#include "files/HtmlTableReader.h"
#include "files/TabText.h"
#include "model/Limits.h"

namespace {

// Past this many cells the clipboard gets the tab-separated text alone: an HTML table of
// that size would take far more memory than any program that reads it can use.
constexpr std::int64_t kMaxHtmlCells = 100000;

}  // namespace

void TEditCommands::Undo() { TakeStep(true); }

void TEditCommands::Redo() { TakeStep(false); }

// A step of many whole lines is undone (redone) as the line commands make it: built on the
// worker while the table is held, then moved in; stopped, it stays where it was in the history.
void TEditCommands::TakeStep(bool undo) {
    RefuseWhileBusy(jobs_, document_);
    view_.StoreEditorText();
    const std::optional<TLinesPlan> plan = undo ? document_.UndoPlan() : document_.RedoPlan();
    std::optional<std::vector<TCellRange>> ranges;
    if (plan && !MadeInPlace(jobs_, document_.Table(), *plan)) {
        std::optional<TBuiltLines> built =
            BuildHeld(jobs_, document_, LinesCaption(*plan), *plan);
        if (!built) return;
        ranges = undo ? document_.UndoBuilt(*built) : document_.RedoBuilt(*built);
        DropOnWorker(jobs_, std::move(*built));
    } else {
        ranges = undo ? document_.Undo() : document_.Redo();
    }
    if (ranges) view_.ShowStep(*ranges);
}

void TEditCommands::CopySelection() {
    const TCellRange sel = view_.Selection();
    const TTable& table = document_.Table();
    TTextRows texts;
    texts.reserve(static_cast<size_t>(sel.Bottom - sel.Top + 1));
    for (int row = sel.Top; row <= sel.Bottom; ++row) {
        std::vector<QString>& line = texts.emplace_back();
        line.reserve(static_cast<size_t>(sel.Right - sel.Left + 1));
        for (int col = sel.Left; col <= sel.Right; ++col)
            line.push_back(table.CellInfo[col][row].Text);
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(ToTabText(texts));
    if (sel.CellCount() <= kMaxHtmlCells) {
        std::vector<std::vector<TCellInfo>> cells;
        for (int row = sel.Top; row <= sel.Bottom; ++row) {
            std::vector<TCellInfo>& line = cells.emplace_back();
            for (int col = sel.Left; col <= sel.Right; ++col)
                line.push_back(table.CellInfo[col][row]);
        }
        data->setHtml(ToHtmlTable(cells));
    }
    QApplication::clipboard()->setMimeData(data.release());
}

void TEditCommands::Copy() {
    if (view_.ActOnFocusedTextField(TTextFieldAction::Copy)) return;
    view_.StoreEditorText();
    CopySelection();
}

void TEditCommands::Cut() {
    if (view_.ActOnFocusedTextField(TTextFieldAction::Cut)) return;
    view_.StoreEditorText();
    CopySelection();
    ClearSelectedTexts(tr("切り取り"));
}

void TEditCommands::ClearSelectedTexts(const QString& label) {
    const TCellRange sel = view_.Selection();
    document_.Change(label, [&sel](TEditStep& step, TTable& table) {
        step.WriteField(table, sel, &TCellInfo::Text, QString());
    });
    view_.ShowCellLooks();
    view_.ReloadCurrentCell();  // the editor shows the emptied text
}

void TEditCommands::Clear() {
    if (view_.ActOnFocusedTextField(TTextFieldAction::Delete)) return;
    view_.StoreEditorText();
    ClearSelectedTexts(tr("クリア"));
}

// A block goes to the selection's top left cell and the table grows to take it; one cell
// pasted into several selected cells fills them all. The clipboard's HTML table, where
// there is one, gives texts with their line breaks as the source showed them, and with
// `withLook` each cell's look; otherwise the tab-separated text gives the texts, and the
// cells pasted into keep their looks.
void TEditCommands::PasteFromClipboard(bool withLook) {
    // A text field takes plain text only.
    if (view_.ActOnFocusedTextField(TTextFieldAction::Paste)) return;
    RefuseWhileBusy(jobs_, document_);
    view_.StoreEditorText();
    // The clipboard is read here; its text is cut into cells on a worker, and a stop there
    // pastes nothing.
    const TBackgroundJob::TCaption caption{tr("貼り付け中"), tr("行")};
    std::optional<TCellRows> cells;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->hasHtml()) {
        const QString html = data->html();
        if (!RunHeld(jobs_, document_, caption,
                     [&](const TProgress& progress) { cells = ReadHtmlTable(html, progress); }))
            return;
    }
    if (cells && withLook) {
        PasteBlock(
            cells->size(), (*cells)[0].size(),
            [&](TEditStep& step, TTable& table, int left, int top) {
                step.WriteCells(table, left, top, std::move(*cells));
            },
            [&](TEditStep& step, TTable& table, const TCellRange& range) {
                const TCellInfo& cell = (*cells)[0][0];
                std::vector<std::vector<TCellInfo>> fill(
                    static_cast<size_t>(range.Bottom - range.Top + 1),
                    std::vector<TCellInfo>(static_cast<size_t>(range.Right - range.Left + 1),
                                           cell));
                step.WriteCells(table, range.Left, range.Top, std::move(fill));
            });
        return;
    }
    TTextRows rows;
    if (cells) {
        for (auto& row : *cells) {
            std::vector<QString>& texts = rows.emplace_back();
            texts.reserve(row.size());
            for (TCellInfo& cell : row) texts.push_back(std::move(cell.Text));
        }
    } else {
        const QString text = QApplication::clipboard()->text();
        if (!RunHeld(jobs_, document_, caption,
                     [&](const TProgress& progress) { rows = ParseTabText(text, progress); }))
            return;
    }
    if (rows.empty()) return;
    // A ragged block is made square with empty texts, as spreadsheets paste it.
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    for (auto& row : rows) row.resize(width);
    PasteBlock(
        rows.size(), width,
        [&](TEditStep& step, TTable& table, int left, int top) {
            step.WriteTexts(table, left, top, std::move(rows));
        },
        [&](TEditStep& step, TTable& table, const TCellRange& range) {
            step.WriteField(table, range, &TCellInfo::Text, rows[0][0]);
        });
}

void TEditCommands::PasteBlock(
    size_t height, size_t width,
    const std::function<void(TEditStep&, TTable&, int, int)>& writeBlock,
    const std::function<void(TEditStep&, TTable&, const TCellRange&)>& fill) {
    const TCellRange sel = view_.Selection();
    const QString label = tr("貼り付け");
    if (height == 1 && width == 1 && !(sel.Left == sel.Right && sel.Top == sel.Bottom)) {
        document_.Change(label, [&](TEditStep& step, TTable& table) { fill(step, table, sel); });
        view_.ReloadCurrentCell();
        view_.SelectCells(sel);
        return;
    }
    const std::int64_t needCols = std::int64_t{sel.Left} + static_cast<std::int64_t>(width);
    const std::int64_t needRows = std::int64_t{sel.Top} + static_cast<std::int64_t>(height);
    const int cols = document_.Table().Grid.ColCount();
    const int rowCount = document_.Table().Grid.RowCount();
    const QString refusal = tr("貼り付け出来ません");
    if (needCols > cols || needRows > rowCount) {
        // Checked before the counts are narrowed to the grid's int.
        Limits::CheckAppend(refusal, std::max<std::int64_t>(needCols, cols),
                            std::max<std::int64_t>(needRows, rowCount));
    }
    document_.GrowAndChange(
        label, static_cast<int>(std::max<std::int64_t>(needCols, cols)),
        static_cast<int>(std::max<std::int64_t>(needRows, rowCount)), refusal,
        [&](TEditStep& step, TTable& table) { writeBlock(step, table, sel.Left, sel.Top); });
    view_.ReloadCurrentCell();
    view_.SelectCells(TCellRange{sel.Left, sel.Top, sel.Left + static_cast<int>(width) - 1,
                                 sel.Top + static_cast<int>(height) - 1});
}

void TEditCommands::Paste() { PasteFromClipboard(true); }

void TEditCommands::PasteText() { PasteFromClipboard(false); }

void TEditCommands::SelectAll() {
    if (view_.ActOnFocusedTextField(TTextFieldAction::SelectAll)) return;
    view_.SelectAllCells();
}
