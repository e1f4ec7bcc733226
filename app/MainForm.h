// The main window: it shows a document (the grid that shows its table, the title field that
// edits its title, the in-place editor and the formatting tool bar), and wires its menu items
// and controls to the commands, which act on the document and on the window as their view.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/BackgroundJob.h"
#include "app/CellEditor.h"
#include "app/ColorSwatch.h"
#include "app/Document.h"
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/FormatCommands.h"
#include "app/LineCommands.h"
#include "app/OutputCommand.h"
#include "app/RememberedPlaces.h"
#include "app/TableView.h"
#include "dialogs/Dialogs.h"
#include "model/CellFonts.h"
#include "model/CellInfo.h"
#include "model/Table.h"
#include "platform/GridWidget.h"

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

class TMainForm : public QMainWindow, public TTableView {
    Q_OBJECT
    // First of all members: the grid shows its table.
    TDocument document_;

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The dialogs every command asks through; tests put scripted ones in place.
    TDialogs& Dialogs() override { return *dialogs_; }
    void SetDialogs(std::unique_ptr<TDialogs> dialogs) { dialogs_ = std::move(dialogs); }
    // The probe the work files this window opens are read with; tests set one to fail the
    // reader's callbacks, the program never does.
    void SetWorkFileProbe(WorkFileCallbackProbe probe) { files_.SetWorkFileProbe(probe); }

    // The long commands' jobs: tests set the progress window's delay and hold the worker.
    TBackgroundJob& Jobs() { return jobs_; }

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

    // Tells in the status line that an export wrote `pages` pages into `directory`.
    void ShowExported(std::int64_t pages, const QString& directory);
    // A work file dropped on the window opens, a CSV file is imported; both after the
    // question about unsaved changes.
    void OpenDroppedFile(const QString& path);
    // The file named on the command line: a work file opens, a CSV file is imported, as a
    // dropped one; a file that cannot be read is named in the error box over the new table.
    void OpenFileArgument(const QString& path);
    // The recent files, the dialogs' folders and the window's place are remembered in
    // `settings` (nothing without it); the window takes the place it had.
    void UsePlaces(std::unique_ptr<QSettings> settings);
    // Stores text typed into the editor into the cell it was typed into, once, so that
    // commands that read, move or replace cells never lose or misplace typed text.
    void StoreEditorText() override;
    // The editor is open on one cell (editing) or closed: changed only by the selection,
    // keys, the mouse and the focus, never by painting.
    bool Editing() const { return editing_; }
    // The tool bar is being loaded with the current cell's look: what its controls then
    // show is no command.
    bool Selecting() const { return selecting_; }

    // The window's size at start (menu bar and client area), where every control stands
    // at its designed place.
    static constexpr QSize kStartSize{569, 470};

  protected:
    // Opens on the screen it is shown on, inside its available area (PlaceOnItsScreen).
    void showEvent(QShowEvent* event) override;
    // Closing a changed table asks first whether to save it; the answer may keep it open.
    // While a long command runs it asks whether to stop it, and closes once it stopped.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One work file or CSV file dragged onto the window is taken; anything else is not.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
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
    QAction* saveInPlaceAction_;      // 上書き保存: to the table's own file
    QAction* saveAction_;             // 表の保存: under a name chosen in the dialog
    QMenu* recentMenu_;               // 最近使ったファイル, filled as it opens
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
    // The format menu: each item does what its tool bar control does.
    QMenu* formatMenu_ = nullptr;
    QAction* boldAction_ = nullptr;
    QAction* italicAction_ = nullptr;
    QAction* underlineAction_ = nullptr;
    QAction* alignLeftAction_ = nullptr;
    QAction* alignCenterAction_ = nullptr;
    QAction* alignRightAction_ = nullptr;
    QAction* textColorAction_ = nullptr;
    QAction* backColorAction_ = nullptr;
    QAction* fontAction_ = nullptr;  // the focus to the font box
    QAction* sizeAction_ = nullptr;  // the focus to the size box
    // The edit menu's column and row submenus, also on the grid's menu.
    QMenu* columnMenu_ = nullptr;
    QMenu* rowMenu_ = nullptr;

    bool selecting_ = false;  // the tool bar is being loaded with the current cell's look
    bool placed_ = false;     // placed on its screen at the first show

    // Event handlers.
    void FormCreate();
    void Quit();
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state);
    void SelectCell(int col, int row, bool& canSelect);
    void EditorExited();
    void ChooseTextColor();
    void ChooseBackColor();
    void FontChosen();
    void SizeChosen();
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void Align(int tag);
    void AskColumnWidths();
    void AskRowHeights();
    // Keys typed on the grid: Delete clears, Enter moves down, F2 edits the current cell,
    // the Menu key and Shift+F10 open the grid's menu there, and a printable key starts
    // editing it with that text. False for keys the grid handles.
    bool GridKeyPress(QKeyEvent* event);
    // Input-method text composed on the grid opens the editor and goes on there.
    bool GridInputMethod(QInputMethodEvent* event);

    // Keys typed into the editor: Tab and Shift+Tab store and move one cell right or left,
    // Ctrl+Enter stores and moves one row down, Esc abandons what was typed. False for keys
    // the editor handles itself.
    bool EditorKeyPress(QKeyEvent* event);
    // A double click on a data cell opens the editor on its text.
    void GridDoubleClick(int col, int row);

    QWidget* DialogParent() override { return this; }
    // Places the controls for the client area's size: the grid and the title field take
    // what the window grows by, the output button keeps its distance from the corner.
    void LayOutControls();
    // Lays the open editor over its cell, where the grid shows that cell now; a cell
    // scrolled out of view ends the editing.
    void PlaceEditor();
    // Closes the editor: what was typed is stored, and the grid takes the focus when the
    // editor had it, so that no key goes on to another control.
    void StopEditing() override;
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
    // What assistive technology reads: the controls' names and the grid's cell texts.
    void NameForAccessibility();
    void BuildToolBars();
    // The format menu after the edit menu, its keys shown in the tool bar's hints.
    void BuildFormatMenu();
    // The grid's menu gains the format menu and the row and column commands.
    void AddFormatsToGridMenu();
    // The tool bars' controls in the focus chain after the title field, in reading order;
    // Space, Enter and Return press them.
    void ChainToolBarFocus();
    // Enter or Return typed on a focused tool button presses it, as Space does; Tab stops
    // at each alignment button. True for events it took.
    bool ToolButtonEvent(QObject* watched, QEvent* event);
    // Runs a user command; a failure shows the error box and ends the command there.
    void Run(const std::function<void()>& command);
    // Runs `handler` as a command when `action` is triggered. Defined here, as every
    // MainForm*.cpp that wires an action needs its own copy.
    template <typename Handler>
    void Connect(QAction* action, Handler handler) {
        connect(action, &QAction::triggered, this,
                [this, handler] { Run([this, handler] { (this->*handler)(); }); });
    }
    // Drags over the text fields that carry files are the window's: a dropped file opens
    // rather than its name being typed.
    bool TakeFileDrag(QEvent* event);
    // Those text fields (the parts of them that take drops).
    std::array<QObject*, 3> DropFields() const;
    // Shows a table that replaced the open one, or the new table.
    void ShowReplacedTable();
    void ShowNewTable();
    // Shows the names of the steps undo and redo would take in the edit menu.
    void UpdateEditActions();
    // Gives the keys back from the menu bar, where a menu left by Escape keeps them.
    void LeaveMenuBarKeys();
    // The caption names the table's file (無題 without one) and marks unsaved changes.
    void UpdateWindowTitle();
    // Fills 最近使ったファイル with the remembered work files, the latest first.
    void FillRecentMenu();
    // Takes the remembered size and position when they lie on a screen there is now.
    void RestorePlace();
    void KeepPlace();
    // Selects the font box's entry for `face`, adding one for a face it does not list; a
    // face drawn by another family says so in its tooltip and in the box's.
    void ShowFontInBox(const QString& face);
    // Gives the font box's entry `index` the tooltip that names the family drawing it, when
    // that is another one.
    void MarkSubstitutedFace(int index);
    // The title field, the size box or the editor when it is the window's focus control:
    // clipboard commands then act on its text.
    QWidget* FocusedTextField() const;
    // Opens the editor over the current cell with the focus; `text` replaces the cell's
    // text unless `keep` is set, and the caret goes to the end. False when it cannot open.
    bool StartEditing(const QString& text, bool keep);
    void ShowGridMenu(const QPoint& pos);
    // The grid's menu from the keyboard (the Menu key, Shift+F10): at the current cell, just
    // below it, where the eye is, not where the pointer happens to be.
    void ShowGridMenuAtCurrentCell();
    // Ctrl+Y and Ctrl+Shift+Z typed into the editor, the title field or the size box redo
    // the typing there, as Ctrl+Z undoes it, rather than a step of the table.
    void KeepRedoKeysInTextFields();
    // The view the commands act on (TTableView).
    TCellRange Selection() const override { return grid_->Selection(); }
    bool WholeColumnsSelected() const override { return grid_->WholeCols(); }
    bool WholeRowsSelected() const override { return grid_->WholeRows(); }
    void SelectAgain(const TCellRange& sel, bool wholeCols, bool wholeRows) override;
    void SelectCells(const TCellRange& sel) override;
    void SelectAllCells() override { grid_->SelectAll(); }
    QPoint CurrentCell() const override { return QPoint(grid_->Col(), grid_->Row()); }
    void MoveTo(int col, int row) override { grid_->MoveTo(col, row); }
    void ShowCurrentCellText() override;
    void ReloadCurrentCell() override;
    void ShowCellLooks() override;
    void ShapeChanged() override { grid_->ShapeChanged(); }
    int SizeDragNumber() const override { return grid_->SizeDragNumber(); }
    void ShowStep(const std::vector<TCellRange>& ranges) override;
    bool ActOnFocusedTextField(TTextFieldAction action) override;

    std::unique_ptr<TDialogs> dialogs_;
    QMenu* gridMenu_ = nullptr;
    QButtonGroup* alignGroup_ = nullptr;
    // The long commands' worker and progress window; before the commands that use it.
    TBackgroundJob jobs_{this};
    bool closeAfterJob_ = false;  // the user chose to close while a job ran: it was stopped
    TFileCommands files_{document_, *this, jobs_};
    TLineCommands lines_{document_, *this, jobs_};
    TFormatCommands formats_{document_, *this};
    TEditCommands edits_{document_, *this, jobs_};
    TOutputCommand output_{*this};
    TRememberedPlaces places_;
    // The fonts the grid draws cells in, made once each.
    TCellFonts cellFonts_;
    std::optional<CellTextFont> headerFont_;  // the heading numbers' font
    bool editing_ = false;
    int editorCol_ = 1, editorRow_ = 1;  // the cell whose text the editor holds
    bool sizeTyped_ = false;             // the size box's text was typed since it was loaded
    bool forwardingInput_ = false;       // input-method text on its way from grid to editor
};
