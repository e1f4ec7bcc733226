// Long commands off the event loop: the work runs on a worker thread while the window goes
// on repainting and answering, a progress window shows after a while, and its stop button
// ends the work with nothing changed. One job at a time.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "platform/Progress.h"

class QWidget;
class TDocument;
class TProgressForm;

// The refusal of a command that would change the table, or start another long one, while a
// long command runs.
class TBusyError : public TabulonError {
  public:
    TBusyError();
    static QString Text();
};

class TBackgroundJob : public QObject {
    Q_OBJECT
  public:
    // What the progress window says: its caption and the unit after its counts.
    struct TCaption {
        QString title;
        QString unit;
    };
    // The work, told where it reports its progress (which throws TJobCancelled once the user
    // stopped it). It runs on the worker thread: it must not touch widgets, and reads only
    // what nobody changes until it ends.
    using TWork = std::function<void(const TProgress& progress)>;

    // Jobs of the window `window`: its input waits while one runs, and the progress window
    // is its child.
    explicit TBackgroundJob(QWidget* window);
    ~TBackgroundJob() override;

    // Runs `work` on a worker thread and returns once it ended, the event loop turning
    // meanwhile. True when it ran to its end, false when the user stopped it; what it threw
    // is thrown again here, on the caller's thread. Throws TBusyError while a job runs.
    bool Run(const TCaption& caption, const TWork& work);
    bool Busy() const { return running_; }
    // Asks the running job to stop at its next report.
    void Stop() { stopAsked_ = true; }
    // Runs `release` on the worker thread, which frees what it holds, and returns at once:
    // before the next job starts, after the one that runs. The window does not wait for a
    // million cells to be freed.
    void Release(std::function<void()> release);

    // A job shorter than this never shows the progress window.
    int ShowAfterMs = 500;
    // Called on the worker thread with every report, before the check for a stop; tests
    // stop or hold the work there at chosen points. The program sets none.
    std::function<void(std::int64_t done, std::int64_t total)> WorkerProbe;
    // The progress window, made at the first job.
    TProgressForm* ProgressWindow() const;

  signals:
    // The worker runs; emitted on the caller's thread before it waits.
    void started();
    // The job ended, however: the window may act on what waited for it.
    void ended();
    // Input for the window came while a job ran and was dropped.
    void inputRefused();

  protected:
    // Drops keys, clicks, wheels, shortcuts and drops meant for the window while a job runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Tick();
    void StartWorker();
    // Runs `task` on the worker thread and waits until it ended.
    void Hand(std::function<void()> task);
    void Wait();
    void WorkerLoop();

    QWidget* window_;
    QPointer<TProgressForm> progressWindow_;
    bool running_ = false;
    std::atomic<bool> stopAsked_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};

    // One worker for the window's life, started at the first job: the memory its tables
    // took is at hand again for the next one.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> task_;  // handed over, not yet taken
    std::vector<std::function<void()>> releases_;  // to be run before the next task
    bool busyWorker_ = false;     // a task runs
    bool quit_ = false;
};

// Refused with TBusyError while a job of `jobs` runs or `document` is held: what a command
// that would change the table checks before it asks anything.
void RefuseWhileBusy(const TBackgroundJob& jobs, const TDocument& document);

// Runs `work` as a job of `jobs` while `document` is held still (TDocument::THold): refused
// with TBusyError, before anything is held, while a job runs.
bool RunHeld(TBackgroundJob& jobs, TDocument& document, const TBackgroundJob::TCaption& caption,
             const TBackgroundJob::TWork& work);
