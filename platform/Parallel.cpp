/*
 * Threads draw item indices from one shared atomic counter until it passes the count or an item
 * fails, so a slow item holds up only its own thread.
 */
#include "platform/Parallel.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int ParallelWidth() { return std::max(1, QThread::idealThreadCount()); }

void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    const auto cores = static_cast<std::size_t>(ParallelWidth());
    const std::size_t threads = std::min(cores, count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    auto run = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count || failed.load()) return;
            try {
                work(i);
            } catch (...) {
                // An exception leaving a helper thread would terminate the program, so it is kept
                // for the caller.
                const std::lock_guard lock(errorMutex);
                if (!error) error = std::current_exception();
                failed.store(true);
                return;
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    } catch (...) {
        // No thread to be had: this one does the work that is left.
    }
    run();
    // Helpers use this frame's locals by reference, so all must end before the rethrow; after the
    // joins `error` needs no lock.
    for (std::thread& helper : helpers) helper.join();
    if (error) std::rethrow_exception(error);
}
