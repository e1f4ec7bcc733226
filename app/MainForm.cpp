#include "app/MainForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/ToolIcons.h"
#include "dialogs/QtDialogs.h"
#include "platform/AccessibleNames.h"
#include "platform/ComboAccessible.h"
#include "platform/SystemColors.h"
#include "platform/WindowStyle.h"

namespace {

QFont PixelFont(const QString& face, int pixels) {
    QFont f(face);
    f.setPixelSize(pixels);
    return f;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), dialogs_(std::make_unique<TQtDialogs>(this)) {
    // Before the font and size lists exist, so that a reader hears their names.
    InstallComboAccessibility();
    files_.UsePlaces(&places_);
    ApplyWindowStyle(this);
    resize(kStartSize);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);

    controlBar_ = new QFrame(client);
    controlBar_->setGeometry(0, 0, 569, 56);
    BuildToolBars();

    titleLabel_ = new QLabel(tr("タイトル"), client);
    titleLabel_->setGeometry(16, 64, 39, 12);
    titleField_ = new QLineEdit(client);
    titleField_->setGeometry(64, 64, 497, 18);
    titleField_->setFrame(false);
    titleField_->setMaxLength(std::numeric_limits<int>::max());  // the title has no length limit
    // A title typed letter by letter is one step, up to the end of the entry.
    connect(titleField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        Run([this, &text] {
            document_.Change(
                tr("タイトルの変更"),
                [&text](TEditStep& step, TTable& table) { step.SetTitle(table, text); },
                QStringLiteral("title"));
        });
    });
    connect(titleField_, &QLineEdit::editingFinished, this, [this] { document_.EndMerge(); });

    grid_ = new TStringGrid(CurrentTable().Grid, client);
    grid_->setGeometry(16, 88, 545, 292);
    grid_->OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect,
                               TGridDrawState state) { DrawCell(canvas, col, row, rect, state); };
    grid_->OnSelectCell = [this](int col, int row, bool& canSelect) {
        SelectCell(col, row, canSelect);
    };
    grid_->OnDblClickCell = [this](int col, int row) { GridDoubleClick(col, row); };
    // The open editor follows its cell when the grid scrolls or sizes change.
    grid_->OnViewChanged = [this] { PlaceEditor(); };
    grid_->OnSizeColumn = [this](int col, int width) { lines_.SizeColumn(col, width); };
    grid_->OnSizeRow = [this](int row, int height) { lines_.SizeRow(row, height); };
    grid_->OnFitColumn = [this](int col) { lines_.FitColumns(col); };
    grid_->OnFitRow = [this](int row) { lines_.FitRows(row); };
    // What the grid's mouse, keys, scrolling and paints call above runs as a command does.
    grid_->CommandGuard = [this](const std::function<void()>& work) { Run(work); };

    // The editor lies above the grid as its sibling, shown only while a cell is edited.
    cellEditor_ = new TCellEditor(client);
    cellEditor_->hide();
    cellEditor_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Run([this, now] { FocusMoved(now); }); });
    connect(cellEditor_, &TCellEditor::exited, this, [this] { Run([this] { EditorExited(); }); });
    // One notch over the editor moves the current cell as over the grid.
    connect(cellEditor_, &TCellEditor::wheelTurned, this,
            [this](QWheelEvent* event) { QCoreApplication::sendEvent(grid_->viewport(), event); });

    outputButton_ = new QPushButton(tr("出 力..."), client);
    outputButton_->setGeometry(472, 384, 89, 49);
    // In the band beside the output button, so the grid keeps all the room it had.
    statusLine_ = new QStatusBar(client);
    statusLine_->setSizeGripEnabled(false);
    statusLine_->setGeometry(16, 411, 448, 22);
    connect(outputButton_, &QPushButton::clicked, this,
            [this] { Run([this] { output_.Show(OutputForm); }); });

    BuildMenus();
    BuildFormatMenu();
    AddFormatsToGridMenu();
    NameControls();
    NameForAccessibility();
    grid_->installEventFilter(this);
    // Typing with an input method starts on the grid (GridInputMethod).
    grid_->setAttribute(Qt::WA_InputMethodEnabled);
    KeepRedoKeysInTextFields();
    setAcceptDrops(true);
    for (QObject* field : DropFields()) field->installEventFilter(this);

    setTabOrder(grid_, outputButton_);
    setTabOrder(outputButton_, titleField_);
    setTabOrder(titleField_, cellEditor_);
    setTabOrder(cellEditor_, fontBox_);
    setTabOrder(fontBox_, sizeBox_);
    ChainToolBarFocus();

    // Changes of the table's counts move the grid's current cell inside the new counts.
    document_.ShowCountsThrough([this](int cols, int rows, const std::function<void()>& change) {
        grid_->ChangeCounts(cols, rows, change);
    });
    // A table replaced is freed on the worker, not on the loop.
    document_.ReleaseThrough([this](std::function<void()> free) { jobs_.Post(std::move(free)); });
    connect(&document_, &TDocument::historyChanged, this, [this] { UpdateEditActions(); });
    connect(&document_, &TDocument::stepAbandoned, this, [this] { ShowStep({}); });
    connect(&document_, &TDocument::replaced, this, [this] { ShowReplacedTable(); });
    connect(&document_, &TDocument::madeNew, this, [this] { ShowNewTable(); });
    // Whatever changes the table's file or its changes shows in the caption; a change, a
    // save or another table also ends what the status line told of the last export.
    for (auto signal : {&TDocument::historyChanged, &TDocument::fileStateChanged,
                        &TDocument::replaced, &TDocument::madeNew}) {
        connect(&document_, signal, this, [this] {
            UpdateWindowTitle();
            statusLine_->clearMessage();
        });
    }
    connect(&jobs_, &TBackgroundJob::inputRefused, this,
            [this] { statusLine_->showMessage(TBusyError::Text(), 3000); });
    // The close asked for while a job ran comes once the job is over, asking about unsaved
    // changes as any close does.
    connect(&jobs_, &TBackgroundJob::ended, this, [this] {
        if (!std::exchange(closeAfterJob_, false)) return;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });

    FormCreate();
    UpdateEditActions();
    // The tool bar shows the current cell's look from the start.
    ReloadCurrentCell();
    // Every menu command is another command than the export the status line tells of; the
    // output button clears it as it is pressed, before its dialog can tell of a new one.
    for (QAction* action : findChildren<QAction*>()) {
        connect(action, &QAction::triggered, statusLine_, &QStatusBar::clearMessage);
        action->installEventFilter(this);  // its shortcut first gives the keys back
    }
    connect(outputButton_, &QPushButton::pressed, statusLine_, &QStatusBar::clearMessage);
    // Small enough for a small screen, large enough that the tool bars, the title field, a
    // few rows of the grid and the output button all stay whole and apart.
    client->setMinimumSize(formatBar_->geometry().right() + 8, 88 + 100 + 4 + 49 + 17);
    grid_->setFocus();
}

void TMainForm::LeaveMenuBarKeys() {
    // A menu left by Escape leaves the menu bar holding the keys until one more Escape; a
    // command given by its shortcut meanwhile would leave them there, out of sight once a
    // dialog or a job has come and gone. Before the command runs, they go back to where
    // they were, as that Escape sends them.
    QMenuBar* bar = menuBar();
    if (focusWidget() != bar) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &escape);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched)) LeaveMenuBarKeys();
    if (watched == centralWidget() && event->type() == QEvent::Resize) LayOutControls();
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        const std::array<QObject*, 3> fields = DropFields();
        if (std::ranges::find(fields, watched) != fields.end() && TakeFileDrag(event)) return true;
    }
    if ((type == QEvent::KeyPress || type == QEvent::FocusOut) && ToolButtonEvent(watched, event))
        return true;
    if (watched == grid_ && type == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        Run([this] { ShowGridMenuAtCurrentCell(); });
        return true;
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        bool handled = true;  // a key whose command failed is not taken again by the grid
        auto* key = static_cast<QKeyEvent*>(event);
        Run([this, key, &handled] { handled = GridKeyPress(key); });
        if (handled) return true;
    }
    // The editor takes no format key for itself: Ctrl+B and the others format its cell.
    if (watched == cellEditor_ && type == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence typed(key->keyCombination().toCombined() & ~Qt::KeypadModifier);
        for (QAction* format : {boldAction_, italicAction_, underlineAction_, alignLeftAction_,
                                alignCenterAction_, alignRightAction_}) {
            if (format->shortcut() == typed) {
                event->ignore();
                return true;
            }
        }
    }
    if (watched == cellEditor_ && event->type() == QEvent::KeyPress) {
        bool handled = false;
        auto* key = static_cast<QKeyEvent*>(event);
        Run([this, key, &handled] { handled = EditorKeyPress(key); });
        if (handled) return true;
    }
    if (watched == grid_ && event->type() == QEvent::InputMethod) {
        bool handled = true;
        auto* input = static_cast<QInputMethodEvent*>(event);
        Run([this, input, &handled] { handled = GridInputMethod(input); });
        if (handled) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::LayOutControls() {
    // The menu bar keeps its height, so the client area grows by what the window grows by.
    const QSize grow = size() - kStartSize;
    controlBar_->setGeometry(0, 0, centralWidget()->width(), 56);
    titleField_->setGeometry(64, 64, 497 + grow.width(), 18);
    grid_->setGeometry(16, 88, 545 + grow.width(), 292 + grow.height());
    outputButton_->setGeometry(472 + grow.width(), 384 + grow.height(), 89, 49);
    statusLine_->setGeometry(16, 411 + grow.height(), 448 + grow.width(), 22);
}

void TMainForm::showEvent(QShowEvent* event) {
    // The first time only: where the user moves the window afterwards, it stays.
    if (!placed_) {
        placed_ = true;
        PlaceOnItsScreen(this);
    }
    QMainWindow::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (jobs_.Busy()) {
        event->ignore();
        bool stop = false;
        Run([this, &stop] { stop = Dialogs().Confirm(tr("処理を中止して終了しますか？")); });
        if (stop && jobs_.Busy()) {
            closeAfterJob_ = true;
            jobs_.Stop();
        }
        return;
    }
    bool mayClose = false;
    Run([this, &mayClose] { mayClose = files_.MayDiscardTable(); });
    if (mayClose) KeepPlace();
    event->setAccepted(mayClose);
}

TMainForm::~TMainForm() {
    // Closing the window takes the focus from its controls while they are destroyed; that
    // must not run handlers of a window that is already gone.
    for (QObject* control : findChildren<QObject*>()) disconnect(control, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(&document_, nullptr, this, nullptr);
    document_.ShowCountsThrough(nullptr);
    document_.ReleaseThrough(nullptr);
    // The grid and the editor show the table, which as a member goes before the widgets
    // that Qt deletes last; taking them down may move the focus and repaint, so it happens
    // here, while the table is still there.
    delete takeCentralWidget();
}

void TMainForm::Run(const std::function<void()>& command) {
    RunReportingFailures(Dialogs(), [this, &command] {
        try {
            command();
        } catch (const TBusyError& refusal) {
            // Not a failure: the command waits for nothing and changed nothing.
            Dialogs().Warning(refusal.Message());
        }
    });
}

// Every control and menu item is known by its name, to the accessibility tree and to tests.
void TMainForm::NameControls() {
    const std::pair<QObject*, const char*> named[] = {
        {controlBar_, "controlBar"},
        {formatBar_, "formatBar"},
        {linesBar_, "linesBar"},
        {titleLabel_, "titleLabel"},
        {titleField_, "titleField"},
        {grid_, "grid"},
        {cellEditor_, "cellEditor"},
        {outputButton_, "outputButton"},
        {statusLine_, "statusLine"},
        {textColorLabel_, "textColorLabel"},
        {backColorLabel_, "backColorLabel"},
        {textColorSwatch_, "textColorSwatch"},
        {backColorSwatch_, "backColorSwatch"},
        {fontBox_, "fontBox"},
        {sizeBox_, "sizeBox"},
        {boldButton_, "boldButton"},
        {italicButton_, "italicButton"},
        {underlineButton_, "underlineButton"},
        {alignLeftButton_, "alignLeftButton"},
        {alignCenterButton_, "alignCenterButton"},
        {alignRightButton_, "alignRightButton"},
        {addColumnButton_, "addColumnButton"},
        {deleteColumnButton_, "deleteColumnButton"},
        {addRowButton_, "addRowButton"},
        {deleteRowButton_, "deleteRowButton"},
        {newTableAction_, "newTableAction"},
        {openAction_, "openAction"},
        {saveInPlaceAction_, "saveInPlaceAction"},
        {saveAction_, "saveAction"},
        {recentMenu_, "recentMenu"},
        {importCommaTextAction_, "importCommaTextAction"},
        {importCsvAction_, "importCsvAction"},
        {exportCsvAction_, "exportCsvAction"},
        {exitAction_, "exitAction"},
        {undoAction_, "undoAction"},
        {redoAction_, "redoAction"},
        {cutAction_, "cutAction"},
        {copyAction_, "copyAction"},
        {pasteAction_, "pasteAction"},
        {pasteTextAction_, "pasteTextAction"},
        {clearAction_, "clearAction"},
        {selectAllAction_, "selectAllAction"},
        {addColumnAction_, "addColumnAction"},
        {insertColumnAction_, "insertColumnAction"},
        {deleteColumnAction_, "deleteColumnAction"},
        {columnWidthAction_, "columnWidthAction"},
        {addRowAction_, "addRowAction"},
        {insertRowAction_, "insertRowAction"},
        {deleteRowAction_, "deleteRowAction"},
        {rowHeightAction_, "rowHeightAction"},
        {formatMenu_, "formatMenu"},
        {boldAction_, "boldAction"},
        {italicAction_, "italicAction"},
        {underlineAction_, "underlineAction"},
        {alignLeftAction_, "alignLeftAction"},
        {alignCenterAction_, "alignCenterAction"},
        {alignRightAction_, "alignRightAction"},
        {textColorAction_, "textColorAction"},
        {backColorAction_, "backColorAction"},
        {fontAction_, "fontAction"},
        {sizeAction_, "sizeAction"},
        {columnMenu_, "columnMenu"},
        {rowMenu_, "rowMenu"},
        {gridMenu_, "gridMenu"},
    };
    for (const auto& [object, name] : named) object->setObjectName(QLatin1StringView(name));
    for (QAction* preset : columnWidthPresets_)
        preset->setObjectName(QStringLiteral("columnWidthPreset%1").arg(preset->data().toInt()));
    for (QAction* preset : rowHeightPresets_)
        preset->setObjectName(QStringLiteral("rowHeightPreset%1").arg(preset->data().toInt()));
}

void TMainForm::NameForAccessibility() {
    // The names a screen reader says: the caption beside a control or its tool tip.
    const std::pair<QWidget*, const char*> named[] = {
        {grid_, QT_TR_NOOP("表")},
        {titleField_, QT_TR_NOOP("タイトル")},
        {cellEditor_, QT_TR_NOOP("セル")},
        {outputButton_, QT_TR_NOOP("出力")},
        {backColorSwatch_, QT_TR_NOOP("背景色")},
        {textColorSwatch_, QT_TR_NOOP("文字色")},
        {fontBox_, QT_TR_NOOP("フォント")},
        {sizeBox_, QT_TR_NOOP("フォント サイズ")},
        {boldButton_, QT_TR_NOOP("太字")},
        {italicButton_, QT_TR_NOOP("斜体")},
        {underlineButton_, QT_TR_NOOP("下線")},
        {alignLeftButton_, QT_TR_NOOP("左揃え")},
        {alignCenterButton_, QT_TR_NOOP("中央揃え")},
        {alignRightButton_, QT_TR_NOOP("右揃え")},
        {addColumnButton_, QT_TR_NOOP("列の追加")},
        {deleteColumnButton_, QT_TR_NOOP("列の削除")},
        {addRowButton_, QT_TR_NOOP("行の追加")},
        {deleteRowButton_, QT_TR_NOOP("行の削除")},
    };
    for (const auto& [widget, name] : named) SetAccessibleName(widget, tr(name));
    // The button a tool bar shows for what does not fit in it.
    for (QToolBar* bar : {formatBar_, linesBar_})
        for (QToolButton* more : bar->findChildren<QToolButton*>(
                 QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
            more->setAccessibleName(tr("その他のボタン"));
    for (QToolButton* more : menuBar()->findChildren<QToolButton*>(
             QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly))
        more->setAccessibleName(tr("その他のメニュー"));
    backColorSwatch_->setAccessibleDescription(backColorSwatch_->toolTip());
    textColorSwatch_->setAccessibleDescription(textColorSwatch_->toolTip());
    // The texts the grid draws: the headers' numbers and the table's cells.
    grid_->CellText = [this](int col, int row) {
        if (col == 0 && row == 0) return QString();
        if (col == 0 || row == 0) return QString::number(row == 0 ? col : row);
        return CurrentTable().CellInfo[col][row].Text;
    };
    for (auto changed : {&TDocument::historyChanged, &TDocument::replaced, &TDocument::madeNew})
        connect(&document_, changed, grid_, &TStringGrid::ContentsChanged);
}

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(tr("ファイル(&F)"));
    newTableAction_ = file->addAction(tr("新規表作成(&N)"));
    newTableAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openAction_ = file->addAction(tr("表を開く(&L)..."));
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveInPlaceAction_ = file->addAction(tr("上書き保存(&O)"));
    saveInPlaceAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAction_ = file->addAction(tr("表の保存(&S)..."));
    saveAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QMenu* import = file->addMenu(tr("インポート(&I)"));
    importCommaTextAction_ = import->addAction(tr("CSV形式..."));
    importCsvAction_ = import->addAction(tr("CSV形式 (表計算ソフト)..."));
    QMenu* exportMenu = file->addMenu(tr("エクスポート(&E)"));
    exportCsvAction_ = exportMenu->addAction(tr("CSV形式..."));
    file->addSeparator();
    recentMenu_ = file->addMenu(tr("最近使ったファイル(&R)"));
    connect(file, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    file->addSeparator();
    exitAction_ = file->addAction(tr("終了(&X)"));

    QMenu* edit = bar->addMenu(tr("編集(&E)"));
    undoAction_ = edit->addAction(tr("元に戻す(&U)"));
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_ = edit->addAction(tr("やり直し(&R)"));
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    cutAction_ = edit->addAction(tr("切り取り(&T)"));
    cutAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    copyAction_ = edit->addAction(tr("コピー(&C)"));
    copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteAction_ = edit->addAction(tr("貼り付け(&P)"));
    pasteAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    pasteTextAction_ = edit->addAction(tr("テキストのみ貼り付け(&V)"));
    pasteTextAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // Delete works on the grid only (the text fields keep their own Delete key), so it is
    // named here rather than made a shortcut of the window.
    clearAction_ = edit->addAction(tr("クリア(&A)\tDel"));
    selectAllAction_ = edit->addAction(tr("すべて選択(&L)"));
    selectAllAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    QMenu* column = edit->addMenu(tr("列"));
    addColumnAction_ = column->addAction(tr("追加"));
    insertColumnAction_ = column->addAction(tr("挿入"));
    deleteColumnAction_ = column->addAction(tr("削除"));
    column->addSeparator();
    QMenu* widths = column->addMenu(tr("幅の一括変更", "column widths"));
    columnMenu_ = column;
    QMenu* row = edit->addMenu(tr("行"));
    addRowAction_ = row->addAction(tr("追加"));
    insertRowAction_ = row->addAction(tr("挿入"));
    deleteRowAction_ = row->addAction(tr("削除"));
    row->addSeparator();
    QMenu* heights = row->addMenu(tr("高さの一括変更"));
    rowMenu_ = row;
    for (int tag : {10, 30, 50, 70, 100}) {
        QAction* w = widths->addAction(QString::number(tag));
        w->setData(tag);
        connect(w, &QAction::triggered, this,
                [this, tag] { Run([this, tag] { lines_.SetAllColumnWidths(tag); }); });
        columnWidthPresets_.push_back(w);
        QAction* h = heights->addAction(QString::number(tag));
        h->setData(tag);
        connect(h, &QAction::triggered, this,
                [this, tag] { Run([this, tag] { lines_.SetAllRowHeights(tag); }); });
        rowHeightPresets_.push_back(h);
    }
    columnWidthAction_ = widths->addAction(QStringLiteral("..."));
    rowHeightAction_ = heights->addAction(QStringLiteral("..."));

    const auto connectFiles = [this](QAction* action, void (TFileCommands::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { Run([this, command] { (files_.*command)(); }); });
    };
    connectFiles(newTableAction_, &TFileCommands::NewTable);
    connectFiles(openAction_, &TFileCommands::Open);
    connectFiles(saveInPlaceAction_, &TFileCommands::SaveInPlace);
    connectFiles(saveAction_, &TFileCommands::Save);
    connectFiles(importCommaTextAction_, &TFileCommands::ImportCommaText);
    connectFiles(importCsvAction_, &TFileCommands::ImportCsv);
    connectFiles(exportCsvAction_, &TFileCommands::ExportCsv);
    Connect(exitAction_, &TMainForm::Quit);
    const auto connectLines = [this](QAction* action, void (TLineCommands::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { Run([this, command] { (lines_.*command)(); }); });
    };
    connectLines(addColumnAction_, &TLineCommands::AddColumn);
    connectLines(deleteColumnAction_, &TLineCommands::DeleteColumns);
    connectLines(addRowAction_, &TLineCommands::AddRow);
    connectLines(deleteRowAction_, &TLineCommands::DeleteRows);
    connectLines(insertColumnAction_, &TLineCommands::InsertColumns);
    connectLines(insertRowAction_, &TLineCommands::InsertRows);
    Connect(columnWidthAction_, &TMainForm::AskColumnWidths);
    Connect(rowHeightAction_, &TMainForm::AskRowHeights);
    const auto connectEdits = [this](QAction* action, void (TEditCommands::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { Run([this, command] { (edits_.*command)(); }); });
    };
    connectEdits(undoAction_, &TEditCommands::Undo);
    connectEdits(redoAction_, &TEditCommands::Redo);
    connectEdits(cutAction_, &TEditCommands::Cut);
    connectEdits(copyAction_, &TEditCommands::Copy);
    connectEdits(pasteAction_, &TEditCommands::Paste);
    connectEdits(pasteTextAction_, &TEditCommands::PasteText);
    connectEdits(clearAction_, &TEditCommands::Clear);
    connectEdits(selectAllAction_, &TEditCommands::SelectAll);

    // The same commands on the grid's own menu.
    gridMenu_ = new QMenu(this);
    gridMenu_->addActions({undoAction_, redoAction_});
    gridMenu_->addSeparator();
    gridMenu_->addActions({cutAction_, copyAction_, pasteAction_, pasteTextAction_, clearAction_});
    gridMenu_->addSeparator();
    gridMenu_->addAction(selectAllAction_);
    // The grid takes its viewport's context menu events; the position is the viewport's.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Run([this, pos] { ShowGridMenu(pos); }); });
}

void TMainForm::BuildToolBars() {
    auto makeBar = [this](const QRect& geometry) {
        auto* bar = new QToolBar(controlBar_);
        bar->setGeometry(geometry);
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setContentsMargins(0, 0, 0, 0);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; spacing: 0px; padding: 0px; }"));
        return bar;
    };
    formatBar_ = makeBar(QRect(11, 2, 462, 22));
    linesBar_ = makeBar(QRect(11, 28, 110, 22));

    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, formatBar_);
        l->setFont(PixelFont(DefaultFontName(), 11));
        l->setWordWrap(true);
        l->setFixedSize(22, 22);
        formatBar_->addWidget(l);
        return l;
    };
    auto panel = [this](const QString& hint) {
        auto* p = new TColorSwatch(formatBar_);
        p->setFixedSize(22, 22);
        p->setToolTip(hint);
        formatBar_->addWidget(p);
        return p;
    };
    auto separator = [](QToolBar* bar) {
        auto* s = new QWidget(bar);
        s->setFixedSize(8, 22);
        bar->addWidget(s);
    };
    auto button = [](QToolBar* bar, const QIcon& icon, const QString& caption, const QString& hint,
                     bool checkable) {
        auto* b = new QToolButton(bar);
        b->setIcon(icon);
        b->setText(caption);
        b->setToolTip(hint);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        // Reached by Tab, never by a click: a click keeps the focus where it is, in the
        // editor say, whose cell the button formats.
        b->setFocusPolicy(Qt::TabFocus);
        b->setFixedSize(23, 22);
        bar->addWidget(b);
        return b;
    };

    backColorLabel_ = label(tr("背景色"));
    backColorSwatch_ = panel(tr("セルの色"));
    separator(formatBar_);
    textColorLabel_ = label(tr("文字色"));
    textColorSwatch_ = panel(tr("フォントの色"));
    separator(formatBar_);
    fontBox_ = new QComboBox(formatBar_);
    fontBox_->setFixedSize(131, 20);
    fontBox_->setEditable(false);
    fontBox_->setMaxVisibleItems(20);
    // A scrolling list of 20 rows, not the style's menu of every face around the current one.
    fontBox_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    fontBox_->setToolTip(tr("フォント"));
    formatBar_->addWidget(fontBox_);
    sizeBox_ = new QComboBox(formatBar_);
    sizeBox_->setFixedSize(57, 20);
    sizeBox_->setEditable(true);
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    sizeBox_->setMaxVisibleItems(20);
    sizeBox_->setCompleter(nullptr);  // the text is what was typed, never completed
    sizeBox_->setToolTip(tr("フォント サイズ"));
    for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 25})
        sizeBox_->addItem(QString::number(size));
    sizeBox_->setCurrentIndex(-1);
    sizeBox_->setEditText(QString());
    formatBar_->addWidget(sizeBox_);
    separator(formatBar_);
    boldButton_ = button(formatBar_, ToolIcons::Bold(), tr("太"), tr("太字"), true);
    italicButton_ = button(formatBar_, ToolIcons::Italic(), tr("斜"), tr("斜体"), true);
    underlineButton_ = button(formatBar_, ToolIcons::Underline(), tr("下"), tr("下線"), true);
    separator(formatBar_);
    alignLeftButton_ =
        button(formatBar_, ToolIcons::AlignLeft(), QStringLiteral("←"), tr("左揃え"), true);
    alignCenterButton_ =
        button(formatBar_, ToolIcons::AlignCenter(), tr("中"), tr("中央揃え"), true);
    alignRightButton_ = button(formatBar_, ToolIcons::AlignRight(), tr("右"), tr("右揃え"), true);
    alignGroup_ = new QButtonGroup(this);
    alignGroup_->setExclusive(true);
    alignGroup_->addButton(alignLeftButton_, 1);
    alignGroup_->addButton(alignCenterButton_, 2);
    alignGroup_->addButton(alignRightButton_, 3);

    addColumnButton_ = button(linesBar_, ToolIcons::AddColumn(), QString(), tr("列の追加"), false);
    deleteColumnButton_ =
        button(linesBar_, ToolIcons::DeleteColumn(), QString(), tr("列の削除"), false);
    separator(linesBar_);
    addRowButton_ = button(linesBar_, ToolIcons::AddRow(), QString(), tr("行の追加"), false);
    deleteRowButton_ = button(linesBar_, ToolIcons::DeleteRow(), QString(), tr("行の削除"), false);

    connect(textColorSwatch_, &TColorSwatch::clicked, this,
            [this] { Run([this] { ChooseTextColor(); }); });
    connect(backColorSwatch_, &TColorSwatch::clicked, this,
            [this] { Run([this] { ChooseBackColor(); }); });
    connect(fontBox_, &QComboBox::activated, this, [this] { Run([this] { FontChosen(); }); });
    connect(sizeBox_, &QComboBox::editTextChanged, this, [this] { Run([this] { SizeChosen(); }); });
    // Picking the entry the box already shows changes no text, but is a pick all the same.
    connect(sizeBox_, &QComboBox::activated, this, [this] { Run([this] { SizeChosen(); }); });
    connect(sizeBox_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Run([this] { SizeBoxExited(); }); });
    connect(boldButton_, &QToolButton::clicked, this, [this] { Run([this] { ToggleBold(); }); });
    connect(italicButton_, &QToolButton::clicked, this,
            [this] { Run([this] { ToggleItalic(); }); });
    connect(underlineButton_, &QToolButton::clicked, this,
            [this] { Run([this] { ToggleUnderline(); }); });
    connect(alignGroup_, &QButtonGroup::idClicked, this,
            [this](int tag) { Run([this, tag] { Align(tag); }); });
    connect(addColumnButton_, &QToolButton::clicked, this,
            [this] { Run([this] { lines_.AddColumn(); }); });
    connect(deleteColumnButton_, &QToolButton::clicked, this,
            [this] { Run([this] { lines_.DeleteColumns(); }); });
    connect(addRowButton_, &QToolButton::clicked, this,
            [this] { Run([this] { lines_.AddRow(); }); });
    connect(deleteRowButton_, &QToolButton::clicked, this,
            [this] { Run([this] { lines_.DeleteRows(); }); });
}

void TMainForm::FormCreate() {
    UpdateWindowTitle();
    // "Default" and every installed family, each once by its family name (a family that
    // several foundries supply is listed as "Name [foundry]"), sorted without regard to
    // case; the Gothic faces the tables name are listed when their substitutes are installed.
    QStringList families;
    for (const QString& listed : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(listed)) continue;
        const qsizetype foundry = listed.indexOf(QStringLiteral(" ["));
        families.append(foundry > 0 && listed.endsWith(u']') ? listed.left(foundry) : listed);
    }
    families.append(QStringLiteral("Default"));
    if (families.contains(QStringLiteral("IPAPGothic"))) families.append(DefaultFontName());
    if (families.contains(QStringLiteral("IPAGothic")))
        families.append(QStringLiteral("ＭＳ ゴシック"));
    families.removeDuplicates();
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    fontBox_->clear();
    fontBox_->addItems(families);
    // The listed families draw themselves; only the names added above may be drawn by another.
    for (const QString& added :
         {QStringLiteral("Default"), DefaultFontName(), QStringLiteral("ＭＳ ゴシック")})
        if (const int i = fontBox_->findText(added, Qt::MatchExactly); i >= 0)
            MarkSubstitutedFace(i);
    fontBox_->setCurrentIndex(-1);
    // The dropped list shows every name whole, though the box itself stays narrow.
    const QFontMetrics metrics(fontBox_->view()->font());
    int widest = 0;
    for (const QString& family : families)
        widest = std::max(widest, metrics.horizontalAdvance(family));
    fontBox_->view()->setMinimumWidth(
        widest + 16 + fontBox_->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    selecting_ = false;
}

void TMainForm::ShowNewTable() {
    // The title field shows the new table's empty title; nothing it records outlives the
    // history the document clears next.
    titleField_->setText(CurrentTable().Title);
    // The editor shows the new table's cell, so a later store cannot carry old text into it.
    editorCol_ = grid_->Col();
    editorRow_ = grid_->Row();
    cellEditor_->SetText(CurrentTable().CellInfo[editorCol_][editorRow_].Text);
}

void TMainForm::ShowReplacedTable() {
    // The title field shows the new title; from here on its text is the title.
    titleField_->setText(CurrentTable().Title);
    if (CurrentTable().Title != titleField_->text()) {
        document_.Change(tr("タイトルの変更"), [this](TEditStep& step, TTable& table) {
            step.SetTitle(table, titleField_->text());
        });
    }
    // Show the new table's cells and the current cell's format at once.
    ReloadCurrentCell();
    grid_->viewport()->update();
}

// Closing asks about unsaved changes (closeEvent), as the close box does.
void TMainForm::Quit() { close(); }

void TMainForm::ShowExported(std::int64_t pages, const QString& directory) {
    statusLine_->showMessage(
        tr("%n ページを %1 に出力しました", nullptr, static_cast<int>(pages)).arg(directory));
}
