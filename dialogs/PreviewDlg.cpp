#include "dialogs/PreviewDlg.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "dialogs/Dialogs.h"
#include "platform/WindowStyle.h"

namespace {

// The page counter's face goes no smaller than this: 1,000,000 pages still fit.
constexpr int kSmallestCounterPixels = 7;

// Device pixels per page pixel: the whole part of the ratio, at least 1, so that every
// page pixel is a square of whole device pixels and none is shared between two.
int PixelBlock(qreal devicePixelRatio) {
    return std::max(1, static_cast<int>(std::floor(devicePixelRatio + 1e-6)));
}

// The size a page of `pixels` takes, in device-independent pixels, at `devicePixelRatio`.
QSizeF ShownSize(QSize pixels, qreal devicePixelRatio) {
    return QSizeF(pixels) * PixelBlock(devicePixelRatio) / devicePixelRatio;
}

// The page picture: its pixels drawn as blocks of whole device pixels, never smoothed,
// whatever the screen's scale. The label's pixmap stays the page's own pixels.
class TPageImage : public QLabel {
  public:
    using QLabel::QLabel;

    // The label's size for a page of `pixels` at the label's own device pixel ratio.
    QSize ShownSize(QSize pixels) const {
        return ::ShownSize(pixels, devicePixelRatioF()).toSize();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        const QPixmap page = pixmap();
        if (page.isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QSizeF shown = ::ShownSize(page.size(), p.device()->devicePixelRatioF());
        p.drawPixmap(QRectF(QPointF(0, 0), shown), page, QRectF(page.rect()));
    }
};

}  // namespace

TPreviewForm::TPreviewForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("ﾌﾟﾚﾋﾞｭｰ画面"));
    setFixedSize(525, 317);
    ApplyWindowStyle(this);

    pageScroll_ = new QScrollArea(this);
    pageScroll_->setObjectName(QStringLiteral("pageScroll"));
    pageScroll_->setGeometry(0, 0, 484, 276);
    pageScroll_->setFrameStyle(QFrame::Box | QFrame::Plain);
    pageScroll_->setLineWidth(1);
    QPalette black = pageScroll_->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::black);
    pageScroll_->setPalette(black);
    pageScroll_->setBackgroundRole(QPalette::Window);
    pageScroll_->setWidgetResizable(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(black);
    pageImage_ = new TPageImage(content);
    pageImage_->setObjectName(QStringLiteral("pageImage"));
    pageImage_->setGeometry(1, 1, 480, 272);
    content->resize(482, 274);
    pageScroll_->setWidget(content);
    pageScroll_->viewport()->installEventFilter(this);
    pageScroll_->installEventFilter(this);

    sideBar_ = new QFrame(this);
    sideBar_->setObjectName(QStringLiteral("sideBar"));
    sideBar_->setGeometry(484, 0, 41, 276);
    pageLabel_ = new QLabel(sideBar_);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setGeometry(0, 0, 41, 33);
    pageLabel_->setFrameStyle(QFrame::Box | QFrame::Plain);
    pageLabel_->setAlignment(Qt::AlignCenter);
    pageSlider_ = new QSlider(Qt::Vertical, sideBar_);
    pageSlider_->setObjectName(QStringLiteral("pageSlider"));
    pageSlider_->setGeometry(0, 33, 41, 243);
    pageSlider_->setInvertedAppearance(true);  // the minimum at the top
    pageSlider_->setInvertedControls(true);
    pageSlider_->setTickPosition(QSlider::TicksBothSides);
    pageSlider_->setTickInterval(1);
    pageSlider_->setPageStep(1);
    pageSlider_->setSingleStep(1);
    // The window's own keys turn the pages, the same way whatever has the focus.
    pageSlider_->setFocusPolicy(Qt::NoFocus);
    pageScroll_->setAccessibleName(tr("プレビュー"));
    pageSlider_->setAccessibleName(tr("ページ"));

    buttonBar_ = new QFrame(this);
    buttonBar_->setObjectName(QStringLiteral("buttonBar"));
    buttonBar_->setGeometry(0, 276, 525, 41);
    closeButton_ = new QPushButton(tr("閉じる"), buttonBar_);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setGeometry(184, 8, 153, 25);
    closeButton_->setAutoDefault(false);
    // Tab follows the eye: the page, then the button below it.
    setTabOrder(pageScroll_, closeButton_);

    connect(pageSlider_, &QSlider::valueChanged, this, [this] { PageChosen(); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void TPreviewForm::BeginRun(const TTable& table, TPagePlan plan, TDialogs& dialogs) {
    EndRun();
    shown_ = -1;
    plan_ = std::move(plan);
    // An as-is run's one page has the table's own size; the preview image takes it.
    imageSize_ = PageCount() > 0 ? plan_->PageSize(0) : QSize(480, 272);
    FitPageImage();
    pageImage_->clear();
    table_ = &table;
    dialogs_ = &dialogs;
    ShowPage(0);
}

void TPreviewForm::EndRun() {
    table_ = nullptr;
    dialogs_ = nullptr;
}

void TPreviewForm::FitPageImage() {
    const QSize shown = static_cast<TPageImage*>(pageImage_)->ShownSize(imageSize_);
    pageImage_->setFixedSize(shown);
    pageImage_->parentWidget()->resize(shown + QSize(2, 2));
}

std::int64_t TPreviewForm::PageCount() const { return plan_ ? plan_->Count() : 0; }

void TPreviewForm::showEvent(QShowEvent* event) {
    PlaceOnItsScreen(this);  // centred on the screen of the main window
    QDialog::showEvent(event);
    FitPageImage();  // the screen it opens on sets the device pixel ratio
    ShowFirstPage();
}

// Draws the page only when it is not the one already shown: opening the window and
// moving the slider to where it stands cost nothing.
void TPreviewForm::ShowPage(std::int64_t index) {
    // Without a table, before a run or after EndRun, the image stays as it is. shown_ changes only
    // after the drawing has succeeded, so a page that failed is tried again when it is next asked
    // for.
    if (index == shown_ || !table_ || index < 0 || index >= PageCount()) return;
    pageImage_->setPixmap(QPixmap::fromImage(plan_->DrawPage(*table_, index)));
    shown_ = index;
}

void TPreviewForm::SetPageLabel() {
    const QString page = QString::number(pageSlider_->value() + 1);
    const QString count = QString::number(pageSlider_->maximum() + 1);
    const QString line = page + u'/' + count;
    // A counter too wide for the panel goes on two lines, and counts of five digits and
    // more in a smaller face until the longer line fits, so that it is never cut.
    const int room = pageLabel_->contentsRect().width() - 2;
    QFont face = font();
    if (QFontMetrics(face).horizontalAdvance(line) <= room) {
        pageLabel_->setFont(face);
        pageLabel_->setText(line);
        return;
    }
    const QString under = u'/' + count;
    const auto widest = [&](const QFont& f) {
        const QFontMetrics metrics(f);
        return std::max(metrics.horizontalAdvance(page), metrics.horizontalAdvance(under));
    };
    if (face.pixelSize() <= 0) face.setPixelSize(QFontInfo(face).pixelSize());
    while (widest(face) > room && face.pixelSize() > kSmallestCounterPixels)
        face.setPixelSize(face.pixelSize() - 1);
    pageLabel_->setFont(face);
    pageLabel_->setText(page + u'\n' + under);
}

// The slider clamps values to its range, so no end checks are needed here. A paging key pressed on
// the first or last page still returns true and goes no further.
bool TPreviewForm::TurnPageByKey(int key) {
    const int page = pageSlider_->value();
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_Up:
        case Qt::Key_Left:
            pageSlider_->setValue(page - 1);
            return true;
        case Qt::Key_PageDown:
        case Qt::Key_Down:
        case Qt::Key_Right:
            pageSlider_->setValue(page + 1);
            return true;
        case Qt::Key_Home:
            pageSlider_->setValue(pageSlider_->minimum());
            return true;
        case Qt::Key_End:
            pageSlider_->setValue(pageSlider_->maximum());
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
    // Returning true keeps the scroll area from scrolling as well as turning the page.
    if (watched == pageScroll_->viewport() && event->type() == QEvent::Wheel && PageCount() > 1) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    // A page larger than the black area makes the scroll area take the paging keys for
    // itself; with several pages they turn the pages there too.
    if (watched == pageScroll_ && event->type() == QEvent::KeyPress && PageCount() > 1 &&
        TurnPageByKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // One page for each event, however large the step: a delta of -120 or -360 both go one page
    // on. A purely sideways turn has delta 0 and moves nothing.
    if (delta != 0) pageSlider_->setValue(pageSlider_->value() + (delta < 0 ? 1 : -1));
    event->accept();
}

void TPreviewForm::ShowFirstPage() {
    ShowPage(0);
    {
        // Shrinking the range can move the value and draw a page nobody asked for: a slider left
        // at 9 would jump to 4 when the new run has five pages. With the signal blocked,
        // PageChosen has to be called by hand below.
        const QSignalBlocker blocker(pageSlider_);
        // A run has at most Limits::kMaxPages pages, well inside the slider's int range.
        pageSlider_->setMaximum(static_cast<int>(std::max<std::int64_t>(0, PageCount() - 1)));
        pageSlider_->setMinimum(0);
        pageSlider_->setValue(0);
    }
    pageScroll_->ensureVisible(0, 0);
    PageChosen();
    pageSlider_->setVisible(pageSlider_->maximum() != 0);
}

void TPreviewForm::PageChosen() {
    SetPageLabel();
    // After EndRun there are no dialogs to report to and no table to draw from, so only the label
    // follows the slider.
    if (dialogs_) RunReportingFailures(*dialogs_, [this] { ShowPage(pageSlider_->value()); });
}
