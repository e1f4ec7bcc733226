#include "app/BackgroundJob.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <memory>

#include "app/Document.h"
#include "dialogs/ProgressDlg.h"

namespace {

// How often the progress window is brought up to date.
constexpr int kTickMs = 50;

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

TBusyError::TBusyError() : TabulonError(Text()) {}

QString TBusyError::Text() { return TBackgroundJob::tr("処理中です。終わるまでお待ちください"); }

TBackgroundJob::TBackgroundJob(QWidget* window) : window_(window) {}

TBackgroundJob::~TBackgroundJob() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void TBackgroundJob::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
        // What was posted is done before the end: it owns memory nobody else frees.
        if (tasks_.empty()) return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();  // catches whatever its work throws
        task = nullptr;
        lock.lock();
        ++finished_;
        changed_.notify_all();
    }
}

std::uint64_t TBackgroundJob::Hand(std::function<void()> task) {
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        number = ++handed_;
    }
    changed_.notify_all();
    return number;
}

void TBackgroundJob::Post(std::function<void()> task) {
    const auto run = [](const std::function<void()>& posted) {
        try {
            posted();
        } catch (...) {
            // Dropping frees memory and fails at nothing worth telling.
        }
    };
    auto shared = std::make_shared<std::function<void()>>(std::move(task));
    try {
        Hand([shared, run] {
            run(*shared);
            *shared = nullptr;
        });
    } catch (...) {
        // No thread or no room to hand it over: done here, at once.
        run(*shared);
        *shared = nullptr;
    }
}

void TBackgroundJob::Wait(std::uint64_t task) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this, task] { return finished_ >= task; });
}

TProgressForm* TBackgroundJob::ProgressWindow() const { return progressWindow_; }

bool TBackgroundJob::Run(const TCaption& caption, const TWork& work) {
    if (running_) throw TBusyError();
    if (!progressWindow_) {
        progressWindow_ = new TProgressForm(window_);
        progressWindow_->setObjectName(QStringLiteral("jobProgressForm"));
        // Seen by the worker at its next report, not only at the next tick.
        connect(progressWindow_, &TProgressForm::stopRequested, this, [this] {
            if (running_) stopAsked_ = true;
        });
    }
    running_ = true;
    stopAsked_ = false;
    done_ = 0;
    total_ = 0;
    progressWindow_->ShowAfterMs = ShowAfterMs;
    progressWindow_->Start(caption.title, caption.unit);
    qApp->installEventFilter(this);

    // Reports go into atomics read by the ticks below; the worker never touches a widget.
    const TProgress progress = [this](std::int64_t done, std::int64_t total) {
        done_.store(done, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        if (WorkerProbe) WorkerProbe(done, total);
        if (stopAsked_) throw TJobCancelled{};
    };
    QEventLoop loop;
    std::exception_ptr failure;
    bool cancelled = false;
    std::atomic<bool> workerDone{false};
    // Whatever the work throws is caught on the worker and thrown again below, on this
    // thread, once the worker is joined.
    const std::uint64_t task = Hand([&] {
        try {
            work(progress);
        } catch (const TJobCancelled&) {
            cancelled = true;
        } catch (...) {
            failure = std::current_exception();
        }
        workerDone = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [this] { Tick(); });
    ticks.start(kTickMs);
    std::exception_ptr waitFailure;  // of this thread's own part, kept apart from the worker's
    try {
        emit started();
        loop.exec();
    } catch (...) {
        stopAsked_ = true;  // the worker stops at its next report before this one goes on
        waitFailure = std::current_exception();
    }
    // The loop also ends when the application quits: the work is stopped, not waited out.
    if (!workerDone) stopAsked_ = true;
    Wait(task);
    ticks.stop();
    qApp->removeEventFilter(this);
    progressWindow_->Finish();
    running_ = false;
    emit ended();
    if (waitFailure) std::rethrow_exception(waitFailure);
    if (failure) std::rethrow_exception(failure);
    return !cancelled;
}

void TBackgroundJob::Tick() {
    if (!progressWindow_->Report(done_.load(std::memory_order_relaxed),
                                 total_.load(std::memory_order_relaxed)))
        stopAsked_ = true;
}

bool TBackgroundJob::eventFilter(QObject* watched, QEvent* event) {
    if (!running_ || !IsInput(event->type())) return false;
    // The progress window and every other window (a box the refusal opens) stay live.
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
        if (widget->window() != window_) return false;
    } else if (!qobject_cast<QAction*>(watched)) {
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::Shortcut || event->type() == QEvent::Drop)
        emit inputRefused();
    event->ignore();
    return true;
}

void RefuseWhileBusy(const TBackgroundJob& jobs, const TDocument& document) {
    if (jobs.Busy() || document.Held()) throw TBusyError();
}

bool RunHeld(TBackgroundJob& jobs, TDocument& document, const TBackgroundJob::TCaption& caption,
             const TBackgroundJob::TWork& work) {
    RefuseWhileBusy(jobs, document);
    TDocument::THold hold(document);
    return jobs.Run(caption, work);
}
