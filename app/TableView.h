// What the commands ask of the window that shows a document, rather than of its widgets:
// its dialogs, its in-place editor, the selection and the current cell.
#pragma once

#include <QPoint>

#include "platform/CellRange.h"

class QWidget;
class TDialogs;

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
    // The current cell (column, row), and a move of it that selects it alone.
    virtual QPoint CurrentCell() const = 0;
    virtual void MoveTo(int col, int row) = 0;
    // The editor shows the current cell's text, which a command changed under it.
    virtual void ShowCurrentCellText() = 0;
    // Cells changed their look: the window repaints the grid at once, and an open editor
    // shows its cell's new look.
    virtual void ShowCellLooks() = 0;
    // Column widths or row heights changed: the window lays out and repaints the grid.
    virtual void ShapeChanged() = 0;
    // Which drag of a header line runs now, so that the moves of one drag are one step.
    virtual int SizeDragNumber() const = 0;

  protected:
    ~TTableView() = default;
};
