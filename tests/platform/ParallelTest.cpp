/*
 * Tests that RunInParallel runs each item once and hands a failure to the caller after its threads
 * have stopped. On Linux it also tests which pages AdviseLargePages marks, by reading the
 * process's own memory map back from the system. Atomic counters carry the results out of the
 * parallel items.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <tuple>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/Errors.h"
#include "platform/LargePages.h"
#include "platform/Parallel.h"

namespace {

TEST(Parallel, EveryItemRunsOnceWhateverTheCount) {
    for (std::size_t count : {0u, 1u, 2u, 3u, 1000u}) {
        SCOPED_TRACE(count);
        // Sized once and not resized, because atomics can be neither copied nor moved. Each
        // counter starts at zero.
        std::vector<std::atomic<int>> runs(count);
        RunInParallel(count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

// A failure reaches the caller, and only once no item is running any more.
TEST(Parallel, FailureIsThrownOnceEveryThreadHasStopped) {
    std::atomic<int> running{0};
    try {
        RunInParallel(10000, [&](std::size_t i) {
            running.fetch_add(1);
            // volatile keeps the compiler from dropping the loop, so each item takes some time and
            // items on different threads can overlap.
            volatile std::uint64_t sum = 0;
            for (int k = 0; k < 1000; ++k) sum = sum + static_cast<std::uint64_t>(k);
            // Lowered before the throw, so the failing item does not itself leave the count above
            // zero.
            running.fetch_sub(1);
            if (i == 5) throw TabulonError(QStringLiteral("item 5"));
        });
        ADD_FAILURE() << "no failure";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("item 5"));
    }
    EXPECT_EQ(running.load(), 0);
}

#if defined(__linux__)
// The pages wholly within an advised block, and only they, are marked for large pages (the
// "hg" flag of their mapping in /proc/self/smaps).
TEST(LargePages, OnlyTheBlocksOwnPagesAreAdvised) {
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "the system has no large pages for ordinary memory";
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = std::size_t{16} << 20;
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    const auto base = reinterpret_cast<std::uintptr_t>(mapping);
    auto* bytes = static_cast<unsigned char*>(mapping);
    // Written before the advice and read back at the end: advising must leave the contents alone.
    bytes[100] = 7;
    // A block that starts and ends within pages: its first and last pages are not its own.
    const std::uintptr_t blockStart = base + 5 * page + 123;
    // The odd 77 bytes, with the 123 at the start, keep both ends of the block off page
    // boundaries.
    const std::size_t blockSize = (std::size_t{6} << 20) + 77;
    AdviseLargePages(reinterpret_cast<void*>(blockStart), blockSize);
    AdviseLargePages(bytes + 8 * (std::size_t{1} << 20), 4096);  // too small: left alone

    // Every mapping that overlaps ours, with whether it carries the flag.
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    ASSERT_TRUE(smaps.open(QIODevice::ReadOnly));
    std::vector<std::tuple<std::uintptr_t, std::uintptr_t, bool>> ranges;
    const QRegularExpression range(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QRegularExpressionMatch m = range.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            ranges.emplace_back(m.captured(1).toULongLong(nullptr, 16),
                                m.captured(2).toULongLong(nullptr, 16), false);
        } else if (line.startsWith("VmFlags:") && !ranges.empty()) {
            // An entry in smaps opens with its address range and carries its VmFlags line further
            // down, so the flags belong to the range added last.
            std::get<2>(ranges.back()) = line.split(' ').contains("hg");
        }
    }
    // The kernel may join neighbouring mappings that have the same flags, so a range can reach
    // past the ends of this one. Each is cut to the 16 MiB under test.
    std::vector<std::tuple<std::uintptr_t, std::uintptr_t, bool>> ours;
    for (const auto& r : ranges)
        if (std::get<0>(r) < base + size && std::get<1>(r) > base)
            ours.emplace_back(std::max(std::get<0>(r), base), std::min(std::get<1>(r), base + size),
                              std::get<2>(r));
    // With 4096-byte pages the block starts 123 bytes into page 5 and ends 200 bytes into page
    // 1541, so pages 6 to 1540 are wholly its own. The rounding up would skip a page if the block
    // began on a boundary, which the 123 rules out.
    const std::uintptr_t first = blockStart + page - blockStart % page;
    const std::uintptr_t last = (blockStart + blockSize) / page * page;
    const decltype(ours) expected = {
        {base, first, false}, {first, last, true}, {last, base + size, false}};
    // Had the small second block been marked too, it would split the last range and give more than
    // three.
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(bytes[100], 7);
    munmap(mapping, size);
}
#endif

}  // namespace
