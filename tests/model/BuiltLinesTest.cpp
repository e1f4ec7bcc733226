// Lines built apart from the table and moved in give the table, the step's undo and its
// redo exactly what the table's own commands give; a build stopped or refused changes nothing.
#include <gtest/gtest.h>

#include "model/BuiltLines.h"
#include "model/EditStep.h"
#include "model/Limits.h"
#include "platform/Errors.h"

namespace {

using TKind = TBuiltLines::TKind;

// 6 columns of 9 rows, every cell, header cells included, and every size its own.
TTable Varied() {
    TTable table = FreshTable();
    table.Grid.SetColCount(6);
    table.Grid.SetRowCount(9);
    table.InitCellInfo();
    for (int c = 0; c < 6; ++c) {
        table.Grid.SetColWidth(c, 30 + c);
        for (int r = 0; r < 9; ++r) {
            TCellInfo& cell = table.CellInfo[c][r];
            cell.Text = QStringLiteral("%1,%2").arg(c).arg(r);
            cell.Bold = (c + r) % 2 == 0;
            cell.FontSize = 8 + r;
        }
    }
    for (int r = 0; r < 9; ++r) table.Grid.SetRowHeight(r, 15 + r);
    return table;
}

void Direct(TEditStep& step, TTable& table, TKind kind, int at, int count) {
    switch (kind) {
        case TKind::InsertRows:
            step.InsertRows(table, at, count, QStringLiteral("refused"));
            break;
        case TKind::DeleteRows:
            step.DeleteRows(table, at, count);
            break;
        case TKind::InsertColumns:
            step.InsertColumns(table, at, count, QStringLiteral("refused"));
            break;
    }
}

struct TLinesCase {
    const char* name;
    TKind kind;
    int at, count;
};

class BuiltLines : public ::testing::TestWithParam<TLinesCase> {};

TEST_P(BuiltLines, GiveWhatTheTablesOwnCommandGivesThroughUndoAndRedo) {
    const TLinesCase& c = GetParam();
    const TTable start = Varied();
    TTable direct = start;
    TEditStep directStep(QStringLiteral("step"), direct);
    Direct(directStep, direct, c.kind, c.at, c.count);

    TTable built = start;
    const std::uint64_t revision = built.Revision();
    int reports = 0;
    TBuiltLines lines = BuildLines(built, c.kind, c.at, c.count, QStringLiteral("refused"),
                                   [&](std::int64_t, std::int64_t) { ++reports; });
    EXPECT_GE(reports, 1);
    EXPECT_TRUE(built == start) << "building only reads the table";
    EXPECT_EQ(built.Revision(), revision);
    TEditStep builtStep(QStringLiteral("step"), built);
    builtStep.PutLines(built, lines);
    EXPECT_TRUE(built == direct);
    EXPECT_NE(built.Revision(), revision);
    EXPECT_EQ(builtStep.ColsAfter(), directStep.ColsAfter());
    EXPECT_EQ(builtStep.RowsAfter(), directStep.RowsAfter());
    EXPECT_EQ(builtStep.Bytes(), directStep.Bytes());

    builtStep.Undo(built);
    directStep.Undo(direct);
    EXPECT_TRUE(built == start);
    EXPECT_TRUE(direct == start);
    EXPECT_EQ(built.Revision(), revision);
    builtStep.Redo(built);
    directStep.Redo(direct);
    EXPECT_TRUE(built == direct);
}

INSTANTIATE_TEST_SUITE_P(
    , BuiltLines,
    ::testing::Values(TLinesCase{"InsertRowsAtTheFirstDataRow", TKind::InsertRows, 1, 3},
                      TLinesCase{"InsertRowsInTheMiddle", TKind::InsertRows, 4, 2},
                      TLinesCase{"InsertOneRowBeforeTheLast", TKind::InsertRows, 8, 1},
                      TLinesCase{"InsertRowsAfterTheLast", TKind::InsertRows, 9, 4},
                      TLinesCase{"DeleteTheFirstDataRows", TKind::DeleteRows, 1, 3},
                      TLinesCase{"DeleteRowsInTheMiddle", TKind::DeleteRows, 3, 4},
                      TLinesCase{"DeleteTheLastRow", TKind::DeleteRows, 8, 1},
                      TLinesCase{"DeleteAllButOneDataRow", TKind::DeleteRows, 1, 7},
                      TLinesCase{"InsertColumnsAtTheFirstDataColumn", TKind::InsertColumns, 1, 2},
                      TLinesCase{"InsertColumnsInTheMiddle", TKind::InsertColumns, 3, 3},
                      TLinesCase{"InsertColumnsAfterTheLast", TKind::InsertColumns, 6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuiltLinesStopped, LeaveTheTableAsItWasAndNothingToMoveIn) {
    const TTable start = Varied();
    for (const TKind kind : {TKind::InsertRows, TKind::DeleteRows, TKind::InsertColumns}) {
        int reports = 0;
        EXPECT_THROW(BuildLines(start, kind, 2, 3, QString(),
                                [&](std::int64_t, std::int64_t) {
                                    if (++reports == 1) throw TJobCancelled{};
                                }),
                     TJobCancelled);
        EXPECT_EQ(reports, 1);
    }
    EXPECT_TRUE(start == Varied());
}

TEST(BuiltLinesRefused, AsTheTablesOwnCommands) {
    const TTable start = Varied();
    const auto message = [&](TKind kind, int at, int count) {
        try {
            BuildLines(start, kind, at, count, QStringLiteral("行を挿入出来ません"), {});
        } catch (const TabulonError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(TKind::DeleteRows, 1, 8), QStringLiteral("すべての行の削除は出来ません"));
    EXPECT_TRUE(message(TKind::InsertRows, 1, Limits::kMaxRows)
                    .startsWith(QStringLiteral("行を挿入出来ません")));
    EXPECT_THROW(BuildLines(start, TKind::DeleteRows, 5, 5, QString(), {}), TabulonError);
}

TEST(BuiltLinesMovedIn, OnlyIntoTheTableAsItWasBuiltFrom) {
    TTable table = Varied();
    TBuiltLines lines = BuildLines(table, TKind::InsertRows, 2, 2, QString(), {});
    table.CellInfo[1][1].Text = QStringLiteral("changed");
    table.MarkChanged();
    const TTable changed = table;
    TEditStep step(QStringLiteral("step"), table);
    EXPECT_ANY_THROW(step.PutLines(table, lines));
    EXPECT_TRUE(table == changed);
    TTable other = Varied();
    EXPECT_ANY_THROW(PutBuiltLines(other, lines));
    EXPECT_TRUE(other == Varied());
}

}  // namespace
