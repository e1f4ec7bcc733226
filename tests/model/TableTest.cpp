#include <gtest/gtest.h>

#include <functional>

#include "model/Limits.h"
#include "model/Table.h"
#include "platform/Errors.h"

namespace {

// The message of the TabulonError `command` throws, or an empty text when it throws none.
QString Refusal(const std::function<void()>& command) {
    try {
        command();
    } catch (const TabulonError& e) {
        return e.Message();
    }
    return {};
}

// A record in which every field differs from the default cell and from the all-zero record.
TCellInfo Marked(int n) {
    TCellInfo c;
    c.Text = QStringLiteral("text %1\r\nline 2").arg(n);
    c.FontSize = 10 + n;
    c.FontName = QStringLiteral("face %1").arg(n);
    c.FontColor = static_cast<TColor>(0x010203 * (n + 1));
    c.BackColor = static_cast<TColor>(0x102030 + n);
    c.WFormat = 2;
    c.Bold = c.Italic = c.Underline = true;
    return c;
}

// The row commands and the column commands are the same with the roles swapped; each case
// runs once along rows and once along columns. `along` is the index the command works on,
// `across` the other one.
struct Axis {
    const char* name;
    std::function<int(const TTable&)> count;
    std::function<void(TTable&)> add;
    std::function<void(TTable&, int)> remove;
    std::function<bool(const TTable&)> canRemove;
    std::function<int(const TTable&, int)> size;
    std::function<void(TTable&, int, int)> setSize;
    std::function<void(TTable&, int)> setDataSizes;
    std::function<TCellInfo&(TTable&, int along, int across)> cell;
    int defaultSize;
    QString cannotRemove;
    std::function<void(TTable&, int, int)> insert;      // at, count
    std::function<TTable::TRemovedLines(TTable&, int, int)> removeMany;  // first, count
    QString cannotRemoveAll;
    QString insertRefusal;
};

const Axis kRows{
    "Rows",
    [](const TTable& t) { return t.Grid.RowCount(); },
    [](TTable& t) { t.AddRow(); },
    [](TTable& t, int i) { t.DeleteRow(i); },
    [](const TTable& t) { return t.CanDeleteRow(); },
    [](const TTable& t, int i) { return t.Grid.RowHeight(i); },
    [](TTable& t, int i, int v) { t.SetRowHeight(i, v); },
    [](TTable& t, int v) { t.SetDataRowHeights(v); },
    [](TTable& t, int along, int across) -> TCellInfo& { return t.CellInfo[across][along]; },
    20,
    QStringLiteral("行を削除出来ません"),
    [](TTable& t, int at, int n) { t.InsertRows(at, n, QStringLiteral("行を挿入出来ません")); },
    [](TTable& t, int first, int n) { return t.DeleteRows(first, n); },
    QStringLiteral("すべての行の削除は出来ません"),
    QStringLiteral("行を挿入出来ません"),
};

const Axis kColumns{
    "Columns",
    [](const TTable& t) { return t.Grid.ColCount(); },
    [](TTable& t) { t.AddColumn(); },
    [](TTable& t, int i) { t.DeleteColumn(i); },
    [](const TTable& t) { return t.CanDeleteColumn(); },
    [](const TTable& t, int i) { return t.Grid.ColWidth(i); },
    [](TTable& t, int i, int v) { t.SetColWidth(i, v); },
    [](TTable& t, int v) { t.SetDataColWidths(v); },
    [](TTable& t, int along, int across) -> TCellInfo& { return t.CellInfo[along][across]; },
    64,
    QStringLiteral("列を削除出来ません"),
    [](TTable& t, int at, int n) { t.InsertColumns(at, n, QStringLiteral("列を挿入出来ません")); },
    [](TTable& t, int first, int n) { return t.DeleteColumns(first, n); },
    QStringLiteral("すべての列の削除は出来ません"),
    QStringLiteral("列を挿入出来ません"),
};

class TableShape : public ::testing::TestWithParam<Axis> {
  protected:
    const Axis& axis = GetParam();
};

TEST_P(TableShape, AddingGivesEveryCellOfTheNewLineTheDefaultCellAndTheDefaultSize) {
    TTable t = FreshTable();
    for (int along = 0; along < 5; ++along)
        for (int across = 0; across < 5; ++across) axis.cell(t, along, across) = Marked(along);
    axis.setSize(t, 4, 50);
    axis.add(t);
    ASSERT_EQ(axis.count(t), 6);
    ASSERT_EQ(t.CellInfo.ColCount(), t.Grid.ColCount());
    ASSERT_EQ(t.CellInfo.RowCount(), t.Grid.RowCount());
    for (int across = 0; across < 5; ++across) {
        EXPECT_EQ(axis.cell(t, 5, across), DefaultCell()) << "header cell included: " << across;
        EXPECT_EQ(axis.cell(t, 4, across), Marked(4)) << "not a copy of the line before";
    }
    EXPECT_EQ(axis.size(t, 5), axis.defaultSize);
    EXPECT_EQ(axis.size(t, 4), 50);
}

TEST_P(TableShape, DeletingTheMiddleLineMovesWholeRecordsWithTheirSizes) {
    TTable t = FreshTable();  // data lines 1 … 4
    for (int along = 0; along < 5; ++along) {
        axis.setSize(t, along, 10 * (along + 1));
        for (int across = 0; across < 5; ++across)
            axis.cell(t, along, across) = Marked(10 * along + across);
    }
    axis.remove(t, 2);
    ASSERT_EQ(axis.count(t), 4);
    EXPECT_EQ(t.CellInfo.ColCount(), t.Grid.ColCount());
    EXPECT_EQ(t.CellInfo.RowCount(), t.Grid.RowCount());
    for (int across = 1; across < 5; ++across) {
        EXPECT_EQ(axis.cell(t, 1, across), Marked(10 + across));
        EXPECT_EQ(axis.cell(t, 2, across), Marked(30 + across)) << "every field moves";
        EXPECT_EQ(axis.cell(t, 3, across), Marked(40 + across));
    }
    // The header line across is not moved: its cell at the deleted position stays.
    EXPECT_EQ(axis.cell(t, 2, 0), Marked(20));
    EXPECT_EQ(axis.cell(t, 3, 0), Marked(30));
    const int sizes[] = {10, 20, 40, 50};
    for (int along = 0; along < 4; ++along)
        EXPECT_EQ(axis.size(t, along), sizes[along]) << "sizes move with their lines";
}

TEST_P(TableShape, DeletingTheLastLineDropsItAndKeepsTheRest) {
    TTable t = FreshTable();
    axis.cell(t, 3, 1) = Marked(3);
    axis.cell(t, 4, 1) = Marked(4);
    axis.remove(t, 4);
    ASSERT_EQ(axis.count(t), 4);
    EXPECT_EQ(axis.cell(t, 3, 1), Marked(3));
}

TEST_P(TableShape, ARefusedDeleteSaysWhyAndChangesNothing) {
    TTable t = FreshTable();
    axis.cell(t, 1, 1) = Marked(1);
    const TTable fresh = t;
    EXPECT_EQ(Refusal([&] { axis.remove(t, 5); }),
              QStringLiteral("グリッドインデックス が範囲を超えています"));
    EXPECT_EQ(Refusal([&] { axis.remove(t, -1); }),
              QStringLiteral("グリッドインデックス が範囲を超えています"));
    EXPECT_EQ(t, fresh);
    // Five lines allow three deletions: the header and one data line always stay.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(axis.canRemove(t));
        axis.remove(t, 1);
    }
    ASSERT_EQ(axis.count(t), 2);
    EXPECT_FALSE(axis.canRemove(t));
    const TTable two = t;
    EXPECT_EQ(Refusal([&] { axis.remove(t, 1); }), axis.cannotRemove);
    EXPECT_EQ(t, two);
}

// Lines 0 … 4 with sizes 10 … 50 and records Marked(10 * along + across).
TTable MarkedLines(const Axis& axis) {
    TTable t = FreshTable();
    for (int along = 0; along < 5; ++along) {
        axis.setSize(t, along, 10 * (along + 1));
        for (int across = 0; across < 5; ++across)
            axis.cell(t, along, across) = Marked(10 * along + across);
    }
    return t;
}

TEST_P(TableShape, InsertingPutsDefaultLinesBeforeAndMovesTheRestWithTheirSizes) {
    TTable t = MarkedLines(axis);
    axis.insert(t, 2, 2);
    ASSERT_EQ(axis.count(t), 7);
    ASSERT_EQ(t.CellInfo.ColCount(), t.Grid.ColCount());
    ASSERT_EQ(t.CellInfo.RowCount(), t.Grid.RowCount());
    const int sizes[] = {10, 20, axis.defaultSize, axis.defaultSize, 30, 40, 50};
    for (int along = 0; along < 7; ++along) {
        EXPECT_EQ(axis.size(t, along), sizes[along]) << along;
        for (int across = 1; across < 5; ++across) {
            const int from = along < 2 ? along : along - 2;
            if (along == 2 || along == 3)
                EXPECT_EQ(axis.cell(t, along, across), DefaultCell()) << along;
            else
                EXPECT_EQ(axis.cell(t, along, across), Marked(10 * from + across)) << along;
        }
    }
    // The header line across stays by position, as a deletion leaves it; new ones at the end.
    for (int along = 0; along < 5; ++along)
        EXPECT_EQ(axis.cell(t, along, 0), Marked(10 * along)) << along;
    EXPECT_EQ(axis.cell(t, 5, 0), DefaultCell());
    EXPECT_EQ(axis.cell(t, 6, 0), DefaultCell());
    // Insert at the very end too: the lines come after the last one.
    axis.insert(t, 7, 1);
    EXPECT_EQ(axis.count(t), 8);
    EXPECT_EQ(axis.cell(t, 7, 1), DefaultCell());
    EXPECT_EQ(axis.cell(t, 6, 1), Marked(41));
}

TEST_P(TableShape, DeletingSeveralLinesMovesTheRestUpWithTheirSizes) {
    TTable t = MarkedLines(axis);
    axis.removeMany(t, 1, 2);
    ASSERT_EQ(axis.count(t), 3);
    EXPECT_EQ(t.CellInfo.ColCount(), t.Grid.ColCount());
    EXPECT_EQ(t.CellInfo.RowCount(), t.Grid.RowCount());
    for (int across = 1; across < 5; ++across) {
        EXPECT_EQ(axis.cell(t, 1, across), Marked(30 + across));
        EXPECT_EQ(axis.cell(t, 2, across), Marked(40 + across));
    }
    const int sizes[] = {10, 40, 50};
    for (int along = 0; along < 3; ++along) {
        EXPECT_EQ(axis.size(t, along), sizes[along]) << "sizes move with their lines";
        EXPECT_EQ(axis.cell(t, along, 0), Marked(10 * along)) << "header cells stay";
    }
}

// Lines deleted and put back, or inserted and deleted again, leave every line with the size
// it had: the sizes travel with the lines both ways.
struct LineSpan {
    int first;
    int count;
};

TEST_P(TableShape, SizesFollowTheirLinesThroughDeleteAndRestore) {
    const LineSpan spans[] = {{1, 1}, {2, 1}, {4, 1}, {1, 3}, {2, 2}, {3, 2}};
    for (const LineSpan& span : spans) {
        SCOPED_TRACE(testing::Message() << span.first << " +" << span.count);
        TTable t = MarkedLines(axis);
        const TTable before = t;
        const bool rows = std::string(axis.name) == "Rows";
        const TTable::TRemovedLines removed = axis.removeMany(t, span.first, span.count);
        ASSERT_EQ(axis.count(t), 5 - span.count);
        for (int along = 0; along < axis.count(t); ++along) {
            const int from = along < span.first ? along : along + span.count;
            EXPECT_EQ(axis.size(t, along), 10 * (from + 1)) << along;
            EXPECT_EQ(axis.cell(t, along, 1), Marked(10 * from + 1)) << along;
        }
        if (rows)
            t.RestoreRows(removed);
        else
            t.RestoreColumns(removed);
        EXPECT_EQ(t, before);
    }
}

TEST_P(TableShape, InsertingAndDeletingTheSameLinesGivesTheTableBack) {
    const LineSpan spans[] = {{1, 1}, {3, 2}, {5, 1}, {5, 3}, {1, 4}};
    for (const LineSpan& span : spans) {
        SCOPED_TRACE(testing::Message() << span.first << " +" << span.count);
        TTable t = MarkedLines(axis);
        const TTable before = t;
        axis.insert(t, span.first, span.count);
        axis.removeMany(t, span.first, span.count);
        EXPECT_EQ(t, before);
    }
}

TEST_P(TableShape, EveryDataLineCannotGoAtOnce) {
    TTable t = MarkedLines(axis);
    const TTable before = t;
    EXPECT_EQ(Refusal([&] { axis.removeMany(t, 1, 4); }), axis.cannotRemoveAll);
    EXPECT_EQ(Refusal([&] { axis.removeMany(t, 2, 4); }),
              QStringLiteral("グリッドインデックス が範囲を超えています"));
    EXPECT_EQ(Refusal([&] { axis.insert(t, 6, 1); }),
              QStringLiteral("グリッドインデックス が範囲を超えています"));
    EXPECT_EQ(t, before);
    axis.removeMany(t, 2, 3);  // all but one data line
    EXPECT_EQ(axis.count(t), 2);
    EXPECT_EQ(axis.cell(t, 1, 1), Marked(11));
}

TEST_P(TableShape, AnInsertPastTheLimitsIsRefusedAndChangesNothing) {
    TTable t = FreshTable();
    const bool rows = std::string(axis.name) == "Rows";
    const int limit = rows ? Limits::kMaxRows : Limits::kMaxColumns;
    // One data line across, so that the count limit is met before the cell limit.
    if (rows) {
        t.Grid.SetColCount(2);
        t.Grid.SetRowCount(limit - 2);
    } else {
        t.Grid.SetRowCount(2);
        t.Grid.SetColCount(limit - 2);
    }
    t.InitCellInfo();
    axis.cell(t, 1, 1) = Marked(1);
    const TGridShape grid = t.Grid;
    EXPECT_EQ(Refusal([&] { axis.insert(t, 1, 3); }),
              QStringLiteral("%1: %2の上限は %3 です")
                  .arg(axis.insertRefusal, rows ? QStringLiteral("行数") : QStringLiteral("列数"))
                  .arg(limit));
    EXPECT_EQ(t.Grid, grid);
    EXPECT_EQ(t.CellInfo.ColCount(), grid.ColCount());
    EXPECT_EQ(t.CellInfo.RowCount(), grid.RowCount());
    EXPECT_EQ(axis.cell(t, 1, 1), Marked(1));
    axis.insert(t, 1, 2);
    EXPECT_EQ(axis.count(t), limit);
    EXPECT_EQ(axis.cell(t, 3, 1), Marked(1));
}

TEST_P(TableShape, SizesAreCheckedAgainstTheLimits) {
    TTable t = FreshTable();
    axis.setSize(t, 1, 0);
    axis.setSize(t, 2, Limits::kMaxCellSize);
    EXPECT_EQ(axis.size(t, 1), 0);
    EXPECT_EQ(axis.size(t, 2), Limits::kMaxCellSize);
    const TTable before = t;
    EXPECT_EQ(Refusal([&] { axis.setSize(t, 3, Limits::kMaxCellSize + 1); }),
              QStringLiteral("幅または高さ 10001 は範囲 0～10000 の外です"));
    EXPECT_EQ(Refusal([&] { axis.setSize(t, 3, -1); }),
              QStringLiteral("幅または高さ -1 は範囲 0～10000 の外です"));
    EXPECT_EQ(Refusal([&] { axis.setDataSizes(t, 20000); }),
              QStringLiteral("幅または高さ 20000 は範囲 0～10000 の外です"));
    EXPECT_EQ(Refusal([&] { axis.setSize(t, 5, 1); }),
              QStringLiteral("グリッドインデックス が範囲を超えています"));
    EXPECT_EQ(t, before);
    axis.setDataSizes(t, 77);
    EXPECT_EQ(axis.size(t, 0), axis.defaultSize) << "the header keeps its size";
    for (int i = 1; i < 5; ++i) EXPECT_EQ(axis.size(t, i), 77);
}

INSTANTIATE_TEST_SUITE_P(Along, TableShape, ::testing::Values(kRows, kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

// Growing up to a limit works; one more line is refused with the reason, and the table
// stays exactly as it was.
struct LimitCase {
    const char* name;
    int cols, rows;  // one line below the limit
    bool addRow;
    QString message;
};

class TableLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TableLimits, TheLastLineFitsAndTheNextIsRefused) {
    const LimitCase& c = GetParam();
    TTable t;
    t.Grid.SetColCount(c.cols);
    t.Grid.SetRowCount(c.rows);
    t.InitCellInfo();
    t.Grid.SetColWidth(c.cols - 1, 33);
    t.CellInfo[c.cols - 1][c.rows - 1].Text = QStringLiteral("last");
    const auto add = [&] { c.addRow ? t.AddRow() : t.AddColumn(); };
    add();
    const TGridShape grid = t.Grid;
    ASSERT_LE(std::int64_t{grid.ColCount()} * grid.RowCount(), Limits::kMaxCells);
    EXPECT_EQ(Refusal(add), c.message);
    EXPECT_EQ(t.Grid, grid);
    EXPECT_EQ(t.CellInfo.ColCount(), grid.ColCount());
    EXPECT_EQ(t.CellInfo.RowCount(), grid.RowCount());
    EXPECT_EQ(t.CellInfo[c.cols - 1][c.rows - 1].Text, QStringLiteral("last"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableLimits,
    ::testing::Values(LimitCase{"Columns", Limits::kMaxColumns - 1, 2, false,
                                QStringLiteral("列を追加出来ません: 列数の上限は 65536 です")},
                      LimitCase{"Rows", 1, Limits::kMaxRows - 1, true,
                                QStringLiteral("行を追加出来ません: 行数の上限は 1048576 です")}),
    [](const auto& info) { return std::string(info.param.name); });

// Which limit a grown table passes, at each edge; the cell count is checked here rather
// than on a table of four million cells.
TEST(Limits, AppendNamesTheLimitThatStopsIt) {
    const QString refusal = QStringLiteral("行を追加出来ません");
    const struct {
        std::int64_t cols, rows;
        QString message;  // empty: fits
    } cases[] = {
        {65536, 2, {}},
        {65537, 2, QStringLiteral("行を追加出来ません: 列数の上限は 65536 です")},
        {2, 1048576, {}},
        {2, 1048577, QStringLiteral("行を追加出来ません: 行数の上限は 1048576 です")},
        {2048, 2048, {}},
        {2048, 2049, QStringLiteral("行を追加出来ません: セル数の上限は 4194304 です")},
        {65536, 64, {}},
        {65536, 65, QStringLiteral("行を追加出来ません: セル数の上限は 4194304 です")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal([&] { Limits::CheckAppend(refusal, c.cols, c.rows); }), c.message)
            << c.cols << " x " << c.rows;
}

TEST(Table, MakeNewGivesTheStartStateTitleIncluded) {
    TTable t = FreshTable();
    t.Title = QStringLiteral("タイトル");
    for (int i = 0; i < 5; ++i) t.AddColumn();
    for (int i = 0; i < 3; ++i) t.AddRow();
    t.SetColWidth(0, 10);
    t.SetColWidth(7, 300);
    t.SetRowHeight(6, 44);
    t.CellInfo[0][0] = Marked(0);
    t.CellInfo[2][3] = Marked(1);
    t.MakeNew();
    EXPECT_EQ(t, FreshTable());
    EXPECT_TRUE(t.Title.isEmpty());
}

}  // namespace

namespace {

// Every command that changes the table marks it; a save (or open, import, New) clears the
// mark; a refused command changes nothing and marks nothing.
TEST(TableChanges, EveryCommandMarksTheTable) {
    const std::pair<const char*, std::function<void(TTable&)>> commands[] = {
        {"InitCellInfo", [](TTable& t) { t.InitCellInfo(); }},
        {"MakeNew", [](TTable& t) { t.MakeNew(); }},
        {"AddRow", [](TTable& t) { t.AddRow(); }},
        {"AddColumn", [](TTable& t) { t.AddColumn(); }},
        {"DeleteRow", [](TTable& t) { t.DeleteRow(2); }},
        {"DeleteColumn", [](TTable& t) { t.DeleteColumn(2); }},
        {"SetColWidth", [](TTable& t) { t.SetColWidth(1, 80); }},
        {"SetRowHeight", [](TTable& t) { t.SetRowHeight(1, 30); }},
        {"SetDataColWidths", [](TTable& t) { t.SetDataColWidths(80); }},
        {"SetDataRowHeights", [](TTable& t) { t.SetDataRowHeights(30); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        TTable table = FreshTable();
        EXPECT_FALSE(table.Modified());
        const std::uint64_t before = table.Revision();
        command(table);
        EXPECT_TRUE(table.Modified());
        EXPECT_NE(table.Revision(), before);
        table.MarkSaved();
        EXPECT_FALSE(table.Modified());
    }
}

TEST(TableChanges, RefusedCommandMarksNothing) {
    TTable table = FreshTable();
    table.DeleteRow(1);
    table.DeleteRow(1);
    table.DeleteRow(1);
    table.MarkSaved();
    EXPECT_FALSE(Refusal([&] { table.DeleteRow(1); }).isEmpty());
    EXPECT_FALSE(Refusal([&] { table.SetColWidth(1, Limits::kMaxCellSize + 1); }).isEmpty());
    EXPECT_FALSE(table.Modified());
}

// A revision names one state: a later change never takes a number used before, so a state
// reached again by other changes is not mistaken for the saved one.
TEST(TableChanges, EveryChangeTakesANewRevision) {
    TTable table = FreshTable();
    table.MarkChanged();
    const std::uint64_t first = table.Revision();
    table.MarkSaved();
    table.MarkChanged();
    EXPECT_NE(table.Revision(), first);
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(table, FreshTable()) << "equal contents, whatever their history";
}

}  // namespace

namespace {

// A revision number names a state of one table; which table it is, is its identity. A copy
// or a new table is another table even where the revision numbers agree; moving a table
// (as the window does with one it opened) keeps its identity.
TEST(TableIdentity, TellsTablesApartWhateverTheirRevisions) {
    TTable shown = FreshTable();
    const std::uint64_t first = shown.Identity();
    shown.MarkChanged();
    EXPECT_EQ(shown.Identity(), first) << "changes keep the table";
    TTable opened = shown;  // read over a copy of the shown table, as opening does
    EXPECT_EQ(opened.Revision(), shown.Revision());
    EXPECT_NE(opened.Identity(), first);
    const std::uint64_t openedIdentity = opened.Identity();
    shown = std::move(opened);
    EXPECT_EQ(shown.Identity(), openedIdentity);
    EXPECT_NE(opened.Identity(), openedIdentity) << "what it was moved from is another table";
    TTable assigned = FreshTable();
    assigned = shown;
    EXPECT_NE(assigned.Identity(), shown.Identity());
    EXPECT_EQ(assigned, shown);
    shown.MakeNew();
    EXPECT_NE(shown.Identity(), openedIdentity);
}

}  // namespace
