#include "app/RecoveryCopy.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <atomic>

#include "app/Document.h"
#include "files/RecoveryFiles.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "dialogs/Dialogs.h"

TRecoveryCopy::TRecoveryCopy(TDocument& document, std::function<TDialogs&()> dialogs,
                             QString folder, TRecoveryTiming timing)
    : document_(document),
      dialogs_(std::move(dialogs)),
      folder_(std::move(folder)),
      timing_(timing) {
    connect(&checkTimer_, &QTimer::timeout, this, &TRecoveryCopy::Check);
}

TRecoveryCopy::~TRecoveryCopy() { WaitForWrite(); }

QString TRecoveryCopy::DefaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("recovery"));
}

QString TRecoveryCopy::CopyPath() const { return slot_ ? slot_->CopyPath() : QString(); }

void TRecoveryCopy::Start() {
    std::vector<std::unique_ptr<TRecoverySlot>> orphans = TRecoverySlot::TakeOrphans(folder_);
    if (!orphans.empty()) {
        std::unique_ptr<TRecoverySlot> newest = std::move(orphans.front());
        // The others are unlocked again and wait for the next start.
        orphans.clear();
        Offer(std::move(newest));
    }
    if (!slot_) slot_ = TRecoverySlot::Create(folder_);
    checkTimer_.start(timing_.check);
}

void TRecoveryCopy::Offer(std::unique_ptr<TRecoverySlot> orphan) {
    if (!dialogs_().Confirm(tr("前回終了しなかった表を復元しますか？"))) {
        orphan->RemoveCopy();
        return;
    }
    bool restored = false;
    RunReportingFailures(dialogs_(), [&] {
        TTable table = FreshTable();
        ReadWorkFile(orphan->CopyPath(), table);
        document_.Restore(std::move(table));
        restored = true;
    });
    // A copy that cannot be read stays where it is: the box said why, and it is offered again
    // at the next start rather than lost.
    if (!restored) return;
    // The copy holds the table as it is now and becomes this run's copy.
    written_ = StateOf(document_.Table());
    slot_ = std::move(orphan);
}

void TRecoveryCopy::Finish() {
    finished_ = true;
    checkTimer_.stop();
    copying_.reset();
    WaitForWrite();
    if (slot_) slot_->RemoveCopy();
    slot_.reset();
}

void TRecoveryCopy::Check() {
    if (finished_) return;
    // A long command reads the table on a worker: whatever it comes to (another table, a
    // save, nothing) is seen once it ended.
    if (document_.Held()) return;
    const TTable& table = document_.Table();
    if (!table.Modified()) {
        // Saved (or back to what was saved): nothing is left to recover. A copy being
        // written now goes when its write ends.
        changedSince_.invalidate();
        if (Writing()) return;
        written_.reset();
        if (slot_ && slot_->HasCopy()) slot_->RemoveCopy();
        return;
    }
    const std::optional<TTableState> held = Writing() ? inFlight_ : written_;
    if (held == StateOf(table)) {
        // While the table is copied the change stays pending: a copy given up is started
        // again at once.
        if (!copying_) changedSince_.invalidate();
        return;
    }
    if (!changedSince_.isValid()) changedSince_.start();
    if (Writing() || std::chrono::milliseconds(changedSince_.elapsed()) < timing_.delay) return;
    // A folder that cannot be written (a full disk, no permission) costs one quiet attempt
    // per pause, never a message: the user's work is in the window all the same.
    if (failedAt_.isValid() && std::chrono::milliseconds(failedAt_.elapsed()) < timing_.retry)
        return;
    BeginWrite();
}

void TRecoveryCopy::BeginWrite() {
    if (!slot_) slot_ = TRecoverySlot::Create(folder_);
    if (!slot_) {
        failedAt_.start();
        emit WriteEnded(false);
        return;
    }
    // The window goes on changing its table while the worker encodes and writes, so the
    // worker gets a copy. Copying the largest table at once would hold up the window for
    // a second or more; it is copied a few columns at a time between the window's events,
    // and started again when the table changes meanwhile.
    const TTable& table = document_.Table();
    try {
        copying_ = std::make_shared<TTable>();
        copying_->Title = table.Title;
        copying_->Grid = table.Grid;
        copying_->CellInfo.Resize(table.CellInfo.ColCount(), 0);
    } catch (const std::bad_alloc&) {
        copying_.reset();
        failedAt_.start();
        emit WriteEnded(false);
        return;
    }
    copiedCols_ = 0;
    copyCols_ = table.CellInfo.ColCount();
    copyRows_ = table.CellInfo.RowCount();
    inFlight_ = StateOf(table);
    CopySlice();
}

void TRecoveryCopy::CopySlice() {
    if (!copying_ || finished_) return;
    // The copy waits while a long command runs, so that one which shows another table ends
    // it, as ever, rather than seeing the old one copied to its end.
    if (document_.Held()) {
        QTimer::singleShot(timing_.slice, this, &TRecoveryCopy::CopySlice);
        return;
    }
    const TTable& table = document_.Table();
    // Changed under the copy, or another table shown in its place (opened, imported, made
    // new, restored): this copy ends, and the next check starts one of the table as it is
    // then, without waiting the delay again. The shapes are checked as well, so that no
    // slice ever reaches past the columns of either table.
    if (StateOf(table) != inFlight_ || table.CellInfo.ColCount() != copyCols_ ||
        table.CellInfo.RowCount() != copyRows_ || copying_->CellInfo.ColCount() != copyCols_) {
        EndCopying();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    try {
        while (copiedCols_ < copyCols_) {
            copying_->CellInfo[copiedCols_] = table.CellInfo[copiedCols_];
            ++copiedCols_;
            if (std::chrono::milliseconds(slice.elapsed()) >= timing_.slice) break;
        }
    } catch (const std::bad_alloc&) {
        EndCopying();
        failedAt_.start();
        emit WriteEnded(false);
        return;
    }
    if (copiedCols_ < copyCols_) {
        QTimer::singleShot(0, this, &TRecoveryCopy::CopySlice);
        return;
    }
    std::shared_ptr<const TTable> snapshot = std::move(copying_);
    const TTableState state = *inFlight_;
    auto written = std::make_shared<std::atomic<bool>>(false);
    const TRecoverySlot* slot = slot_.get();
    worker_ = QThread::create([snapshot = std::move(snapshot), written, slot]() mutable {
        try {
            written->store(slot->Write(WorkFileBytes(*snapshot)));
        } catch (...) {
            // Out of memory or an encoding failure: the write failed, quietly.
        }
        snapshot.reset();  // the table copy goes here, not on the window's thread
    });
    const std::uint64_t id = ++writeId_;
    connect(worker_, &QThread::finished, this, [this, written, state, id] {
        if (id == writeId_ && worker_) EndWrite(written->load(), state);
    });
    changedSince_.invalidate();  // the copy holds every change up to now
    worker_->start(QThread::LowPriority);
}

void TRecoveryCopy::EndCopying() {
    copying_.reset();
    inFlight_.reset();
    copiedCols_ = copyCols_ = copyRows_ = 0;
}

void TRecoveryCopy::EndWrite(bool written, TTableState state) {
    WaitForWrite();
    if (written) {
        written_ = state;
        failedAt_.invalidate();
    } else {
        failedAt_.start();
    }
    emit WriteEnded(written);
    // A save or a change while the copy was written is seen at once.
    Check();
}

void TRecoveryCopy::WaitForWrite() {
    if (!worker_) return;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    inFlight_.reset();
}
