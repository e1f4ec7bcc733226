#include "output/OutputRun.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "output/PageFiles.h"
#include "output/PageFormats.h"
#include "output/PagePlan.h"
#include "output/PageRecord.h"
#include "output/PdfDocument.h"
#include "platform/Errors.h"
#include "platform/Parallel.h"

QString ThreadStartFailedMessage() { return QCoreApplication::translate("OutputRun", "出力処理を開始できません"); }

namespace {

// The pages of an export made on all cores. Workers take page numbers in order, draw and
// encode each page into a slot of a ring that holds a few pages per worker; the calling
// thread writes the slots in page order, so files appear in order and at most the ring's
// pages exist at once, however many the run makes. The table and the plan are only read.
class TPageFactory {
  public:
    // Throws TabulonError when a worker thread cannot be started; the workers started
    // before it have stopped by then. `faults` may be null.
    TPageFactory(const TTable& table, const TPagePlan& plan, const TPageEncoder& encoder,
                 int workers, const TExportFaultPoints* faults)
        : table_(table), plan_(plan), slots_(static_cast<size_t>(workers) * 2) {
        encoders_.reserve(static_cast<size_t>(workers));
        for (int i = 0; i < workers; ++i) encoders_.push_back(encoder.Clone());
        threads_.reserve(static_cast<size_t>(workers));
        std::exception_ptr failure;
        try {
            for (int i = 0; i < workers; ++i) {
                if (faults && faults->beforeThreadStart) faults->beforeThreadStart(i);
                TPageEncoder& own = *encoders_[static_cast<size_t>(i)];
                threads_.emplace_back([this, &own] { Work(own); });
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // A thread left joinable would end the program: the ones that did start are
        // stopped and joined before the run reports the failure.
        if (failure) {
            StopAndJoin();
            try {
                std::rethrow_exception(failure);
            } catch (const std::system_error&) {
                throw TabulonError(ThreadStartFailedMessage());
            }
        }
    }

    // Stops the workers after the pages they are making and waits for them.
    ~TPageFactory() { StopAndJoin(); }

    TPageFactory(const TPageFactory&) = delete;
    TPageFactory& operator=(const TPageFactory&) = delete;

    // The encoded page `n`, the next in order; rethrows what stopped its making. An
    // empty array means the encoder failed.
    QByteArray Take(std::int64_t n) {
        std::unique_lock lock(mutex_);
        Slot& slot = SlotOf(n);
        ready_.wait(lock, [&] { return slot.ready; });
        QByteArray bytes = std::move(slot.bytes);
        const std::exception_ptr error = slot.error;
        slot = Slot{};
        taken_ = n + 1;
        lock.unlock();
        wake_.notify_all();
        if (error) std::rethrow_exception(error);
        return bytes;
    }

  private:
    void StopAndJoin() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    struct Slot {
        bool ready = false;
        QByteArray bytes;
        std::exception_ptr error;
    };

    Slot& SlotOf(std::int64_t n) {
        return slots_[static_cast<size_t>(n % static_cast<std::int64_t>(slots_.size()))];
    }

    void Work(TPageEncoder& encoder) {
        QImage page;
        TTableTextCache cache;  // this thread's, for all the pages it draws
        const auto ring = static_cast<std::int64_t>(slots_.size());
        for (;;) {
            std::int64_t n = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] {
                    return stopping_ || next_ >= plan_.Count() || next_ < taken_ + ring;
                });
                if (stopping_ || next_ >= plan_.Count()) return;
                n = next_++;
            }
            Slot made;
            try {
                plan_.DrawPageInto(table_, n, page, cache);
                made.bytes = encoder.Encode(page);
            } catch (...) {
                made.error = std::current_exception();
            }
            made.ready = true;
            {
                const std::lock_guard lock(mutex_);
                SlotOf(n) = std::move(made);
            }
            ready_.notify_all();
        }
    }

    const TTable& table_;
    const TPagePlan& plan_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<TPageEncoder>> encoders_;  // one for each worker
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;   // workers: a slot came free, or the run stops
    std::condition_variable ready_;  // the writer: a page is made
    std::int64_t next_ = 0;          // the next page number to make
    std::int64_t taken_ = 0;         // pages handed to the writer
    bool stopping_ = false;
};

// Makes the pages of `plan` and hands them to `sink` in page order.
TOutputResult RunPages(const TTable& table, const TPagePlan& plan, const TPageEncoder& encoder,
                       TPageSink& sink, const TRunProgress& progress,
                       const TExportFaultPoints* faults) {
    const std::int64_t total = plan.Count();
    TOutputResult result;
    if (total == 0) return result;
    const int workers = static_cast<int>(std::clamp<std::int64_t>(ParallelWidth(), 1, total));
    // Each worker holds a page of its own: large pages take fewer workers, so that the
    // pages being drawn together stay within the pixels of one whole table image.
    const QSize pageSize = plan.PageSize(0);
    const std::int64_t pagePixels =
        std::max<std::int64_t>(1, std::int64_t{pageSize.width()} * pageSize.height());
    const int memoryWorkers =
        static_cast<int>(std::clamp<std::int64_t>(kMaxTableImagePixels / pagePixels, 1, 64));
    TPageFactory factory(table, plan, encoder, std::min(workers, memoryWorkers), faults);
    for (std::int64_t n = 0; n < total; ++n) {
        sink.Put(n, factory.Take(n));
        result.pages = n + 1;
        if (progress && !progress(n + 1, total) && n + 1 < total) {
            result.cancelled = true;
            break;
        }
    }
    if (!result.cancelled) sink.Finish();
    result.written = sink.Written();
    return result;
}

// Writes the pages of `plan` as files of `encoder`'s format, named by `names`. A split run
// is recorded (see PageRecord.h) whether it completes, stops or fails, so that a later run
// knows which pages are this program's; a complete one reports the pages an earlier run
// left beyond its last.
TOutputResult RunPageFiles(const TTable& table, const TPagePlan& plan, const TPageEncoder& encoder,
                           const QString& title, TOutputMode mode, int digits,
                           const QString& directory, const TRunProgress& progress,
                           const TExportFaultPoints* faults) {
    const QString extension = encoder.Extension();
    TPageFilesSink sink(directory, TPageNames(title, mode, extension, digits, plan.Count()));
    if (!IsSplitMode(mode)) return RunPages(table, plan, encoder, sink, progress, faults);
    const QString record = PageRecordPath();
    const QString fileTitle = FileTitle(title);
    const std::vector<TRecordedPage> earlier =
        RecordedPages(record, directory, fileTitle, extension);
    const auto remember = [&] {
        RecordPages(record, directory, fileTitle, extension,
                    RunPagesToRecord(directory, sink.Written(), earlier));
    };
    TOutputResult result;
    try {
        result = RunPages(table, plan, encoder, sink, progress, faults);
    } catch (...) {
        // The pages written before the failure stay, and stay known; the failure is what
        // the caller hears of, whatever becomes of the record.
        try {
            remember();
        } catch (...) {
        }
        throw;
    }
    remember();
    if (!result.cancelled && plan.Count() > 0)
        result.stale = StalePageFiles(directory, earlier, plan.Count(), result.written);
    return result;
}

}  // namespace

TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const TPageLayout& layout, const TPageEncoder& encoder,
                          const QString& directory, const TRunProgress& progress,
                          const TExportFaultPoints* faults) {
    const TPagePlan plan(table, mode, order, layout);
    return RunPageFiles(table, plan, encoder, OutputTitle(titleField), mode, 0, directory, progress,
                        faults);
}

TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const TPageLayout& layout, const TFileChoices& files,
                          const QString& directory, const TRunProgress& progress,
                          const TExportFaultPoints* faults) {
    const TPagePlan plan(table, mode, order, layout);
    const QString title = OutputTitle(titleField);
    const TPageFormatInfo& format = PageFormatOf(files.format);
    const std::unique_ptr<TPageEncoder> encoder = format.makeEncoder(faults);
    if (format.oneDocument) {
        if (plan.Count() == 0) return {};
        // The document's title is the run's, as typed rather than as the file name has it.
        TPdfDocument document(directory + u'/' + DocumentFileName(title, QStringLiteral("pdf")), {},
                              title);
        return RunPages(table, plan, *encoder, document, progress, faults);
    }
    return RunPageFiles(table, plan, *encoder, title, mode,
                        files.padNumbers ? PageNumberDigits(plan.Count()) : 0, directory, progress,
                        faults);
}
