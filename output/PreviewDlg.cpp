#include "output/PreviewDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>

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
    Image1->setGeometry(1, 1, 480, 272);
    content->resize(482, 274);
    ScrollBox1->setWidget(content);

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

    Panel2 = new QFrame(this);
    Panel2->setGeometry(0, 276, 525, 41);
    BitBtn1 = new QPushButton(QStringLiteral("閉じる"), Panel2);
    BitBtn1->setGeometry(184, 8, 153, 25);
    BitBtn1->setAutoDefault(false);

    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TPreviewForm::BeginRun() {
    ImageList1.clear();
    ImageSize = QSize(480, 272);
}

void TPreviewForm::EndRun() {
    // An as-is run's one image has the table's own size; the preview image takes it.
    if (!ImageList1.empty()) ImageSize = ImageList1.front().size();
    Image1->setFixedSize(ImageSize);
    Image1->parentWidget()->resize(ImageSize + QSize(2, 2));
}

void TPreviewForm::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    FormShow();
}

void TPreviewForm::ShowPage(int index) {
    if (index >= 0 && static_cast<size_t>(index) < ImageList1.size())
        Image1->setPixmap(QPixmap::fromImage(ImageList1[static_cast<size_t>(index)]));
    else
        Image1->clear();
    Panel3->setText(
        QStringLiteral("%1/%2").arg(TrackBar1->value() + 1).arg(TrackBar1->maximum() + 1));
}

void TPreviewForm::FormShow() {
    ShowPage(0);
    const QSignalBlocker blocker(TrackBar1);
    TrackBar1->setMaximum(std::max(0, static_cast<int>(ImageList1.size()) - 1));
    TrackBar1->setMinimum(0);
    TrackBar1->setValue(0);
    ScrollBox1->ensureVisible(0, 0);
    TrackBar1Change();
    TrackBar1->setVisible(TrackBar1->maximum() != 0);
}

void TPreviewForm::TrackBar1Change() { ShowPage(TrackBar1->value()); }

void TPreviewForm::BitBtn1Click() { accept(); }
