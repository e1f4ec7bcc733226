// Inserting and deleting the rows and columns a selection spans, from the window's menus.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QToolButton>

#include "model/Limits.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

class Lines : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Every data cell named by its place, so that a moved cell is told apart.
        EditCells(*form, [](TCellInfoArray& cells) {
            for (int c = 1; c < 5; ++c)
                for (int r = 1; r < 5; ++r) cells[c][r].Text = Name(c, r);
            cells[3][3].Bold = true;
        });
        Grid(*form)->OnSizeRow(3, 41);
        Grid(*form)->OnSizeColumn(3, 99);
    }
    static QString Name(int c, int r) { return QStringLiteral("%1,%2").arg(c).arg(r); }
    QString Text(int c, int r) const { return form->CurrentTable().CellInfo[c][r].Text; }
    void ClickHeader(int col, int row, Qt::KeyboardModifiers mods = {}) {
        const QRect r = Grid(*form)->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(Grid(*form)->viewport(), Qt::LeftButton, mods, r.center());
        Settle();
    }
    // Selects lines 2 and 3 across (rows) or along (columns): by their headers or by cells.
    void SelectTwo(bool rows, bool byHeaders) {
        if (byHeaders) {
            ClickHeader(rows ? 0 : 2, rows ? 2 : 0);
            ClickHeader(rows ? 0 : 3, rows ? 3 : 0, Qt::ShiftModifier);
        } else {
            ClickCell(rows ? 4 : 2, rows ? 2 : 4);
            ClickCell(rows ? 1 : 3, rows ? 3 : 1, Qt::ShiftModifier);
        }
    }
};

struct LineCase {
    const char* name;
    bool rows;
    bool byHeaders;
};

class LinesAtTheSelection : public Lines, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LinesAtTheSelection, InsertPutsAsManyDefaultLinesBeforeItAsOneStep) {
    const LineCase& c = GetParam();
    SelectTwo(c.rows, c.byHeaders);
    const TTable before = form->CurrentTable();
    (c.rows ? Action(*form, "insertRowAction") : Action(*form, "insertColumnAction"))->trigger();
    const TTable after = form->CurrentTable();
    const TGridShape& grid = after.Grid;
    ASSERT_EQ(c.rows ? grid.RowCount() : grid.ColCount(), 7);
    ASSERT_EQ(c.rows ? grid.ColCount() : grid.RowCount(), 5);
    for (int across = 1; across < 5; ++across) {
        auto cell = [&](int along) -> const TCellInfo& {
            return c.rows ? after.CellInfo[across][along] : after.CellInfo[along][across];
        };
        auto name = [&](int along) { return c.rows ? Name(across, along) : Name(along, across); };
        EXPECT_EQ(cell(1).Text, name(1));
        EXPECT_EQ(cell(2), DefaultCell());
        EXPECT_EQ(cell(3), DefaultCell());
        EXPECT_EQ(cell(4).Text, name(2));
        EXPECT_EQ(cell(5).Text, name(3));
        EXPECT_EQ(cell(6).Text, name(4));
    }
    EXPECT_TRUE(after.CellInfo[c.rows ? 3 : 5][c.rows ? 5 : 3].Bold) << "formats move along";
    // The moved line keeps its size; the new ones have the default size.
    if (c.rows)
        EXPECT_EQ(grid.RowHeights(), (std::vector<int>{20, 20, 20, 20, 20, 41, 20}));
    else
        EXPECT_EQ(grid.ColWidths(), (std::vector<int>{64, 64, 64, 64, 64, 99, 64}));
    // The selection lies where it lay, now on the new lines.
    const TCellRange sel = Grid(*form)->Selection();
    EXPECT_EQ(c.rows ? sel.Top : sel.Left, 2);
    EXPECT_EQ(c.rows ? sel.Bottom : sel.Right, 3);
    EXPECT_EQ(Action(*form, "undoAction")->text(),
              c.rows ? QStringLiteral("元に戻す「行の挿入」(&U)")
                     : QStringLiteral("元に戻す「列の挿入」(&U)"));
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    Action(*form, "redoAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), after);
    EXPECT_EQ(Grid(*form)->RowCount(), grid.RowCount());
    EXPECT_EQ(Grid(*form)->ColCount(), grid.ColCount());
}

TEST_P(LinesAtTheSelection, DeleteAsksByTheNumberAndTakesThemAllAsOneStep) {
    const LineCase& c = GetParam();
    SelectTwo(c.rows, c.byHeaders);
    const TTable before = form->CurrentTable();
    const QString question = c.rows ? QStringLiteral("選択した 2 行を削除しますか？")
                                    : QStringLiteral("選択した 2 列を削除しますか？");
    dialogs->ExpectConfirm(question, false);
    (c.rows ? Action(*form, "deleteRowAction") : Action(*form, "deleteColumnAction"))->trigger();
    EXPECT_EQ(form->CurrentTable(), before) << "answered No";
    dialogs->ExpectConfirm(question, true);
    (c.rows ? Button(*form, "deleteRowButton") : Button(*form, "deleteColumnButton"))->click();
    const TTable after = form->CurrentTable();
    ASSERT_EQ(c.rows ? after.Grid.RowCount() : after.Grid.ColCount(), 3);
    for (int across = 1; across < 5; ++across) {
        auto text = [&](int along) {
            return c.rows ? after.CellInfo[across][along].Text : after.CellInfo[along][across].Text;
        };
        auto name = [&](int along) { return c.rows ? Name(across, along) : Name(along, across); };
        EXPECT_EQ(text(1), name(1));
        EXPECT_EQ(text(2), name(4));
    }
    // The deleted lines take their sizes with them: line 3's along with its cells.
    if (c.rows)
        EXPECT_EQ(after.Grid.RowHeights(), (std::vector<int>{20, 20, 20}));
    else
        EXPECT_EQ(after.Grid.ColWidths(), (std::vector<int>{64, 64, 64}));
    EXPECT_EQ(c.rows ? Grid(*form)->Row() : Grid(*form)->Col(), 2)
        << "the current cell goes to the first line after the deleted ones";
    EXPECT_EQ(CellEditor(*form)->Text(),
              c.rows ? Name(Grid(*form)->Col(), 4) : Name(4, Grid(*form)->Row()));
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    Action(*form, "redoAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), after);
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
}

// Lines inserted and deleted again give the table back as it was, down to the bytes of the
// saved file: the moved line's size goes down and comes back up with it.
TEST_P(LinesAtTheSelection, InsertThenDeleteSavesTheSameFile) {
    const LineCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("before.tbn"));
    const QString second = dir.filePath(QStringLiteral("after.tbn"));
    dialogs->ExpectSaveFile(first);
    Action(*form, "saveAction")->trigger();
    const TTable before = form->CurrentTable();
    SelectTwo(c.rows, c.byHeaders);
    (c.rows ? Action(*form, "insertRowAction") : Action(*form, "insertColumnAction"))->trigger();
    dialogs->ExpectConfirm(c.rows ? QStringLiteral("選択した 2 行を削除しますか？")
                                  : QStringLiteral("選択した 2 列を削除しますか？"),
                           true);
    (c.rows ? Action(*form, "deleteRowAction") : Action(*form, "deleteColumnAction"))->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    dialogs->ExpectSaveFile(second);
    Action(*form, "saveAction")->trigger();
    const QByteArray saved = ReadBytes(first);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(ReadBytes(second), saved);
}

// One line deleted: the line below moves up with its size, and undo and redo put every
// size back where it was.
TEST_P(LinesAtTheSelection, DeleteMovesTheSizeUpAndUndoPutsItBack) {
    const LineCase& c = GetParam();
    const TTable before = form->CurrentTable();
    if (c.byHeaders)
        ClickHeader(c.rows ? 0 : 2, c.rows ? 2 : 0);
    else
        ClickCell(2, 2);
    dialogs->ExpectConfirm(c.rows ? QStringLiteral("選択された行を削除してもよろしいですか?")
                                  : QStringLiteral("選択された列を削除してもよろしいですか?"),
                           true);
    (c.rows ? Action(*form, "deleteRowAction") : Action(*form, "deleteColumnAction"))->trigger();
    const std::vector<int> moved =
        c.rows ? std::vector<int>{20, 20, 41, 20} : std::vector<int>{64, 64, 99, 64};
    const auto sizes = [&] {
        return c.rows ? Grid(*form)->Shape().RowHeights() : Grid(*form)->Shape().ColWidths();
    };
    EXPECT_EQ(sizes(), moved);
    EXPECT_TRUE(form->CurrentTable().CellInfo[c.rows ? 3 : 2][c.rows ? 2 : 3].Bold)
        << "with its cells";
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    Action(*form, "redoAction")->trigger();
    EXPECT_EQ(sizes(), moved);
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_EQ(Grid(*form)->Shape(), before.Grid) << "the grid shows the sizes put back";
}

INSTANTIATE_TEST_SUITE_P(, LinesAtTheSelection,
                         ::testing::Values(LineCase{"RowsByCells", true, false},
                                           LineCase{"RowsByHeaders", true, true},
                                           LineCase{"ColumnsByCells", false, false},
                                           LineCase{"ColumnsByHeaders", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A table keeps one data row and one data column: deleting every one of them is refused
// before the question, and a table of one data line says so as ever.
TEST_F(Lines, EveryDataLineAtOnceIsRefused) {
    const TTable before = form->CurrentTable();
    Action(*form, "selectAllAction")->trigger();
    dialogs->ExpectWarning(QStringLiteral("すべての行の削除は出来ません"));
    Action(*form, "deleteRowAction")->trigger();
    dialogs->ExpectWarning(QStringLiteral("すべての列の削除は出来ません"));
    Action(*form, "deleteColumnAction")->trigger();
    // A whole column spans every row, a whole row every column.
    ClickHeader(2, 0);
    dialogs->ExpectWarning(QStringLiteral("すべての行の削除は出来ません"));
    Action(*form, "deleteRowAction")->trigger();
    ClickHeader(0, 2);
    dialogs->ExpectWarning(QStringLiteral("すべての列の削除は出来ません"));
    Action(*form, "deleteColumnAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    // All but the first data row go at once; then one row is left and the old message holds.
    ClickCell(1, 2);
    ClickCell(1, 4, Qt::ShiftModifier);
    dialogs->ExpectConfirm(QStringLiteral("選択した 3 行を削除しますか？"), true);
    Action(*form, "deleteRowAction")->trigger();
    EXPECT_EQ(Grid(*form)->RowCount(), 2);
    EXPECT_EQ(Text(2, 1), Name(2, 1));
    dialogs->ExpectWarning(QStringLiteral("行を削除出来ません"));
    Action(*form, "deleteRowAction")->trigger();
}

// Inserting past the largest column count is refused with the reason; nothing changes and
// no step is kept.
TEST_F(Lines, AnInsertPastTheLimitIsRefused) {
    TTable wide = FreshTable();
    wide.GrowTo(Limits::kMaxColumns - 2, 5, QStringLiteral("x"));
    wide.MarkSaved();
    form->RestoreTable(std::move(wide));
    ClickCell(2, 1);
    ClickCell(4, 1, Qt::ShiftModifier);
    const TTable before = form->CurrentTable();
    dialogs->ExpectError(QStringLiteral("列を挿入出来ません: 列数の上限は 65536 です."));
    Action(*form, "insertColumnAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled());
    // Two columns still fit.
    ClickCell(3, 1);
    ClickCell(4, 1, Qt::ShiftModifier);
    Action(*form, "insertColumnAction")->trigger();
    EXPECT_EQ(Grid(*form)->ColCount(), Limits::kMaxColumns);
    EXPECT_EQ(form->CurrentTable().CellInfo[3][1], DefaultCell());
}

TEST_F(Lines, InsertingWithEverythingSelectedDoublesTheDataLines) {
    Action(*form, "selectAllAction")->trigger();
    Action(*form, "insertRowAction")->trigger();
    EXPECT_EQ(Grid(*form)->RowCount(), 9);
    EXPECT_EQ(Text(1, 5), Name(1, 1));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 4, 8})) << "still everything";
}

}  // namespace
