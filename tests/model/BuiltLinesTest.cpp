// Lines built apart from the table and moved in give the table, the step's undo and its
// redo exactly what the table's own commands give; a build stopped or refused changes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "model/BuiltLines.h"
#include "model/EditStep.h"
#include "model/Limits.h"
#include "platform/Errors.h"

namespace {

using TKind = TBuiltLines::TKind;

// 6 columns of 9 rows (or `rows`), every cell, header cells included, and every size its own.
TTable Varied(int rows = 9) {
    TTable table = FreshTable();
    table.Grid.SetColCount(6);
    table.Grid.SetRowCount(rows);
    // Both counts are set before this call because the loops below index CellInfo up to column 5
    // and row `rows` - 1.
    table.InitCellInfo();
    for (int c = 0; c < 6; ++c) {
        table.Grid.SetColWidth(c, 30 + c);
        for (int r = 0; r < rows; ++r) {
            TCellInfo& cell = table.CellInfo[c][r];
            cell.Text = QStringLiteral("%1,%2").arg(c).arg(r);
            cell.Bold = (c + r) % 2 == 0;
            cell.FontSize = 8 + r;
        }
    }
    // Heights repeat every 50 rows: rows 0 and 50 both get 15, row 49 gets 64. In a long table it
    // is therefore the "column,row" text that tells a misplaced row from the right one.
    for (int r = 0; r < rows; ++r) table.Grid.SetRowHeight(r, 15 + r % 50);
    return table;
}

// Runs the step's own in-place command, the result every built one is measured against.
// RestoreRows has no such command, so asking for it is a mistake in the test's table of cases.
// FAIL() returns from this function only, and needs it to return void; the calling test runs on,
// already marked as failed.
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
        case TKind::RestoreRows:
            FAIL() << "only an undo puts rows back";
    }
}

struct TLinesCase {
    const char* name;
    TKind kind;
    int at, count;
};

class BuiltLines : public ::testing::TestWithParam<TLinesCase> {};

// Two copies of one table take the same change, one through the step's command and one through
// BuildLines and PutLines, and are compared after the change, its undo and its redo. Revisions are
// checked apart from the contents: building keeps the number, moving in changes it, and undo
// brings the old one back.
TEST_P(BuiltLines, GiveWhatTheTablesOwnCommandGivesThroughUndoAndRedo) {
    const TLinesCase& c = GetParam();
    const TTable start = Varied();
    TTable direct = start;
    TEditStep directStep(QStringLiteral("step"), direct);
    Direct(directStep, direct, c.kind, c.at, c.count);

    TTable built = start;
    const std::uint64_t revision = built.Revision();
    int reports = 0;
    TBuiltLines lines =
        BuildLines(built, {c.kind, c.at, c.count, QStringLiteral("refused"), nullptr},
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

    // This undo runs in place on a step that PutLines filled, so it can only succeed if PutLines
    // left the step all it needs. After deleting 4 rows at 3, for example, rows 3 to 6 must come
    // back with their texts, fonts and heights.
    builtStep.Undo(built);
    directStep.Undo(direct);
    EXPECT_TRUE(built == start);
    EXPECT_TRUE(direct == start);
    EXPECT_EQ(built.Revision(), revision);
    builtStep.Redo(built);
    directStep.Redo(direct);
    EXPECT_TRUE(built == direct);
}

// The positions sit on the edges of the 9 rows and 6 columns. Deleting 7 rows at 1 leaves the
// header and the old row 8, the largest deletion allowed; an eighth row would be refused, as
// BuiltLinesRefused checks.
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

// The undo and redo of a step of whole lines, built apart from the table from the step's
// plans and moved in, give what the step's own undo and redo in place give: the table, its
// revisions, and the step still ready to go the other way. On a table of a few cells and on one
// large enough to be built on several cores.
struct TUndoCase {
    const char* name;
    TKind kind;
    int at, count;
    // Rows of the starting table, header included.
    int rows;
};

class BuiltUndo : public ::testing::TestWithParam<TUndoCase> {};

// One step serves two tables. It first changes and undoes `direct`, which yields the expected
// states; then `built`, a copy of the state after the change, goes back and forth by the step's
// plans. The step must therefore still give an undo plan after its own Undo has run.
TEST_P(BuiltUndo, GivesWhatTheStepsOwnUndoAndRedoGive) {
    const TUndoCase& c = GetParam();
    const TTable start = Varied(c.rows);
    TTable direct = start;
    TEditStep step(QStringLiteral("step"), direct);
    Direct(step, direct, c.kind, c.at, c.count);
    const TTable after = direct;
    const std::uint64_t revisionAfter = direct.Revision();
    step.Undo(direct);
    ASSERT_TRUE(direct == start);

    TTable built = after;
    // The copy is put at the revision the step left behind, so that it stands for the very table
    // the step changed and not just one with equal cells.
    built.ReturnToRevision(revisionAfter);
    const std::optional<TLinesPlan> undo = step.UndoPlan();
    if (undo) {
        TBuiltLines lines = BuildLines(built, *undo, {});
        EXPECT_TRUE(built == after) << "building only reads the table";
        step.UndoBuilt(built, lines);
    } else {
        EXPECT_EQ(c.kind, TKind::InsertColumns) << "only inserted columns go back in place";
        step.Undo(built);
    }
    EXPECT_TRUE(built == start);
    EXPECT_EQ(built.Revision(), step.RevisionBefore());
    // Only the undo may lack a plan. Inserted columns, undone in place above, must still be redone
    // from a built plan.
    const std::optional<TLinesPlan> redo = step.RedoPlan();
    ASSERT_TRUE(redo);
    TBuiltLines again = BuildLines(built, *redo, {});
    step.RedoBuilt(built, again);
    EXPECT_TRUE(built == after);
    EXPECT_EQ(built.Revision(), revisionAfter);
    // And back once more, as a user steps to and fro.
    if (undo) {
        // The plan is asked for afresh and not taken from `undo`, which checks that the step can
        // still go back after a built redo.
        TBuiltLines back = BuildLines(built, *step.UndoPlan(), {});
        step.UndoBuilt(built, back);
        EXPECT_TRUE(built == start);
    }
}

// The large cases reach the ends too: 19000 rows deleted at 2 leave 1000, namely rows 0, 1 and
// 19002 to 19999, while 10000 deleted at 10000 run exactly through the last row.
INSTANTIATE_TEST_SUITE_P(
    , BuiltUndo,
    ::testing::Values(TUndoCase{"InsertedRowsInTheMiddle", TKind::InsertRows, 4, 2, 9},
                      TUndoCase{"InsertedRowsAfterTheLast", TKind::InsertRows, 9, 4, 9},
                      TUndoCase{"DeletedFirstDataRows", TKind::DeleteRows, 1, 3, 9},
                      TUndoCase{"DeletedLastRow", TKind::DeleteRows, 8, 1, 9},
                      TUndoCase{"InsertedColumns", TKind::InsertColumns, 3, 3, 9},
                      TUndoCase{"ManyInsertedRows", TKind::InsertRows, 100, 15000, 20000},
                      TUndoCase{"ManyDeletedRows", TKind::DeleteRows, 2, 19000, 20000},
                      TUndoCase{"ManyRowsDeletedAtTheEnd", TKind::DeleteRows, 10000, 10000, 20000},
                      TUndoCase{"ColumnsOfManyRows", TKind::InsertColumns, 1, 4, 20000}),
    [](const auto& info) { return std::string(info.param.name); });

// Wherever a build of many cells on several cores is stopped, the table it read is whole:
// what it had borrowed is forgotten, never destroyed (the sanitizers see any cell freed twice
// or left behind).
TEST(BuiltLinesStoppedAnywhere, LeaveTheTableWhole) {
    const TTable start = Varied(20000);
    TTable deleted = start;
    // A plan that puts rows back comes from a step that deleted them, here rows 50 to 9049. It is
    // built against `deleted`, the table that lacks those rows.
    TEditStep deletion(QStringLiteral("step"), deleted);
    deletion.DeleteRows(deleted, 50, 9000);
    const std::optional<TLinesPlan> restore = deletion.UndoPlan();
    ASSERT_TRUE(restore);
    // The table is held by reference, so each build borrows from the shared table itself, and
    // damage done by one stopped build would also reach the later ones.
    struct TStop {
        const char* name;
        const TTable& table;
        TLinesPlan plan;
    };
    const TStop stops[] = {
        {"insert rows", start, {TKind::InsertRows, 300, 5000, QString(), nullptr}},
        {"delete rows", start, {TKind::DeleteRows, 1, 12000, QString(), nullptr}},
        {"delete rows, keeping nothing",
         start,
         {TKind::DeleteRows, 7, 3000, QString(), nullptr, false}},
        {"insert columns", start, {TKind::InsertColumns, 2, 5, QString(), nullptr}},
        {"put rows back", deleted, *restore},
    };
    for (const TStop& stop : stops) {
        SCOPED_TRACE(stop.name);
        const TTable before = stop.table;
        // Atomic because a build on several cores may report from more than one thread.
        std::atomic<int> reports{0};
        TBuiltLines whole =
            BuildLines(stop.table, stop.plan, [&](std::int64_t, std::int64_t) { ++reports; });
        const int count = reports;
        ASSERT_GE(count, 3);
        // The full build's count sets where to stop: with 10 reports, at the 1st, 5th and 10th. A
        // count of at least 3 keeps the middle stop from being 0. The last stop relies on the
        // second build reporting as often as the first; with fewer reports nothing would be thrown
        // and the test would fail.
        for (const int stopAt : {1, count / 2, count}) {
            SCOPED_TRACE(stopAt);
            std::atomic<int> seen{0};
            EXPECT_THROW(BuildLines(stop.table, stop.plan,
                                    [&](std::int64_t, std::int64_t) {
                                        // The comparison is >= so that other threads reporting
                                        // after the chosen stop are cancelled as well.
                                        if (++seen >= stopAt) throw TJobCancelled{};
                                    }),
                         TJobCancelled);
            EXPECT_TRUE(stop.table == before);
        }
    }
}

// Lines moved in leave the old columns behind, to be dropped on another thread while the
// table is read and changed here: the table keeps every cell. Also for old columns large
// enough to be forgotten on several cores.
TEST(BuiltLinesMovedIn, LeaveWhatIsDroppedElsewhereOwningNothingOfTheTable) {
    for (const int rows : {20000, 100000})
    for (const TLinesPlan& plan :
         {TLinesPlan{TKind::InsertRows, 10, 3000, QString(), nullptr},
          TLinesPlan{TKind::DeleteRows, 10, 3000, QString(), nullptr},
          TLinesPlan{TKind::DeleteRows, 10, 3000, QString(), nullptr, false}}) {
        SCOPED_TRACE(rows);
        TTable table = Varied(rows);
        TTable direct = table;
        if (plan.Kind == TKind::InsertRows)
            direct.InsertRows(plan.At, plan.Count, QString());
        else
            direct.DeleteRows(plan.At, plan.Count);
        // Held by pointer so that ownership can pass to the thread below, which then destroys the
        // old columns while this thread goes on.
        auto lines = std::make_unique<TBuiltLines>(BuildLines(table, plan, {}));
        PutBuiltLines(table, *lines);
        std::thread drop([left = std::move(lines)]() mutable { left.reset(); });
        // Checks made before the join must be EXPECT, not ASSERT: an early return would destroy a
        // thread still joinable, which terminates the program.
        EXPECT_TRUE(table == direct);
        // Row 20 lies past the change at row 10: it is one of the new rows after the insert, and
        // the former row 3020 after the delete. The write is repeated on `direct` further down so
        // that the whole tables can be compared again.
        table.CellInfo[1][20].Text = QStringLiteral("written while the old columns go");
        drop.join();
        EXPECT_EQ(table.CellInfo[1][20].Text, QStringLiteral("written while the old columns go"));
        direct.CellInfo[1][20].Text = table.CellInfo[1][20].Text;
        EXPECT_TRUE(table == direct);
    }
}

TEST(BuiltLinesStopped, LeaveTheTableAsItWasAndNothingToMoveIn) {
    const TTable start = Varied();
    for (const TKind kind : {TKind::InsertRows, TKind::DeleteRows, TKind::InsertColumns}) {
        int reports = 0;
        // Only the first report throws, so a build that carried on after it would show up as a
        // second report.
        EXPECT_THROW(BuildLines(start, {kind, 2, 3, QString(), nullptr},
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
    // Gives the refusal's text, or an empty string when the build succeeds, so a missing refusal
    // fails the comparisons below.
    const auto message = [&](TKind kind, int at, int count) {
        try {
            BuildLines(start, {kind, at, count, QStringLiteral("行を挿入出来ません"), nullptr}, {});
        } catch (const TabulonError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(TKind::DeleteRows, 1, 8), QStringLiteral("すべての行の削除は出来ません"));
    EXPECT_TRUE(message(TKind::InsertRows, 1, Limits::kMaxRows)
                    .startsWith(QStringLiteral("行を挿入出来ません")));
    // Rows 5 to 9 are asked for, but the last one is 8.
    EXPECT_THROW(BuildLines(start, {TKind::DeleteRows, 5, 5, QString(), nullptr}, {}),
                 TabulonError);
}

TEST(BuiltLinesMovedIn, OnlyIntoTheTableAsItWasBuiltFrom) {
    TTable table = Varied();
    TBuiltLines lines = BuildLines(table, {TKind::InsertRows, 2, 2, QString(), nullptr}, {});
    table.CellInfo[1][1].Text = QStringLiteral("changed");
    table.MarkChanged();
    const TTable changed = table;
    TEditStep step(QStringLiteral("step"), table);
    EXPECT_ANY_THROW(step.PutLines(table, lines));
    EXPECT_TRUE(table == changed);
    // Equal contents are not enough: this table matches the one the lines were built from cell for
    // cell, yet it is another table and must refuse them unchanged.
    TTable other = Varied();
    EXPECT_ANY_THROW(PutBuiltLines(other, lines));
    EXPECT_TRUE(other == Varied());
}

}  // namespace
