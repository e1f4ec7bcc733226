// Page cutting on random shapes: every page is 480 × 272, the split modes number their
// pages as a permutation of the page grid, and no table pixel is on two page positions.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "output/PagePlan.h"
#include "output/TableRenderer.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

// The first four bytes choose the shape, mode and order, and the bytes after them give the sizes.
// The windows of a plan are checked first as plain numbers, then a second plan draws every page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnsureFuzzApplication();
    if (size < 4) return 0;
    const int cols = 1 + data[0] % 7;
    const int rows = 1 + data[1] % 7;
    const auto mode = static_cast<TOutputMode>(data[2] % 4);
    const auto order = static_cast<TPageOrder>(data[3] % 2);
    std::size_t at = 4;
    // Reads two bytes, low byte first, and reduces them to 0 through 699: 0x2C 0x01 gives 300.
    // Once fewer than two bytes remain it yields 64, so a short input still sizes every column and
    // row.
    auto next = [&]() -> int {
        const int v = at + 1 < size ? (data[at] | (data[at + 1] << 8)) : 64;
        at += 2;
        return v % 700;
    };
    TTable t = FreshTable();
    t.Grid.SetColCount(cols);
    t.Grid.SetRowCount(rows);
    // The records must be remade after the grid has its final size, because CellInfo[1][1] below
    // is indexed by that size and a later reset would wipe its text.
    t.InitCellInfo();
    for (int c = 0; c < cols; ++c) t.Grid.SetColWidth(c, next());
    for (int r = 0; r < rows; ++r) t.Grid.SetRowHeight(r, next() % 400);
    if (cols > 1 && rows > 1) t.CellInfo[1][1].Text = QStringLiteral("x");

    const TableGeometry g(t.Grid);
    if (mode == omFrameFirst || mode == omSizeFirst) {
        const TPagePlan plan(t, mode, order);
        std::vector<PageWindow> windows;
        for (std::int64_t n = 0; n < plan.Count(); ++n) windows.push_back(plan.WindowOf(n));
        // P and Q are the page rows and page columns, taken from the highest indices found. With P
        // * Q windows and no position repeated, the grid has no gaps.
        int P = 0, Q = 0;
        for (const PageWindow& w : windows) {
            P = std::max(P, w.row + 1);
            Q = std::max(Q, w.column + 1);
        }
        FUZZ_CHECK(windows.size() == static_cast<size_t>(P) * static_cast<size_t>(Q));
        std::set<std::pair<int, int>> seen;
        for (size_t n = 0; n < windows.size(); ++n) {
            const PageWindow& w = windows[n];
            FUZZ_CHECK(seen.insert({w.column, w.row}).second);
            // With P = 2 and Q = 3, the window at row 1, column 0 is page 3 when going across
            // first and page 1 otherwise.
            const int expected =
                order == pgAcrossFirst ? w.row * Q + w.column : w.column * P + w.row;
            FUZZ_CHECK(static_cast<int>(n) == expected);
        }
        // The shown part of each window: within the page and the table image.
        for (size_t a = 0; a < windows.size(); ++a)
            for (size_t b = a + 1; b < windows.size(); ++b) {
                // Cuts a window to one page and to the table image, as left, top, right, bottom.
                // Right and bottom are exclusive, so windows that merely touch do not overlap.
                auto shown = [&](const PageWindow& w) {
                    return std::array<std::int64_t, 4>{
                        w.left, w.top, std::min({w.right, w.left + kPageWidth, g.Width()}),
                        std::min({w.bottom, w.top + kPageHeight, g.Height()})};
                };
                const auto x = shown(windows[a]), y = shown(windows[b]);
                const bool overlap = std::max(x[0], y[0]) < std::min(x[2], y[2]) &&
                                     std::max(x[1], y[1]) < std::min(x[3], y[3]);
                FUZZ_CHECK(!overlap);
            }
    }
    int count = 0;
    try {
        const TPagePlan plan(t, mode, order);
        // One image serves all pages, so each draw must leave it at the right size whatever the
        // previous page left in it.
        QImage page;
        for (std::int64_t n = 0; n < plan.Count(); ++n) {
            plan.DrawPageInto(t, n, page);
            FUZZ_CHECK(n == count);
            ++count;
            if (mode == omAsIs)
                FUZZ_CHECK(page.width() == g.Width() && page.height() == g.Height());
            else
                FUZZ_CHECK(page.width() == kPageWidth && page.height() == kPageHeight);
        }
    } catch (const TabulonError&) {
        // Shapes this small must always be drawable, so even a reported error counts as a failure
        // here.
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(count >= 1);
    return 0;
}
