// The main window: the table (title, shape and cells), the grid that shows it, the title
// field that edits its title, the in-place editor, the formatting tool bar and every table
// command.
#pragma once

#include <QMainWindow>
#include <QTextEdit>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/Document.h"
#include "files/CsvWriter.h"
#include "model/CellInfo.h"
#include "model/Table.h"
#include "platform/Dialogs.h"
#include "platform/GridWidget.h"

class QAction;
class QButtonGroup;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QInputMethodEvent;
class QKeyEvent;
class QToolButton;
class QWheelEvent;
class TIntInputForm;
class TOutputForm;
class TPreviewForm;

// A colour swatch that reports clicks.
class TColorSwatch : public QFrame {
    Q_OBJECT
  public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
};

// The in-place editor; reports when it loses the keyboard focus, for whatever reason, and
// passes the wheel on to the grid.
class TCellEditor : public QTextEdit {
    Q_OBJECT
  public:
    explicit TCellEditor(QWidget* parent = nullptr);
    // The text with its lines joined by CR LF.
    QString Text() const;
    // Shows a cell's text; what is shown now counts as stored.
    void SetText(const QString& text);
    // True when the text differs from what was last shown or stored: the user typed.
    bool Typed() const { return toPlainText() != stored_; }
    void MarkStored() { stored_ = toPlainText(); }
  signals:
    void exited();
    void wheelTurned(QWheelEvent* event);

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QString stored_;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
    // First of all members: the grid shows its table.
    TDocument document_;

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The dialogs every command asks through; tests put scripted ones in place.
    TDialogs& Dialogs() { return *dialogs_; }
    void SetDialogs(std::unique_ptr<TDialogs> dialogs) { dialogs_ = std::move(dialogs); }

    // The document the window shows; its commands change the table.
    TDocument& Document() { return document_; }
    // The table as the file code and the output read it: title, shape and cells.
    const TTable& CurrentTable() const { return document_.Table(); }
    // The table changed since it was last saved, opened, imported or made new.
    bool Modified() const { return document_.Modified(); }
    // Takes a table recovered after a crash in place of the open one; nothing of it is
    // saved yet, so it counts as changed.
    void RestoreTable(TTable&& table) { document_.Restore(std::move(table)); }

    // The three dialogs, created after the window by CreateForms as its children.
    TOutputForm* OutputForm = nullptr;
    TIntInputForm* IntInputForm = nullptr;
    TPreviewForm* PreviewForm = nullptr;

    // Controls.
    QFrame* controlBar_;
    QToolBar* formatBar_;  // colours, font, size, styles and alignment
    QToolBar* linesBar_;   // columns and rows added and deleted
    QLabel* titleLabel_;
    QLineEdit* titleField_ = nullptr;
    TStringGrid* grid_ = nullptr;
    TCellEditor* cellEditor_ = nullptr;
    QPushButton* outputButton_;
    // The status line left of the output button: what the last command has done.
    QStatusBar* statusLine_;
    QLabel* textColorLabel_;
    QLabel* backColorLabel_;
    TColorSwatch* textColorSwatch_;
    TColorSwatch* backColorSwatch_;
    QComboBox* fontBox_;
    QComboBox* sizeBox_;
    QToolButton* boldButton_;
    QToolButton* italicButton_;
    QToolButton* underlineButton_;
    QToolButton* alignLeftButton_;    // alignment 1
    QToolButton* alignCenterButton_;  // alignment 2
    QToolButton* alignRightButton_;   // alignment 3
    QToolButton* addColumnButton_;
    QToolButton* deleteColumnButton_;
    QToolButton* addRowButton_;
    QToolButton* deleteRowButton_;

    // Menu items.
    QAction* newTableAction_;
    QAction* openAction_;
    QAction* saveAction_;
    QAction* importCommaTextAction_;  // import › CSV by the comma-text rule
    QAction* importCsvAction_;        // import › CSV as spreadsheets write it, through its dialog
    QAction* exportCsvAction_;
    QAction* exitAction_;
    QAction* undoAction_;  // names the step it takes back
    QAction* redoAction_;
    QAction* cutAction_;
    QAction* copyAction_;
    QAction* pasteAction_;
    QAction* pasteTextAction_;  // texts only
    QAction* clearAction_;      // the selected cells' texts
    QAction* selectAllAction_;  // every data cell
    QAction* addColumnAction_;
    QAction* insertColumnAction_;  // before the selection
    QAction* deleteColumnAction_;
    QAction* columnWidthAction_;  // widths › ..., asks for the width
    QAction* addRowAction_;
    QAction* insertRowAction_;
    QAction* deleteRowAction_;
    QAction* rowHeightAction_;
    std::vector<QAction*> columnWidthPresets_;  // widths › 10 … 100, data: the width
    std::vector<QAction*> rowHeightPresets_;    // heights › 10 … 100, data: the height

    bool Selecting = false;

    // Event handlers.
    void FormCreate();
    void NewTable();
    void Quit();
    void ShowOutput();
    // Tells in the status line that an export wrote `pages` pages into `directory`.
    void ShowExported(std::int64_t pages, const QString& directory);
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state);
    void SelectCell(int col, int row, bool& canSelect);
    void EditorExited();
    void Save();
    void Open();
    void ImportCommaText();
    void ImportCsv();
    void ExportCsv();
    // A work file dropped on the window opens, a CSV file is imported as ImportCommaText
    // imports it; both after the question about unsaved changes.
    void OpenDroppedFile(const QString& path);
    void ChooseTextColor();
    void ChooseBackColor();
    void FontChosen();
    void SizeChosen();
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void Align(int tag);
    void AddColumn();
    void DeleteColumns();
    void AddRow();
    void DeleteRows();
    // As many columns (rows) as the selection spans, inserted before it.
    void InsertColumns();
    void InsertRows();
    void PresetColumnWidths(int tag);
    void PresetRowHeights(int tag);
    void AskColumnWidths();
    void AskRowHeights();
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void PasteText();
    void Clear();
    // Every data cell; in the editor, the title field or the size box, all of its text.
    void SelectAll();
    // Keys typed on the grid: Delete clears, Enter moves down, F2 edits the current cell and
    // a printable key starts editing it with that text. False for keys the grid handles.
    bool GridKeyPress(QKeyEvent* event);
    // Input-method text composed on the grid opens the editor and goes on there.
    bool GridInputMethod(QInputMethodEvent* event);

    // Keys typed into the editor: Tab and Shift+Tab store and move one cell right or left,
    // Esc abandons what was typed. False for keys the editor handles itself.
    bool EditorKeyPress(QKeyEvent* event);
    // A double click on a data cell opens the editor on its text.
    void GridDoubleClick(int col, int row);

    // Stores text typed into the editor into the cell it was typed into, once, so that
    // commands that read, move or replace cells never lose or misplace typed text.
    void StoreEditorText();
    // The editor is open on one cell (editing) or closed: changed only by the selection,
    // keys, the mouse and the focus, never by painting.
    bool Editing() const { return editing_; }

    // A column's width or a row's height as dragging its header line sets it, within the
    // largest size a table may have.
    void SizeColumn(int col, int width);
    void SizeRow(int row, int height);
    // A column's width (a row's height) fitted to its texts, as a double click on its header
    // line asks; when the selection spans that column (row), all the columns (rows) it spans.
    void FitColumns(int col);
    void FitRows(int row);

    // The window's size at start (menu bar and client area), where every control stands
    // at its designed place.
    static constexpr QSize kStartSize{569, 470};

  protected:
    // Closing a changed table asks first whether to save it; the answer may keep it open.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One work file or CSV file dragged onto the window is taken; anything else is not.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Before a command closes or replaces the table: true when it may go on, because the
    // table is unchanged, the user saved it or chose to discard it.
    bool MayDiscardTable();
    // Saves through the save dialog; false when the user cancelled it. A failed write
    // throws, which ends the command that saves.
    bool SaveTable();
    // Places the controls for the client area's size: the grid and the title field take
    // what the window grows by, the output button keeps its distance from the corner.
    void LayOutControls();
    // Lays the open editor over its cell, where the grid shows that cell now; a cell
    // scrolled out of view ends the editing.
    void PlaceEditor();
    // Closes the editor: what was typed is stored, and the grid takes the focus when the
    // editor had it, so that no key goes on to another control.
    void StopEditing();
    // Closes the editor dropping what was typed: the cell keeps its text.
    void AbandonEditing();
    // The focus went to `now`: a control of the window other than the editor, the menu
    // bar and the formatting tool bar ends the editing.
    void FocusMoved(QWidget* now);
    // Gives the editor the cell's font, colours and the tool bar's alignment.
    void ShowFormatInEditor(const TCellInfo& cell);
    // Corrects a typed size outside 5 to 25 once the entry is finished (Enter, focus lost).
    void SizeBoxExited();
    void BuildMenus();
    void NameControls();
    void BuildToolBars();
    // Runs a user command; a failure shows the error box and ends the command there.
    void Run(const std::function<void()>& command);
    template <typename Handler>
    void Connect(QAction* action, Handler handler);
    // Asks for a file with the open dialog's filter and last name, has `load` build a new
    // table from it and replaces the table only when loading succeeded (`load` gives no
    // table when the user cancelled on the way).
    void LoadFromChosenFile(const QString& filter, QString& lastName,
                            const std::function<std::optional<TTable>(const QString& path)>& load);
    // The tables the open command and the comma-text import read from a file.
    TTable WorkFileTable(const QString& path) const;
    TTable CommaTextTable(const QString& path) const;
    // Drags over the text fields that carry files are the window's: a dropped file opens
    // rather than its name being typed.
    bool TakeFileDrag(QEvent* event);
    // Those text fields (the parts of them that take drops).
    std::array<QObject*, 3> DropFields() const;
    // Shows a table that replaced the open one, or the new table.
    void ShowReplacedTable();
    void ShowNewTable();
    // Writes one field into every cell of the selection as one step and repaints the grid
    // at once.
    template <typename T>
    void WriteSelected(const QString& label, T TCellInfo::*field, const T& value,
                       const QString& mergeKey = {});
    // Shows the names of the steps undo and redo would take in the edit menu.
    void UpdateEditActions();
    // Shows the table after a step was undone or redone: its title, and the cells the step
    // wrote as the selection.
    void ShowStep(const std::vector<TCellRange>& ranges);
    // The title field, the size box or the editor when it is the window's focus control:
    // clipboard commands then act on its text.
    QWidget* FocusedTextField() const;
    // Runs a clipboard or selection command on the focused text field, if there is one:
    // `onLine` for the title field or the size box, `onEditor` for the editor. False when
    // no text field has the focus and the command is the grid's.
    bool ActOnFocusedField(const std::function<void(QLineEdit&)>& onLine,
                           const std::function<void(QTextEdit&)>& onEditor);
    // Empties the selected cells' texts as one step named `label`.
    void ClearSelectedTexts(const QString& label);
    // Loads the current cell into the editor and the tool bar again, after its record
    // changed under them.
    void ReloadCurrentCell();
    // Pastes the clipboard's block of cells, with their look or texts only, as one step.
    void PasteFromClipboard(bool withLook);
    // Writes a block of height × width cells at the selection's top left cell through
    // `writeBlock`, growing the table first where it does not fit; a block of one cell goes
    // into every selected cell through `fill`.
    void PasteBlock(size_t height, size_t width,
                    const std::function<void(TEditStep&, TTable&, int, int)>& writeBlock,
                    const std::function<void(TEditStep&, TTable&, const TCellRange&)>& fill);
    // Puts the selection on the clipboard as tab-separated text and as an HTML table.
    void CopySelection();
    // Opens the editor over the current cell with the focus; `text` replaces the cell's
    // text unless `keep` is set, and the caret goes to the end. False when it cannot open.
    bool StartEditing(const QString& text, bool keep);
    void ShowGridMenu(const QPoint& pos);
    // Ctrl+Y and Ctrl+Shift+Z typed into the editor, the title field or the size box redo
    // the typing there, as Ctrl+Z undoes it, rather than a step of the table.
    void KeepRedoKeysInTextFields();
    void ChooseColorFor(TColorSwatch* panel, TColor TCellInfo::*field, const QString& label);
    // Selects `sel` again after a change of the counts collapsed the selection, as whole
    // columns or rows when it was.
    void SelectAgain(const TCellRange& sel, bool wholeCols, bool wholeRows);
    void SetAllColumnWidths(int width);
    void SetAllRowHeights(int height);

    std::unique_ptr<TDialogs> dialogs_;
    QMenu* gridMenu_ = nullptr;
    QButtonGroup* alignGroup_ = nullptr;
    TCsvOutputEncoding csvExportEncoding_ = TCsvOutputEncoding::Utf8;
    bool editing_ = false;
    int editorCol_ = 1, editorRow_ = 1;  // the cell whose text the editor holds
    bool sizeTyped_ = false;             // the size box's text was typed since it was loaded
    bool forwardingInput_ = false;       // input-method text on its way from grid to editor
};
