// What the commands ask of the window that shows a document, rather than of its widgets:
// its dialogs, its in-place editor, its text fields, the selection and the current cell.
#pragma once

#include <QPoint>
#include <vector>

#include "platform/CellRange.h"

class QWidget;
class TDialogs;

// What a clipboard or selection command does in a text field: Delete removes the selected
// text, or the character after the caret when none is selected.
enum class TTextFieldAction { Cut, Copy, Paste, Delete, SelectAll };

class TTableView {
  public:
    // The dialogs every command asks through.
    virtual TDialogs& Dialogs() = 0;
    // The window the commands' own dialogs belong to.
    virtual QWidget* DialogParent() = 0;
    // Stores text typed into the open editor into the cell it was typed into.
    virtual void StoreEditorText() = 0;
    // Closes the editor; what was typed is stored.
    virtual void StopEditing() = 0;

    // The selected cells; whether the selection is of whole columns or whole rows.
    virtual TCellRange Selection() const = 0;
    virtual bool WholeColumnsSelected() const = 0;
    virtual bool WholeRowsSelected() const = 0;
    // Selects `sel` again after a change of the counts collapsed the selection, as whole
    // columns or rows when it was.
    virtual void SelectAgain(const TCellRange& sel, bool wholeCols, bool wholeRows) = 0;
    // Selects the cells `sel` and repaints the grid.
    virtual void SelectCells(const TCellRange& sel) = 0;
    // Selects every data cell.
    virtual void SelectAllCells() = 0;
    // The current cell (column, row), and a move of it that selects it alone.
    virtual QPoint CurrentCell() const = 0;
    virtual void MoveTo(int col, int row) = 0;
    // The editor shows the current cell's text, which a command changed under it.
    virtual void ShowCurrentCellText() = 0;
    // Loads the current cell into the editor and the tool bar again, after its record
    // changed under them.
    virtual void ReloadCurrentCell() = 0;
    // Cells changed their look: the window repaints the grid at once, and an open editor
    // shows its cell's new look.
    virtual void ShowCellLooks() = 0;
    // Column widths or row heights changed: the window lays out and repaints the grid.
    virtual void ShapeChanged() = 0;
    // Shows the table after a step was undone or redone: its title, and the cells the step
    // wrote as the selection.
    virtual void ShowStep(const std::vector<TCellRange>& ranges) = 0;
    // Runs `action` on the text field that has the focus (the title field, the size box or
    // the editor), on its own text. False when no text field has the focus and the command
    // is the cells'.
    virtual bool ActOnFocusedTextField(TTextFieldAction action) = 0;
    // Which drag of a header line runs now, so that the moves of one drag are one step.
    virtual int SizeDragNumber() const = 0;

  protected:
    ~TTableView() = default;
};
