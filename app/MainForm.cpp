#include "app/MainForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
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

#include "app/ToolIcons.h"
#include "output/OutputDlg.h"
#include "platform/QtDialogs.h"
#include "platform/SystemColors.h"
#include "platform/Version.h"
#include "platform/WindowStyle.h"

namespace {

QFont PixelFont(const QString& face, int pixels) {
    QFont f(face);
    f.setPixelSize(pixels);
    return f;
}

}  // namespace

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent), color_(ResolveColor(clBtnFace)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void TColorPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void TColorPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.fillRect(rect(), color_);
    }
    QFrame::paintEvent(event);
}

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), CellInfo(table_.CellInfo), dialogs_(std::make_unique<TQtDialogs>(this)) {
    ApplyWindowStyle(this);
    resize(kStartSize);
    move(257, 228);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);

    ControlBar1 = new QFrame(client);
    ControlBar1->setGeometry(0, 0, 569, 56);
    BuildToolBars();

    Label1 = new QLabel(QStringLiteral("タイトル"), client);
    Label1->setGeometry(16, 64, 39, 12);
    Edit1 = new QLineEdit(client);
    Edit1->setGeometry(64, 64, 497, 18);
    Edit1->setFrame(false);
    Edit1->setMaxLength(std::numeric_limits<int>::max());  // the title has no length limit
    // A title typed letter by letter is one step, up to the end of the entry.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        Run([this, &text] {
            TEditStep step(QStringLiteral("タイトルの変更"), table_);
            step.SetTitle(table_, text);
            Record(std::move(step), QStringLiteral("title"));
        });
    });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { history_.EndMerge(); });

    StringGrid1 = new TStringGrid(table_.Grid, client);
    StringGrid1->setGeometry(16, 88, 545, 292);
    StringGrid1->OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect,
                                     TGridDrawState state) {
        StringGrid1DrawCell(canvas, col, row, rect, state);
    };
    StringGrid1->OnSelectCell = [this](int col, int row, bool& canSelect) {
        StringGrid1SelectCell(col, row, canSelect);
    };
    StringGrid1->OnDblClickCell = [this](int col, int row) { StringGrid1DblClick(col, row); };
    // The open editor follows its cell when the grid scrolls or sizes change.
    StringGrid1->OnViewChanged = [this] { PlaceEditor(); };
    StringGrid1->OnSizeColumn = [this](int col, int width) { SizeColumn(col, width); };
    StringGrid1->OnSizeRow = [this](int row, int height) { SizeRow(row, height); };
    StringGrid1->OnFitColumn = [this](int col) { FitColumns(col); };
    StringGrid1->OnFitRow = [this](int row) { FitRows(row); };
    // What the grid's mouse, keys, scrolling and paints call above runs as a command does.
    StringGrid1->CommandGuard = [this](const std::function<void()>& work) { Run(work); };

    // The editor lies above the grid as its sibling, shown only while a cell is edited.
    Memo1 = new TMemo(client);
    Memo1->hide();
    Memo1->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Run([this, now] { FocusMoved(now); }); });
    connect(Memo1, &TMemo::exited, this, [this] { Run([this] { Memo1Exit(); }); });
    // One notch over the editor moves the current cell as over the grid.
    connect(Memo1, &TMemo::wheelTurned, this, [this](QWheelEvent* event) {
        QCoreApplication::sendEvent(StringGrid1->viewport(), event);
    });

    BitBtn1 = new QPushButton(QStringLiteral("出 力..."), client);
    BitBtn1->setGeometry(472, 384, 89, 49);
    // In the band beside the output button, so the grid keeps all the room it had.
    StatusBar1 = new QStatusBar(client);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(16, 411, 448, 22);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Run([this] { BitBtn1Click(); }); });

    BuildMenus();
    StringGrid1->installEventFilter(this);
    // Typing with an input method starts on the grid (StringGrid1InputMethod).
    StringGrid1->setAttribute(Qt::WA_InputMethodEnabled);
    KeepRedoKeysInTextFields();
    setAcceptDrops(true);
    for (QObject* field : DropFields()) field->installEventFilter(this);

    setTabOrder(StringGrid1, BitBtn1);
    setTabOrder(BitBtn1, Edit1);
    setTabOrder(Edit1, Memo1);
    setTabOrder(Memo1, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);

    FormCreate();
    table_.MarkSaved();  // every run starts with an unchanged table
    ClearHistory();
    // Small enough for a small screen, large enough that the tool bars, the title field, a
    // few rows of the grid and the output button all stay whole and apart.
    client->setMinimumSize(ToolBar1->geometry().right() + 8, 88 + 100 + 4 + 49 + 17);
    StringGrid1->setFocus();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) LayOutControls();
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        const std::array<QObject*, 3> fields = DropFields();
        if (std::ranges::find(fields, watched) != fields.end() && TakeFileDrag(event)) return true;
    }
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        bool handled = true;  // a key whose command failed is not taken again by the grid
        auto* key = static_cast<QKeyEvent*>(event);
        Run([this, key, &handled] { handled = StringGrid1KeyPress(key); });
        if (handled) return true;
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        bool handled = false;
        auto* key = static_cast<QKeyEvent*>(event);
        Run([this, key, &handled] { handled = Memo1KeyPress(key); });
        if (handled) return true;
    }
    if (watched == StringGrid1 && event->type() == QEvent::InputMethod) {
        bool handled = true;
        auto* input = static_cast<QInputMethodEvent*>(event);
        Run([this, input, &handled] { handled = StringGrid1InputMethod(input); });
        if (handled) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::LayOutControls() {
    // The menu bar keeps its height, so the client area grows by what the window grows by.
    const QSize grow = size() - kStartSize;
    ControlBar1->setGeometry(0, 0, centralWidget()->width(), 56);
    Edit1->setGeometry(64, 64, 497 + grow.width(), 18);
    StringGrid1->setGeometry(16, 88, 545 + grow.width(), 292 + grow.height());
    BitBtn1->setGeometry(472 + grow.width(), 384 + grow.height(), 89, 49);
    StatusBar1->setGeometry(16, 411 + grow.height(), 448 + grow.width(), 22);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    Run([this, &mayClose] { mayClose = MayDiscardTable(); });
    event->setAccepted(mayClose);
}

bool TMainForm::MayDiscardTable() {
    StoreEditorText();  // typed text is part of the table that may be saved
    if (!table_.Modified()) return true;
    switch (Dialogs().ConfirmOrCancel(QStringLiteral("変更を保存しますか？"))) {
        case TAnswer::Yes:
            return SaveTable();
        case TAnswer::No:
            return true;
        case TAnswer::Cancel:
            break;
    }
    return false;
}

TMainForm::~TMainForm() {
    // Closing the window takes the focus from its controls while they are destroyed; that
    // must not run handlers of a window that is already gone.
    for (QObject* control : findChildren<QObject*>()) disconnect(control, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    // The grid and the editor show the table, which as a member goes before the widgets
    // that Qt deletes last; taking them down may move the focus and repaint, so it happens
    // here, while the table is still there.
    delete takeCentralWidget();
}

void TMainForm::Run(const std::function<void()>& command) {
    RunReportingFailures(Dialogs(), command);
}

template <typename Handler>
void TMainForm::Connect(QAction* action, Handler handler) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Run([this, handler] { (this->*handler)(); }); });
}

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    N12 = file->addAction(QStringLiteral("新規表作成(&N)"));
    N12->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    N1 = file->addAction(QStringLiteral("表を開く(&L)..."));
    N1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    S1 = file->addAction(QStringLiteral("表の保存(&S)..."));
    S1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    QMenu* import = file->addMenu(QStringLiteral("インポート(&I)"));
    CSVcsv1 = import->addAction(QStringLiteral("CSV形式..."));
    CSVcsv2 = import->addAction(QStringLiteral("CSV形式 (表計算ソフト)..."));
    QMenu* exportMenu = file->addMenu(QStringLiteral("エクスポート(&E)"));
    CsvExport1 = exportMenu->addAction(QStringLiteral("CSV形式..."));
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("終了(&X)"));

    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    Undo1 = edit->addAction(QStringLiteral("元に戻す(&U)"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = edit->addAction(QStringLiteral("やり直し(&R)"));
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    Cut1 = edit->addAction(QStringLiteral("切り取り(&T)"));
    Cut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = edit->addAction(QStringLiteral("コピー(&C)"));
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = edit->addAction(QStringLiteral("貼り付け(&P)"));
    Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    PasteText1 = edit->addAction(QStringLiteral("テキストのみ貼り付け(&V)"));
    PasteText1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // Delete works on the grid only (the text fields keep their own Delete key), so it is
    // named here rather than made a shortcut of the window.
    Clear1 = edit->addAction(QStringLiteral("クリア(&A)\tDel"));
    SelectAll1 = edit->addAction(QStringLiteral("すべて選択(&L)"));
    SelectAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    QMenu* column = edit->addMenu(QStringLiteral("列"));
    N3 = column->addAction(QStringLiteral("追加"));
    InsertColumn1 = column->addAction(QStringLiteral("挿入"));
    Delete1 = column->addAction(QStringLiteral("削除"));
    column->addSeparator();
    QMenu* widths = column->addMenu(QStringLiteral("幅の一括変更"));
    QMenu* row = edit->addMenu(QStringLiteral("行"));
    N4 = row->addAction(QStringLiteral("追加"));
    InsertRow1 = row->addAction(QStringLiteral("挿入"));
    Delete2 = row->addAction(QStringLiteral("削除"));
    row->addSeparator();
    QMenu* heights = row->addMenu(QStringLiteral("幅の一括変更"));
    for (int tag : {10, 30, 50, 70, 100}) {
        QAction* w = widths->addAction(QString::number(tag));
        w->setData(tag);
        connect(w, &QAction::triggered, this,
                [this, tag] { Run([this, tag] { N101Click(tag); }); });
        ColumnWidthPresets.push_back(w);
        QAction* h = heights->addAction(QString::number(tag));
        h->setData(tag);
        connect(h, &QAction::triggered, this,
                [this, tag] { Run([this, tag] { N102Click(tag); }); });
        RowHeightPresets.push_back(h);
    }
    N13 = widths->addAction(QStringLiteral("..."));
    N14 = heights->addAction(QStringLiteral("..."));

    Connect(N12, &TMainForm::N12Click);
    Connect(N1, &TMainForm::N1Click);
    Connect(S1, &TMainForm::S1Click);
    Connect(CSVcsv1, &TMainForm::CSVcsv1Click);
    Connect(CSVcsv2, &TMainForm::CSVcsv2Click);
    Connect(CsvExport1, &TMainForm::CsvExport1Click);
    Connect(Exit1, &TMainForm::Exit1Click);
    Connect(N3, &TMainForm::ToolButton11Click);
    Connect(Delete1, &TMainForm::ToolButton12Click);
    Connect(N4, &TMainForm::ToolButton13Click);
    Connect(Delete2, &TMainForm::ToolButton14Click);
    Connect(InsertColumn1, &TMainForm::InsertColumn1Click);
    Connect(InsertRow1, &TMainForm::InsertRow1Click);
    Connect(N13, &TMainForm::N13Click);
    Connect(N14, &TMainForm::N14Click);
    Connect(Undo1, &TMainForm::Undo1Click);
    Connect(Redo1, &TMainForm::Redo1Click);
    Connect(Cut1, &TMainForm::Cut1Click);
    Connect(Copy1, &TMainForm::Copy1Click);
    Connect(Paste1, &TMainForm::Paste1Click);
    Connect(PasteText1, &TMainForm::PasteText1Click);
    Connect(Clear1, &TMainForm::Clear1Click);
    Connect(SelectAll1, &TMainForm::SelectAll1Click);

    // The same commands on the grid's own menu.
    gridMenu_ = new QMenu(this);
    gridMenu_->addActions({Undo1, Redo1});
    gridMenu_->addSeparator();
    gridMenu_->addActions({Cut1, Copy1, Paste1, PasteText1, Clear1});
    gridMenu_->addSeparator();
    gridMenu_->addAction(SelectAll1);
    // The grid takes its viewport's context menu events; the position is the viewport's.
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Run([this, pos] { ShowGridMenu(pos); }); });
}

void TMainForm::BuildToolBars() {
    auto makeBar = [this](const QRect& geometry) {
        auto* bar = new QToolBar(ControlBar1);
        bar->setGeometry(geometry);
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setContentsMargins(0, 0, 0, 0);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; spacing: 0px; padding: 0px; }"));
        return bar;
    };
    ToolBar1 = makeBar(QRect(11, 2, 462, 22));
    ToolBar2 = makeBar(QRect(11, 28, 110, 22));

    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, ToolBar1);
        l->setFont(PixelFont(DefaultFontName(), 11));
        l->setWordWrap(true);
        l->setFixedSize(22, 22);
        ToolBar1->addWidget(l);
        return l;
    };
    auto panel = [this](const QString& hint) {
        auto* p = new TColorPanel(ToolBar1);
        p->setFixedSize(22, 22);
        p->setToolTip(hint);
        ToolBar1->addWidget(p);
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
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(23, 22);
        bar->addWidget(b);
        return b;
    };

    Label3 = label(QStringLiteral("背景色"));
    Panel2 = panel(QStringLiteral("セルの色"));
    separator(ToolBar1);
    Label2 = label(QStringLiteral("文字色"));
    Panel1 = panel(QStringLiteral("フォントの色"));
    separator(ToolBar1);
    ComboBox1 = new QComboBox(ToolBar1);
    ComboBox1->setFixedSize(131, 20);
    ComboBox1->setEditable(false);
    ComboBox1->setMaxVisibleItems(20);
    // A scrolling list of 20 rows, not the style's menu of every face around the current one.
    ComboBox1->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    ComboBox1->setToolTip(QStringLiteral("フォント"));
    ToolBar1->addWidget(ComboBox1);
    ComboBox2 = new QComboBox(ToolBar1);
    ComboBox2->setFixedSize(57, 20);
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setMaxVisibleItems(20);
    ComboBox2->setCompleter(nullptr);  // the text is what was typed, never completed
    ComboBox2->setToolTip(QStringLiteral("フォント サイズ"));
    for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 25})
        ComboBox2->addItem(QString::number(size));
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    ToolBar1->addWidget(ComboBox2);
    separator(ToolBar1);
    ToolButton2 =
        button(ToolBar1, ToolIcons::Bold(), QStringLiteral("太"), QStringLiteral("太字"), true);
    ToolButton3 =
        button(ToolBar1, ToolIcons::Italic(), QStringLiteral("斜"), QStringLiteral("斜体"), true);
    ToolButton4 = button(ToolBar1, ToolIcons::Underline(), QStringLiteral("下"),
                         QStringLiteral("下線"), true);
    separator(ToolBar1);
    ToolButton6 = button(ToolBar1, ToolIcons::AlignLeft(), QStringLiteral("←"),
                         QStringLiteral("左揃え"), true);
    ToolButton7 = button(ToolBar1, ToolIcons::AlignCenter(), QStringLiteral("中"),
                         QStringLiteral("中央揃え"), true);
    ToolButton8 = button(ToolBar1, ToolIcons::AlignRight(), QStringLiteral("右"),
                         QStringLiteral("右揃え"), true);
    alignGroup_ = new QButtonGroup(this);
    alignGroup_->setExclusive(true);
    alignGroup_->addButton(ToolButton6, 1);
    alignGroup_->addButton(ToolButton7, 2);
    alignGroup_->addButton(ToolButton8, 3);

    ToolButton11 =
        button(ToolBar2, ToolIcons::AddColumn(), QString(), QStringLiteral("列の追加"), false);
    ToolButton12 =
        button(ToolBar2, ToolIcons::DeleteColumn(), QString(), QStringLiteral("列の削除"), false);
    separator(ToolBar2);
    ToolButton13 =
        button(ToolBar2, ToolIcons::AddRow(), QString(), QStringLiteral("行の追加"), false);
    ToolButton14 =
        button(ToolBar2, ToolIcons::DeleteRow(), QString(), QStringLiteral("行の削除"), false);

    connect(Panel1, &TColorPanel::clicked, this, [this] { Run([this] { Panel1Click(); }); });
    connect(Panel2, &TColorPanel::clicked, this, [this] { Run([this] { Panel2Click(); }); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { Run([this] { ComboBox1Change(); }); });
    connect(ComboBox2, &QComboBox::editTextChanged, this,
            [this] { Run([this] { ComboBox2Change(); }); });
    // Picking the entry the box already shows changes no text, but is a pick all the same.
    connect(ComboBox2, &QComboBox::activated, this, [this] { Run([this] { ComboBox2Change(); }); });
    connect(ComboBox2->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Run([this] { ComboBox2Exit(); }); });
    connect(ToolButton2, &QToolButton::clicked, this,
            [this] { Run([this] { ToolButton2Click(); }); });
    connect(ToolButton3, &QToolButton::clicked, this,
            [this] { Run([this] { ToolButton3Click(); }); });
    connect(ToolButton4, &QToolButton::clicked, this,
            [this] { Run([this] { ToolButton4Click(); }); });
    connect(alignGroup_, &QButtonGroup::idClicked, this,
            [this](int tag) { Run([this, tag] { ToolButton6Click(tag); }); });
    connect(ToolButton11, &QToolButton::clicked, this,
            [this] { Run([this] { ToolButton11Click(); }); });
    connect(ToolButton12, &QToolButton::clicked, this,
            [this] { Run([this] { ToolButton12Click(); }); });
    connect(ToolButton13, &QToolButton::clicked, this,
            [this] { Run([this] { ToolButton13Click(); }); });
    connect(ToolButton14, &QToolButton::clicked, this,
            [this] { Run([this] { ToolButton14Click(); }); });
}

void TMainForm::InitCellInfo() { table_.InitCellInfo(); }

void TMainForm::FormCreate() {
    setWindowTitle(QStringLiteral("Tabulon Ver" TABULON_VERSION));
    InitCellInfo();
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
    ComboBox1->clear();
    ComboBox1->addItems(families);
    ComboBox1->setCurrentIndex(-1);
    // The dropped list shows every name whole, though the box itself stays narrow.
    const QFontMetrics metrics(ComboBox1->view()->font());
    int widest = 0;
    for (const QString& family : families)
        widest = std::max(widest, metrics.horizontalAdvance(family));
    ComboBox1->view()->setMinimumWidth(
        widest + 16 + ComboBox1->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    Selecting = false;
}

void TMainForm::N12Click() {
    StopEditing();
    if (!MayDiscardTable()) return;
    if (!Dialogs().Confirm(QStringLiteral("新規表を作成しますか？"))) return;
    // Rows first, then columns: each move of the current cell reads the old table.
    const int count = TGridShape::kInitialCount;
    StringGrid1->ChangeCounts(StringGrid1->ColCount(), count, [] {});
    StringGrid1->ChangeCounts(count, count, [this] { table_.MakeNew(); });
    // The title field shows the new table's empty title; nothing it records outlives the
    // history cleared below.
    Edit1->setText(table_.Title);
    // The editor shows the new table's cell, so a later store cannot carry old text into it.
    editorCol_ = StringGrid1->Col();
    editorRow_ = StringGrid1->Row();
    Memo1->SetText(CellInfo[editorCol_][editorRow_].Text);
    table_.MarkSaved();
    ClearHistory();
}

// Closing asks about unsaved changes (closeEvent), as the close box does.
void TMainForm::Exit1Click() { close(); }

void TMainForm::BitBtn1Click() {
    StoreEditorText();
    if (OutputForm) Dialogs().Exec(*OutputForm);
}

void TMainForm::ShowExported(std::int64_t pages, const QString& directory) {
    StatusBar1->showMessage(
        QStringLiteral("%1 ページを %2 に出力しました").arg(pages).arg(directory));
}
