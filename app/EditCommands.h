// The everyday editing commands: undo and redo of the document's steps, and the clipboard
// with spreadsheets and word processors. A text field with the focus (the title, the size
// box, the editor) takes the clipboard commands on its own text; otherwise they act on the
// selected cells, each change one step that can be undone.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <functional>

#include "platform/CellRange.h"

class TBackgroundJob;
class TDocument;
class TEditStep;
class TTableView;
struct TTable;

class TEditCommands {
    Q_DECLARE_TR_FUNCTIONS(TEditCommands)

  public:
    // The clipboard's cells are cut into a block on a worker (see TBackgroundJob); the block
    // is then written as one step.
    TEditCommands(TDocument& document, TTableView& view, TBackgroundJob& jobs)
        : document_(document), view_(view), jobs_(jobs) {}

    void Undo();
    void Redo();
    void Cut();
    void Copy();
    // The clipboard's cells with their look, or their texts only.
    void Paste();
    void PasteText();
    // Empties the selected cells' texts.
    void Clear();
    // Every data cell; in a text field with the focus, all of its text.
    void SelectAll();

  private:
    void TakeStep(bool undo);
    // Puts the selection on the clipboard as tab-separated text and as an HTML table.
    void CopySelection();
    // Empties the selected cells' texts as one step named `label`.
    void ClearSelectedTexts(const QString& label);
    // Pastes the clipboard's block of cells, with their look or texts only, as one step.
    void PasteFromClipboard(bool withLook);
    // Writes a block of height × width cells at the selection's top left cell through
    // `writeBlock`, growing the table first where it does not fit; a block of one cell goes
    // into every selected cell through `fill`.
    void PasteBlock(size_t height, size_t width,
                    const std::function<void(TEditStep&, TTable&, int, int)>& writeBlock,
                    const std::function<void(TEditStep&, TTable&, const TCellRange&)>& fill);

    TDocument& document_;
    TTableView& view_;
    TBackgroundJob& jobs_;
};
