#include "output/OutputRun.h"

#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "output/JpegWriter.h"
#include "output/PageCutter.h"
#include "output/PageEmitter.h"
#include "output/PagePlan.h"

namespace {

// The pages of an export made on all cores. Workers take page numbers in order, draw and
// encode each page into a slot of a ring that holds a few pages per worker; the calling
// thread writes the slots in page order, so files appear in order and at most the ring's
// pages exist at once, however many the run makes. The table and the plan are only read.
class TPageFactory {
  public:
    TPageFactory(const TTable& table, const TPagePlan& plan, int workers)
        : table_(table), plan_(plan), slots_(static_cast<size_t>(workers) * 2) {
        threads_.reserve(static_cast<size_t>(workers));
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    }

    // Stops the workers after the pages they are making and waits for them.
    ~TPageFactory() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    TPageFactory(const TPageFactory&) = delete;
    TPageFactory& operator=(const TPageFactory&) = delete;

    // The encoded page `n`, the next in order; rethrows what stopped its making. An
    // empty array means the encoder failed.
    QByteArray Take(std::int64_t n) {
        std::unique_lock lock(mutex_);
        Slot& slot = SlotOf(n);
        ready_.wait(lock, [&] { return slot.ready; });
        QByteArray jpeg = std::move(slot.jpeg);
        const std::exception_ptr error = slot.error;
        slot = Slot{};
        taken_ = n + 1;
        lock.unlock();
        wake_.notify_all();
        if (error) std::rethrow_exception(error);
        return jpeg;
    }

  private:
    struct Slot {
        bool ready = false;
        QByteArray jpeg;
        std::exception_ptr error;
    };

    Slot& SlotOf(std::int64_t n) {
        return slots_[static_cast<size_t>(n % static_cast<std::int64_t>(slots_.size()))];
    }

    void Work() {
        TJpegEncoder encoder;
        QImage page;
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
                plan_.DrawPageInto(table_, n, page);
                made.jpeg = encoder.Encode(page);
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
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;   // workers: a slot came free, or the run stops
    std::condition_variable ready_;  // the writer: a page is made
    std::int64_t next_ = 0;          // the next page number to make
    std::int64_t taken_ = 0;         // pages handed to the writer
    bool stopping_ = false;
};

}  // namespace

TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const QString& directory,
                          const TRunProgress& progress) {
    const TPagePlan plan(table, mode, order);
    const QString title = OutputTitle(titleField);
    const std::int64_t total = plan.Count();
    TOutputResult result;
    if (total == 0) return result;
    const int workers =
        static_cast<int>(std::clamp<std::int64_t>(QThread::idealThreadCount(), 1, total));
    TPageFactory factory(table, plan, std::min(workers, 64));
    for (std::int64_t n = 0; n < total; ++n) {
        const QString path = directory + u'/' + PageFileName(title, mode, static_cast<int>(n));
        WritePageFile(path, factory.Take(n));
        result.written.push_back(path);
        if (progress && !progress(n + 1, total) && n + 1 < total) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

void PreviewPages(const TTable& table, TOutputMode mode, TPageOrder order,
                  std::vector<QImage>& pageList) {
    pageList.clear();
    TOutputRun run;
    run.target = otPreview;
    run.mode = mode;
    run.pageList = &pageList;
    CutPages(table, mode, order, [&run](const QImage& page, int n) { EmitPage(page, n, run); });
}
