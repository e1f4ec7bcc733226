#include "dialogs/ProgressDlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/WindowStyle.h"

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("出力中"));
    setFixedSize(300, 106);
    ApplyWindowStyle(this);
    // The run goes on below this window: while it is up, only its stop button is live.
    setWindowModality(Qt::ApplicationModal);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    countLabel_->setGeometry(16, 12, 268, 18);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setGeometry(16, 34, 268, 20);
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName(tr("進行状況"));
    stopButton_ = new QPushButton(tr("中 止"), this);
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    stopButton_->setGeometry(113, 64, 75, 33);
    stopButton_->setAutoDefault(false);
    connect(stopButton_, &QPushButton::clicked, this, &TProgressForm::reject);
}

void TProgressForm::Start() { Start(tr("出力中"), tr("ページ")); }

void TProgressForm::Start(const QString& title, const QString& unit) {
    setWindowTitle(title);
    unit_ = unit;
    cancelled_ = false;
    clock_.start();
}

bool TProgressForm::Report(std::int64_t done, std::int64_t total) {
    if (!isVisible()) {
        // Nothing is left to stop once the last part is done.
        if (done >= total || clock_.elapsed() < ShowAfterMs) return !cancelled_;
        if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
        show();
    }
    countLabel_->setText(QStringLiteral("%1/%2 ").arg(done).arg(total) + unit_);
    // Counts past the bar's int range (bytes of a large file) are shown to scale.
    const std::int64_t scale = total > (std::int64_t{1} << 30) ? (total >> 30) + 1 : 1;
    progressBar_->setMaximum(static_cast<int>(total / scale));
    progressBar_->setValue(static_cast<int>(done / scale));
    return !cancelled_;
}

bool TProgressForm::PageDone(std::int64_t done, std::int64_t total) {
    const bool visible = isVisible();
    Report(done, total);
    // The window is modal: the events handled here reach only it and its stop button.
    if (visible || isVisible()) QApplication::processEvents();
    return !cancelled_;
}

void TProgressForm::Finish() { hide(); }

void TProgressForm::reject() {
    cancelled_ = true;
    emit stopRequested();
}
