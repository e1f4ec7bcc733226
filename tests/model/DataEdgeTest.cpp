#include "model/DataEdge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EdgeCase {
    const char* line;  // 'x' filled, '.' empty; index 1 is the first cell
    int from;
    int step;
    int expected;
};

class DataEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(DataEdgeCases, GoesWhereASpreadsheetGoes) {
    const EdgeCase& c = GetParam();
    const std::string line = std::string(" ") + c.line;
    const auto filled = [&](int i) { return line.at(static_cast<size_t>(i)) == 'x'; };
    EXPECT_EQ(DataEdge(filled, c.from, c.step, 1, static_cast<int>(line.size()) - 1), c.expected)
        << c.line << " from " << c.from << " step " << c.step;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DataEdgeCases,
    ::testing::Values(
        // Inside a run: to its last cell.
        EdgeCase{"xxx..x", 1, 1, 3}, EdgeCase{"xxx..x", 3, -1, 1},
        // At the run's end: to the next filled cell.
        EdgeCase{"xxx..x", 3, 1, 6}, EdgeCase{"x..xxx", 4, -1, 1},
        // From an empty cell: to the next filled one.
        EdgeCase{"...x.x", 1, 1, 4}, EdgeCase{"x.....", 5, -1, 1},
        // Nothing filled ahead: to the end of the line.
        EdgeCase{"x.....", 1, 1, 6}, EdgeCase{"......", 3, 1, 6}, EdgeCase{"......", 3, -1, 1},
        // A run reaching the end, and the ends themselves.
        EdgeCase{"..xxxx", 3, 1, 6}, EdgeCase{"xxxxxx", 6, 1, 6}, EdgeCase{"xxxxxx", 1, -1, 1},
        EdgeCase{"x", 1, 1, 1}));

}  // namespace
