#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Errors.h"
#include "platform/LargePages.h"
#include "platform/Parallel.h"

namespace {

TEST(Parallel, EveryItemRunsOnceWhateverTheCount) {
    for (std::size_t count : {0u, 1u, 2u, 3u, 1000u}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        RunInParallel(count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

// The first failure reaches the caller, and only once no item is running any more.
TEST(Parallel, FailureIsThrownOnceEveryThreadHasStopped) {
    std::atomic<int> running{0};
    std::atomic<int> started{0};
    try {
        RunInParallel(10000, [&](std::size_t i) {
            running.fetch_add(1);
            started.fetch_add(1);
            volatile std::uint64_t sum = 0;
            for (int k = 0; k < 1000; ++k) sum = sum + static_cast<std::uint64_t>(k);
            running.fetch_sub(1);
            if (i == 5) throw TabulonError(QStringLiteral("item 5"));
        });
        ADD_FAILURE() << "no failure";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("item 5"));
    }
    EXPECT_EQ(running.load(), 0);
    EXPECT_LT(started.load(), 10000);
}

// Asking for large pages never changes a block's contents or its neighbours', whatever the
// block's size and alignment.
TEST(LargePages, AdviceKeepsTheBytes) {
    std::vector<unsigned char> memory((std::size_t{9} << 20) + 123);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<unsigned char>(i * 7);
    AdviseLargePages(memory.data() + 1001, (std::size_t{5} << 20) + 17);
    AdviseLargePages(memory.data(), 100);
    AdviseLargePages(nullptr, std::size_t{4} << 20);
    for (std::size_t i = 0; i < memory.size(); ++i)
        ASSERT_EQ(memory[i], static_cast<unsigned char>(i * 7)) << i;
}

}  // namespace
