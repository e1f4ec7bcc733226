/*
 * Shows the pages of a preview run one at a time in a fixed-size window. BeginRun takes the page
 * plan and draws page 0; showing the window then runs FormShow, which fits the slider to the
 * number of pages. Keys, the wheel and the slider all turn pages by changing the slider's value,
 * whose change signal updates the label and draws the page. The table and dialogs are held as
 * plain pointers, so both must outlive the run, until EndRun or the next BeginRun.
 */
#include "output/PreviewDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QWheelEvent>

#include "platform/Dialogs.h"
#include "platform/WindowStyle.h"

TPreviewForm::TPreviewForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ画面"));
    setFixedSize(525, 317);
    ApplyWindowStyle(this);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setGeometry(0, 0, 484, 276);
    ScrollBox1->setFrameStyle(QFrame::Box | QFrame::Plain);
    ScrollBox1->setLineWidth(1);
    QPalette black = ScrollBox1->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::black);
    ScrollBox1->setPalette(black);
    ScrollBox1->setBackgroundRole(QPalette::Window);
    ScrollBox1->setWidgetResizable(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(black);
    Image1 = new QLabel(content);
    // The one-pixel offset leaves a black edge around the picture: 480 × 272 plus 1 on each side
    // is 482 × 274, just what the 484 × 276 scroll box has inside its one-pixel frame, so a page
    // of that size needs no scroll bars.
    Image1->setGeometry(1, 1, 480, 272);
    content->resize(482, 274);
    ScrollBox1->setWidget(content);
    // Wheel events are caught at the viewport and key presses at the scroll area itself, so
    // eventFilter has to watch both.
    ScrollBox1->viewport()->installEventFilter(this);
    ScrollBox1->installEventFilter(this);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(484, 0, 41, 276);
    Panel3 = new QLabel(Panel1);
    Panel3->setGeometry(0, 0, 41, 33);
    Panel3->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel3->setAlignment(Qt::AlignCenter);
    TrackBar1 = new QSlider(Qt::Vertical, Panel1);
    TrackBar1->setGeometry(0, 33, 41, 243);
    TrackBar1->setInvertedAppearance(true);  // the minimum at the top
    TrackBar1->setInvertedControls(true);
    TrackBar1->setTickPosition(QSlider::TicksBothSides);
    TrackBar1->setTickInterval(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setSingleStep(1);
    // The window's own keys turn the pages, the same way whatever has the focus.
    TrackBar1->setFocusPolicy(Qt::NoFocus);

    Panel2 = new QFrame(this);
    Panel2->setGeometry(0, 276, 525, 41);
    BitBtn1 = new QPushButton(QStringLiteral("閉じる"), Panel2);
    BitBtn1->setGeometry(184, 8, 153, 25);
    BitBtn1->setAutoDefault(false);

    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TPreviewForm::BeginRun(const TTable& table, TPagePlan plan, TDialogs& dialogs) {
    EndRun();
    // No page has index -1, so ShowPage(0) below draws even if the previous run also ended on page
    // 0.
    shown_ = -1;
    ImageList1 = std::move(plan);
    // An as-is run's one page has the table's own size; the preview image takes it.
    ImageSize = PageCount() > 0 ? ImageList1->PageSize(0) : QSize(480, 272);
    Image1->setFixedSize(ImageSize);
    Image1->parentWidget()->resize(ImageSize + QSize(2, 2));
    Image1->clear();
    table_ = &table;
    dialogs_ = &dialogs;
    ShowPage(0);
}

// The plan stays, so PageCount still answers, but without a table ShowPage draws nothing and the
// last picture remains.
void TPreviewForm::EndRun() {
    table_ = nullptr;
    dialogs_ = nullptr;
}

std::int64_t TPreviewForm::PageCount() const { return ImageList1 ? ImageList1->Count() : 0; }

void TPreviewForm::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    FormShow();
}

// Draws the page only when it is not the one already shown: opening the window and
// moving the slider to where it stands cost nothing.
void TPreviewForm::ShowPage(std::int64_t index) {
    if (index == shown_ || !table_ || index < 0 || index >= PageCount()) return;
    Image1->setPixmap(QPixmap::fromImage(ImageList1->DrawPage(*table_, index)));
    // Set only after the drawing has succeeded: if DrawPage throws, the page doesn't count as
    // shown and can be tried again.
    shown_ = index;
}

// Reads the slider rather than the plan, so the slider's range must be set first. Value 4 with
// maximum 9 gives "5/10".
void TPreviewForm::SetPageLabel() {
    const QString page = QString::number(TrackBar1->value() + 1);
    const QString count = QString::number(TrackBar1->maximum() + 1);
    const QString line = page + u'/' + count;
    // A counter too wide for the panel goes on two lines, so that it is never cut.
    const int room = Panel3->contentsRect().width() - 2;
    Panel3->setText(Panel3->fontMetrics().horizontalAdvance(line) <= room
                        ? line
                        : page + QStringLiteral("\n/") + count);
}

// The slider clamps what it is given: on page 0, Up asks for -1, the value stays 0 and no signal
// follows. The key still counts as handled.
bool TPreviewForm::TurnPageByKey(int key) {
    const int page = TrackBar1->value();
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_Up:
        case Qt::Key_Left:
            TrackBar1->setValue(page - 1);
            return true;
        case Qt::Key_PageDown:
        case Qt::Key_Down:
        case Qt::Key_Right:
            TrackBar1->setValue(page + 1);
            return true;
        case Qt::Key_Home:
            TrackBar1->setValue(TrackBar1->minimum());
            return true;
        case Qt::Key_End:
            TrackBar1->setValue(TrackBar1->maximum());
            return true;
        default:
            return false;
    }
}

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
    if (TurnPageByKey(event->key()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // With a single page the wheel is left to the scroll area, which can then scroll a large
    // picture.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel && PageCount() > 1) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    // A page larger than the black area makes the scroll area take the paging keys for
    // itself; with several pages they turn the pages there too.
    if (watched == ScrollBox1 && event->type() == QEvent::KeyPress && PageCount() > 1 &&
        TurnPageByKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // One page per event, however large the delta; turning down (negative) goes forward.
    if (delta != 0) TrackBar1->setValue(TrackBar1->value() + (delta < 0 ? 1 : -1));
    event->accept();
}

void TPreviewForm::FormShow() {
    ShowPage(0);
    {
        // Lowering the maximum can move the value: a slider left at 7 drops to 3 in a four-page
        // run and would draw that page. With signals blocked, only the TrackBar1Change call below
        // acts, on page 0.
        const QSignalBlocker blocker(TrackBar1);
        // A run has at most Limits::kMaxPages pages, well inside the slider's int range.
        TrackBar1->setMaximum(static_cast<int>(std::max<std::int64_t>(0, PageCount() - 1)));
        TrackBar1->setMinimum(0);
        TrackBar1->setValue(0);
    }
    ScrollBox1->ensureVisible(0, 0);
    TrackBar1Change();
    TrackBar1->setVisible(TrackBar1->maximum() != 0);
}

void TPreviewForm::TrackBar1Change() {
    SetPageLabel();
    // Outside a run there are no dialogs to report to, and only the label is updated.
    if (dialogs_) RunReportingFailures(*dialogs_, [this] { ShowPage(TrackBar1->value()); });
}

void TPreviewForm::BitBtn1Click() { accept(); }
