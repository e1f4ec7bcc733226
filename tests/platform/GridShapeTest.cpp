/*
 * Exercises the grid's shape on its own, without a widget: the counts, the header counts and the
 * size of each column and row. Each test starts from a fresh default shape and changes it through
 * the setters. The later checks show what a change does to sizes, headers and indexes set up
 * before it.
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/GridShape.h"

namespace {

TEST(GridShape, StartsAsFiveByFiveWithOneHeaderColumnAndRow) {
    const TGridShape g;
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.ColWidth(i), 64);
        EXPECT_EQ(g.RowHeight(i), 20);
    }
}

TEST(GridShape, GrowingKeepsSizesByPositionAndGivesNewPositionsTheDefaults) {
    TGridShape g;
    g.SetColWidth(2, 100);
    g.SetRowHeight(3, 7);
    g.SetColCount(7);
    g.SetRowCount(6);
    EXPECT_EQ(g.ColWidth(2), 100);
    EXPECT_EQ(g.ColWidth(6), 64);
    EXPECT_EQ(g.RowHeight(3), 7);
    EXPECT_EQ(g.RowHeight(5), 20);
    // Shrinking to two columns forgets the 100 set for column 2, so when the column comes back it
    // has the default 64.
    g.SetColCount(2);
    g.SetColCount(4);
    EXPECT_EQ(g.ColWidth(2), 64);
}

TEST(GridShape, CountsBelowOneBecomeOneAndHeadersDropForGood) {
    TGridShape g;
    g.SetColCount(0);
    g.SetRowCount(-3);
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.FixedCols(), 0);
    EXPECT_EQ(g.FixedRows(), 0);
    g.SetColCount(5);
    g.SetRowCount(5);
    EXPECT_EQ(g.FixedCols(), 0) << "header counts are never raised again";
    EXPECT_EQ(g.FixedRows(), 0);
}

TEST(GridShape, CountOfTwoKeepsTheHeader) {
    TGridShape g;
    // Two is the smallest count that keeps a header: one header column and one data column.
    g.SetColCount(2);
    EXPECT_EQ(g.FixedCols(), 1);
}

TEST(GridShape, DefaultSizeDiscardsIndividualSizes) {
    TGridShape g;
    g.SetColWidth(1, 300);
    g.SetRowHeight(0, 3);
    // 64 and 20 are the defaults already, so setting even an unchanged default has to clear the
    // individual sizes.
    g.SetDefaultColWidth(64);
    g.SetDefaultRowHeight(20);
    EXPECT_EQ(g.ColWidth(1), 64);
    EXPECT_EQ(g.RowHeight(0), 20);
}

TEST(GridShape, IndexAtOrPastTheCountFails) {
    TGridShape g;
    const QString message = QStringLiteral("グリッドインデックス が範囲を超えています");
    // With five columns and rows the last valid index is 4: 5 is the first one past it, and -1
    // lies below the range.
    for (int index : {5, 6, -1}) {
        try {
            g.SetColWidth(index, 1);
            ADD_FAILURE() << "no error for column " << index;
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_THROW(g.SetRowHeight(index, 1), TabulonError);
        EXPECT_THROW((void)g.ColWidth(index), TabulonError);
        EXPECT_THROW((void)g.RowHeight(index), TabulonError);
    }
}

}  // namespace
