/*
 * Runs edit steps and the undo history over small marked tables and checks, by comparing whole
 * tables, that undo brings back the exact earlier state and redo the exact later one. In the
 * history tests a TEditStep is built on the table, makes its changes through its own methods and
 * is then moved into TEditHistory::Add, whose optional key lets consecutive steps merge. Table
 * equality covers contents, so Modified() is checked separately against the last MarkSaved().
 * Other tests use a step alone, to check its size in bytes and that a refused command leaves table
 * and step untouched.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/EditHistory.h"
#include "model/Limits.h"
#include "platform/Errors.h"

namespace {

// A record in which every field differs from the default cell and from its neighbours.
TCellInfo Marked(int n) {
    TCellInfo c;
    c.Text = QStringLiteral("text %1\r\nline 2").arg(n);
    // Down a column n grows by 1 and along a row by 10, and neither is a multiple of 7, so
    // adjoining cells get different sizes: cell (1,1) has n = 11 and size 14, cell (2,1) has n =
    // 21 and size 10.
    c.FontSize = 10 + n % 7;
    c.FontName = QStringLiteral("face %1").arg(n);
    // MarkedTable passes n up to 54, so the factor reaches 55 and the three bytes reach 55, 110
    // and 165: none carries into the next. The + 1 keeps cell (0,0) from getting colour 0.
    c.FontColor = static_cast<TColor>(0x010203 * (n + 1));
    c.BackColor = static_cast<TColor>(0x102030 + n);
    c.WFormat = n % 3;
    c.Bold = n % 2 == 0;
    c.Italic = n % 3 == 0;
    c.Underline = n % 5 == 0;
    return c;
}

// 6 × 5 cells, every record and every size its own, a title, saved.
TTable MarkedTable() {
    TTable t = FreshTable();
    t.AddColumn();
    // CellInfo is indexed column first. With fewer than ten rows, col * 10 + row gives each cell a
    // number of its own, so a record restored to the wrong cell makes the comparison fail.
    for (int col = 0; col < t.Grid.ColCount(); ++col) {
        t.SetColWidth(col, 30 + col);
        for (int row = 0; row < t.Grid.RowCount(); ++row)
            t.CellInfo[col][row] = Marked(col * 10 + row);
    }
    for (int row = 0; row < t.Grid.RowCount(); ++row) t.SetRowHeight(row, 15 + row);
    t.Title = QStringLiteral("表題");
    // Comes last because the changes above mark the table as modified. The tests rely on starting
    // from a saved state, so that undoing back to it makes Modified() false again.
    t.MarkSaved();
    return t;
}

// A block in which every field of every cell differs from the default cell and from its
// neighbours, so that an undo that missed any field would show.
std::vector<std::vector<TCellInfo>> LookedBlock(int cols, int rows) {
    // The block is indexed row first, block[r][c], the opposite of CellInfo[col][row]. WriteCells
    // takes it in this form.
    std::vector<std::vector<TCellInfo>> block(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            TCellInfo cell;
            // Counts along the rows from 1, so that no cell gets a zero offset: in a block 3 wide,
            // the first cell of the second row has n = 1 * 3 + 0 + 1 = 4, so it is bold, not
            // italic, and has size 14.
            const int n = r * cols + c + 1;
            cell.Text = QStringLiteral("p%1\r\nq").arg(n);
            cell.FontSize = 10 + n;
            cell.FontName = QStringLiteral("Face%1").arg(n);
            cell.FontColor = 0x010203 * n;
            cell.BackColor = 0x0F0E0D - n;
            cell.WFormat = n % 3;
            cell.Bold = n % 2 == 0;
            cell.Italic = n % 2 == 1;
            cell.Underline = true;
            block[static_cast<size_t>(r)].push_back(cell);
        }
    return block;
}

// One kind of edit. `make` receives a step already built on the same table and must change that
// table through the step alone, since a direct write would not be undone.
struct StepCase {
    const char* name;
    std::function<void(TEditStep&, TTable&)> make;
};

const StepCase kSteps[] = {
    {"TypedText",
     [](TEditStep& s, TTable& t) {
         s.WriteField(t, {2, 3, 2, 3}, &TCellInfo::Text, QStringLiteral("typed"));
     }},
    {"ClearedBlock",
     [](TEditStep& s, TTable& t) {
         s.WriteField(t, {1, 1, 4, 3}, &TCellInfo::Text, QString());
     }},
    {"FontName",
     [](TEditStep& s, TTable& t) {
         s.WriteField(t, {1, 2, 5, 4}, &TCellInfo::FontName, QStringLiteral("Other"));
     }},
    {"FontSize",
     [](TEditStep& s, TTable& t) {
         s.WriteField(t, {1, 1, 5, 4}, &TCellInfo::FontSize, 25);
     }},
    {"FontColor",
     [](TEditStep& s, TTable& t) {
         s.WriteField(t, {3, 1, 3, 4}, &TCellInfo::FontColor, 0xFF);
     }},
    {"BackColor",
     [](TEditStep& s, TTable& t) {
         s.WriteField(t, {1, 4, 5, 4}, &TCellInfo::BackColor, 0);
     }},
    {"Alignment",
     [](TEditStep& s, TTable& t) {
         // The old values are mixed: cells 22 and 43 already hold 1, while 23 and 32 hold 2 and 33
         // and 42 hold 0. Undo has to return each cell to its own value.
         s.WriteField(t, {2, 2, 4, 3}, &TCellInfo::WFormat, 1);
     }},
    {"Bold",
     [](TEditStep& s, TTable& t) {
         s.WriteField(t, {1, 1, 5, 4}, &TCellInfo::Bold, true);
     }},
    {"Italic",
     [](TEditStep& s, TTable& t) {
         // Only cells 12 and 21 are italic among the four, so the step changes two cells and must
         // leave the other two as they were after undo as well.
         s.WriteField(t, {1, 1, 2, 2}, &TCellInfo::Italic, false);
     }},
    {"Underline",
     [](TEditStep& s, TTable& t) {
         // Here the four cells, 41, 42, 51 and 52, share one old value, not underlined, in
         // contrast to the mixed old values of the cases above.
         s.WriteField(t, {4, 1, 5, 2}, &TCellInfo::Underline, true);
     }},
    {"PasteInside",
     [](TEditStep& s, TTable& t) {
         s.WriteTexts(
             t, 2, 2,
             {{QStringLiteral("a"), QString()}, {QStringLiteral("b\r\nc"), QStringLiteral("d")}});
     }},
    {"PastePastTheEdge",
     [](TEditStep& s, TTable& t) {
         // The growth has to come first, because a write outside the table is refused. Two columns
         // from column 5 end at column 6 and five rows from row 3 end at row 7, hence 7 columns
         // and 8 rows.
         s.GrowTo(t, 7, 8, QStringLiteral("貼り付け出来ません"));
         s.WriteTexts(t, 5, 3,
                      {{QStringLiteral("x"), QStringLiteral("y")},
                       {QString(), QStringLiteral("z")},
                       {QStringLiteral("1"), QStringLiteral("2")},
                       {QStringLiteral("3"), QString()},
                       {QStringLiteral("4"), QStringLiteral("5")}});
     }},
    {"PasteWithFormatsInside",
     [](TEditStep& s, TTable& t) { s.WriteCells(t, 2, 1, LookedBlock(3, 2)); }},
    {"PasteWithFormatsPastTheEdge",
     [](TEditStep& s, TTable& t) {
         // Four columns from column 4 and three rows from row 3 reach column 7 and row 5, so the
         // table needs 8 columns and 6 rows.
         s.GrowTo(t, 8, 6, QStringLiteral("貼り付け出来ません"));
         s.WriteCells(t, 4, 3, LookedBlock(4, 3));
     }},
    {"AddRow",
     [](TEditStep& s, TTable& t) { s.GrowTo(t, 6, 6, QStringLiteral("行を追加出来ません")); }},
    {"AddColumn",
     [](TEditStep& s, TTable& t) { s.GrowTo(t, 7, 5, QStringLiteral("列を追加出来ません")); }},
    {"DeleteFirstRow", [](TEditStep& s, TTable& t) { s.DeleteRow(t, 1); }},
    {"DeleteMiddleRow", [](TEditStep& s, TTable& t) { s.DeleteRow(t, 2); }},
    {"DeleteLastRow", [](TEditStep& s, TTable& t) { s.DeleteRow(t, 4); }},
    {"DeleteFirstColumn", [](TEditStep& s, TTable& t) { s.DeleteColumn(t, 1); }},
    {"DeleteMiddleColumn", [](TEditStep& s, TTable& t) { s.DeleteColumn(t, 3); }},
    {"DeleteLastColumn", [](TEditStep& s, TTable& t) { s.DeleteColumn(t, 5); }},
    {"TwoRowsDeleted",
     [](TEditStep& s, TTable& t) {
         // Row 3 goes first, so index 1 still means the original row 1. Undo must work backwards:
         // putting row 3 back before row 1 would leave the rows in the order 0, 1, 2, 4, 3.
         s.DeleteRow(t, 3);
         s.DeleteRow(t, 1);
     }},
    {"ThreeRowsDeletedInTheMiddle", [](TEditStep& s, TTable& t) { s.DeleteRows(t, 2, 2); }},
    {"LastRowsDeleted", [](TEditStep& s, TTable& t) { s.DeleteRows(t, 2, 3); }},
    {"ColumnsDeletedAtTheStart", [](TEditStep& s, TTable& t) { s.DeleteColumns(t, 1, 3); }},
    {"RowsInsertedAtTheTop",
     [](TEditStep& s, TTable& t) { s.InsertRows(t, 1, 2, QStringLiteral("行を挿入出来ません")); }},
    {"RowInsertedBeforeTheLast",
     [](TEditStep& s, TTable& t) { s.InsertRows(t, 4, 1, QStringLiteral("行を挿入出来ません")); }},
    {"ColumnsInsertedInTheMiddle",
     [](TEditStep& s, TTable& t) {
         s.InsertColumns(t, 3, 3, QStringLiteral("列を挿入出来ません"));
     }},
    {"InsertedThenDeletedAcross",
     [](TEditStep& s, TTable& t) {
         // Both axes change within one step. Inserting moves old columns 2 and 3 to 4 and 5, and
         // the table becomes 8 by 7, which is why the italic range ends at column 7 and row 6. The
         // deletions then take old rows 1 and 2 with one inserted row, and the two moved columns,
         // leaving 6 by 4. Undo has to replay each index in the shape it was meant for.
         s.InsertColumns(t, 2, 2, QStringLiteral("列を挿入出来ません"));
         s.InsertRows(t, 3, 2, QStringLiteral("行を挿入出来ません"));
         s.WriteField(t, {1, 1, 7, 6}, &TCellInfo::Italic, true);
         s.DeleteRows(t, 1, 3);
         s.DeleteColumns(t, 4, 2);
     }},
    {"ColumnWidth", [](TEditStep& s, TTable& t) { s.SetColWidth(t, 2, 200); }},
    {"RowHeight", [](TEditStep& s, TTable& t) { s.SetRowHeight(t, 0, 3); }},
    {"WidthsOfASpan",
     [](TEditStep& s, TTable& t) {
         // Columns 2 to 5, up to the last one; 0 and 10000 are the two ends of the accepted range.
         s.SetColWidths(t, 2, {200, 0, 10000, 31});
     }},
    {"HeightsOfASpan",
     [](TEditStep& s, TTable& t) {
         // The span starts at the header row, and row 1 already has height 15 + 1 = 16, so only
         // rows 0 and 2 change.
         s.SetRowHeights(t, 0, {3, 16, 40});
     }},
    {"AllWidths", [](TEditStep& s, TTable& t) { s.SetDataColWidths(t, 100); }},
    {"AllHeights", [](TEditStep& s, TTable& t) { s.SetDataRowHeights(t, 10); }},
    {"Title", [](TEditStep& s, TTable& t) { s.SetTitle(t, QStringLiteral("新しい表題")); }},
    {"MixedAfterGrowth",
     [](TEditStep& s, TTable& t) {
         // Rows 5 and 6 exist only after this growth, and the next two edits touch them. Undo must
         // therefore reverse those edits before it removes the rows.
         s.GrowTo(t, 6, 7, QStringLiteral("行を追加出来ません"));
         s.SetRowHeight(t, 6, 44);
         s.WriteField(t, {1, 5, 5, 6}, &TCellInfo::Bold, true);
         s.DeleteColumn(t, 2);
     }},
};

class EditStepKinds : public ::testing::TestWithParam<StepCase> {};

// The copies `before` and `after` are the reference states. Add takes over the step but does not
// run it: the changes were already made by the step's own methods, so `after` can be taken before
// the step is handed over.
TEST_P(EditStepKinds, UndoRestoresExactlyAndRedoMakesTheSameTableAgain) {
    TTable t = MarkedTable();
    const TTable before = t;
    TEditHistory history;
    TEditStep step(QStringLiteral("step"), t);
    GetParam().make(step, t);
    const TTable after = t;
    ASSERT_FALSE(after == before) << "the case changes nothing";
    ASSERT_TRUE(t.Modified());
    history.Add(std::move(step), t);

    // The second round shows that an undo and a redo leave the step fit for use again, with the
    // data for both directions still complete.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(history.CanUndo());
        // Undo returns the step it has just reversed, and that step still reports the table's
        // column and row counts from before the edit. Redo does the same below with the counts
        // after it.
        const TEditStep& undone = history.Undo(t);
        EXPECT_EQ(undone.ColsBefore(), before.Grid.ColCount());
        EXPECT_EQ(undone.RowsBefore(), before.Grid.RowCount());
        EXPECT_TRUE(t == before) << "round " << round;
        EXPECT_EQ(t.Grid.FixedCols(), before.Grid.FixedCols());
        EXPECT_EQ(t.CellInfo.ColCount(), t.Grid.ColCount());
        EXPECT_EQ(t.CellInfo.RowCount(), t.Grid.RowCount());
        EXPECT_FALSE(t.Modified()) << "back at the saved state";
        EXPECT_FALSE(history.CanUndo());

        ASSERT_TRUE(history.CanRedo());
        const TEditStep& redone = history.Redo(t);
        EXPECT_EQ(redone.ColsAfter(), after.Grid.ColCount());
        EXPECT_EQ(redone.RowsAfter(), after.Grid.RowCount());
        EXPECT_TRUE(t == after) << "round " << round;
        EXPECT_TRUE(t.Modified());
        EXPECT_FALSE(history.CanRedo());
    }
}

// GoogleTest needs parameter names that are unique and made of ASCII letters, digits or
// underscores, so a new case in kSteps must have such a name.
INSTANTIATE_TEST_SUITE_P(, EditStepKinds, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// states[i] is the table after i steps. Each step writes into row 1 and then deletes that row, so
// undo must bring the row back before it can restore the old text. Three steps are the limit here:
// five rows shrink to two, and the header and one data row have to stay.
TEST(EditHistory, StepsUndoInReverseOrderAndANewStepDropsWhatWasUndone) {
    TTable t = MarkedTable();
    TEditHistory history;
    std::vector<TTable> states{t};
    for (int i = 0; i < 3; ++i) {
        TEditStep step(QStringLiteral("step %1").arg(i), t);
        step.WriteField(t, {1, 1, 1, 1}, &TCellInfo::Text, QStringLiteral("v%1").arg(i));
        step.DeleteRow(t, 1);
        history.Add(std::move(step), t);
        states.push_back(t);
    }
    EXPECT_EQ(history.NextUndo().Label(), QStringLiteral("step 2"));
    // Two undos lead from states[3] to states[1], which leaves "step 1" next to redo and "step 2"
    // behind it. Redoing only the first of them keeps "step 2" pending, so the new step has
    // something to drop.
    history.Undo(t);
    history.Undo(t);
    EXPECT_TRUE(t == states[1]);
    EXPECT_EQ(history.NextRedo().Label(), QStringLiteral("step 1"));
    history.Redo(t);
    EXPECT_TRUE(t == states[2]);

    TEditStep other(QStringLiteral("other"), t);
    other.SetTitle(t, QStringLiteral("x"));
    history.Add(std::move(other), t);
    EXPECT_FALSE(history.CanRedo()) << "step 2 is gone";
    history.Undo(t);
    EXPECT_TRUE(t == states[2]);
    history.Undo(t);
    history.Undo(t);
    EXPECT_TRUE(t == states[0]);
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, TheRecordOfChangesFollowsUndoAndRedo) {
    TTable t = MarkedTable();
    TEditHistory history;
    // Each call gives the history a separate step because no merge key is passed.
    auto change = [&](const QString& text) {
        TEditStep step(QStringLiteral("input"), t);
        step.WriteField(t, {1, 1, 1, 1}, &TCellInfo::Text, text);
        history.Add(std::move(step), t);
    };
    change(QStringLiteral("a"));
    change(QStringLiteral("b"));
    t.MarkSaved();  // saved with "b"
    EXPECT_FALSE(t.Modified());
    history.Undo(t);
    EXPECT_TRUE(t.Modified()) << "the saved table had b";
    history.Redo(t);
    EXPECT_FALSE(t.Modified()) << "redone back to the saved state";
    history.Undo(t);
    // The contents now equal the saved ones, yet Modified() must be true: it goes by the revision,
    // and a new change takes a new number. Only undo and redo return to an old revision.
    change(QStringLiteral("b"));  // the same contents, made again
    EXPECT_TRUE(t.Modified()) << "a new change is never the saved state";
}

// Add merges a step into the previous one when both carry the same key. The label plays no part:
// both drags are labelled "drag", but their keys differ.
TEST(EditHistory, MergedStepsUndoAsOne) {
    TTable t = MarkedTable();
    const TTable before = t;
    TEditHistory history;
    for (const QString& title :
         {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
        TEditStep step(QStringLiteral("title"), t);
        step.SetTitle(t, title);
        history.Add(std::move(step), t, QStringLiteral("title"));
    }
    for (int width : {70, 80, 90}) {
        TEditStep step(QStringLiteral("drag"), t);
        step.SetColWidth(t, 2, width);
        history.Add(std::move(step), t, QStringLiteral("drag 1"));
    }
    TEditStep secondDrag(QStringLiteral("drag"), t);
    secondDrag.SetColWidth(t, 2, 120);
    history.Add(std::move(secondDrag), t, QStringLiteral("drag 2"));

    // Three steps remain from seven calls to Add: the title, the first drag and the second drag.
    // Column 2 goes from 120 to 90, then straight to its original 30 + 2 = 32, without stopping at
    // 80 or 70.
    history.Undo(t);
    EXPECT_EQ(t.Grid.ColWidth(2), 90) << "another drag is another step";
    history.Undo(t);
    EXPECT_EQ(t.Grid.ColWidth(2), before.Grid.ColWidth(2)) << "one drag is one step";
    EXPECT_EQ(t.Title, QStringLiteral("abc"));
    history.Undo(t);
    EXPECT_TRUE(t == before);
    EXPECT_FALSE(history.CanUndo());

    // After an undo nothing merges into the step below.
    history.Redo(t);
    // The key matches that of the step just redone. Had the two merged, the undo below would go
    // back to the title of MarkedTable instead of "abc".
    TEditStep more(QStringLiteral("title"), t);
    more.SetTitle(t, QStringLiteral("abcd"));
    history.Add(std::move(more), t, QStringLiteral("title"));
    history.Undo(t);
    EXPECT_EQ(t.Title, QStringLiteral("abc"));
}

TEST(EditHistory, EndMergeStartsANewStep) {
    TTable t = MarkedTable();
    TEditHistory history;
    for (const QString& title : {QStringLiteral("a"), QStringLiteral("b")}) {
        TEditStep step(QStringLiteral("title"), t);
        step.SetTitle(t, title);
        history.Add(std::move(step), t, QStringLiteral("title"));
        // Closes the entry, so the next step stands alone in spite of its equal key. Without this
        // call "a" and "b" would be one step, and the undo below would also take away "a".
        history.EndMerge();
    }
    history.Undo(t);
    EXPECT_EQ(t.Title, QStringLiteral("a"));
}

TEST(EditHistory, AStepThatChangesNothingIsNotKeptAndLeavesTheTableUnchanged) {
    TTable t = MarkedTable();
    TEditHistory history;
    TEditStep bold(QStringLiteral("bold"), t);
    // Cell (1,1) has n = 11, which is odd and so not bold; the write is a real change and leaves a
    // step to redo once it is undone.
    bold.WriteField(t, {1, 1, 1, 1}, &TCellInfo::Bold, true);
    history.Add(std::move(bold), t);
    history.Undo(t);
    ASSERT_FALSE(t.Modified());
    // Clearing cells that are already empty, and writing a width the column has.
    t.CellInfo[2][2].Text.clear();
    // The text was cleared directly, outside any step. Marking the table saved here makes the
    // Modified() check below depend on the `clear` step alone.
    t.MarkSaved();
    TEditStep clear(QStringLiteral("clear"), t);
    clear.WriteField(t, {2, 2, 2, 2}, &TCellInfo::Text, QString());
    clear.SetColWidth(t, 3, t.Grid.ColWidth(3));
    history.Add(std::move(clear), t);
    EXPECT_FALSE(t.Modified());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo()) << "the undone step can still be redone";

    // A title typed and erased within one entry was made by hand: it stays a change, and
    // a step that writes nothing new joins it without being dropped.
    for (const QString& title : {QStringLiteral("X"), QString()}) {
        TEditStep step(QStringLiteral("title"), t);
        step.SetTitle(t, title);
        history.Add(std::move(step), t, QStringLiteral("title"));
    }
    EXPECT_TRUE(t.Modified());
    ASSERT_TRUE(history.CanUndo());
    // Both title writes share one entry, so a single undo goes back past both of them to the saved
    // title.
    history.Undo(t);
    EXPECT_FALSE(t.Modified());
}

TEST(EditHistory, KeepsAtMostItsStepCountDroppingTheOldest) {
    TTable t = MarkedTable();
    TEditHistory history;
    const int total = static_cast<int>(TEditHistory::kMaxSteps) + 5;
    for (int i = 0; i < total; ++i) {
        TEditStep step(QStringLiteral("s"), t);
        // The size differs on each pass, so no step is dropped for changing nothing. The steps
        // with i = 0 to 4 fall out as the oldest; the oldest one kept wrote 105 over 104, and 104
        // is where the undos end.
        step.WriteField(t, {1, 1, 1, 1}, &TCellInfo::FontSize, 100 + i);
        history.Add(std::move(step), t);
    }
    int undone = 0;
    while (history.CanUndo()) {
        history.Undo(t);
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(TEditHistory::kMaxSteps));
    EXPECT_EQ(t.CellInfo[1][1].FontSize, 104) << "the state before the oldest step kept";
}

TEST(EditHistory, AStepPastTheByteBudgetStaysAloneAndTheOlderOnesGo) {
    TTable t = FreshTable();
    TEditHistory history;
    TEditStep small(QStringLiteral("small"), t);
    small.SetTitle(t, QStringLiteral("x"));
    history.Add(std::move(small), t);
    // Texts long enough that their bytes pass the budget.
    TEditStep large(QStringLiteral("large"), t);
    // A QChar takes two bytes, so eight cells of kMaxBytes / 16 + 1 characters come to more than
    // kMaxBytes, even when the division rounds down. The total has to count the text of each cell,
    // although the QStrings share one buffer.
    const QString text(static_cast<qsizetype>(TEditHistory::kMaxBytes / 2 / 8 + 1), u'x');
    large.WriteTexts(t, 1, 1, {{text, text, text, text}, {text, text, text, text}});
    history.Add(std::move(large), t);
    EXPECT_GT(history.Bytes(), TEditHistory::kMaxBytes);
    ASSERT_TRUE(history.CanUndo());
    EXPECT_EQ(history.NextUndo().Label(), QStringLiteral("large"));
    // The large step is undone although it exceeds the budget by itself: the newest step is kept
    // whatever its size. The small title step before it was dropped, so nothing is left to undo.
    history.Undo(t);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(t.CellInfo[1][1].Text, QString());
}

// A format written over many cells that all had one value keeps that value once; cells of
// mixed values come back each as it was.
TEST(EditStep, AFormatOverCellsOfOneOldValueKeepsLittle) {
    TTable t = FreshTable();
    t.GrowTo(301, 301, QStringLiteral("x"));
    const TCellRange all{1, 1, 300, 300};
    TEditStep uniform(QStringLiteral("bold"), t);
    uniform.WriteField(t, all, &TCellInfo::Bold, true);
    EXPECT_LT(uniform.Bytes(), 1024u) << "90,000 cells, one old value";
    // Scatters 12 among 9 so that the old sizes are not uniform: cell (2,1) gives 14 + 1 = 15 and
    // gets 12, cell (1,1) gives 7 + 1 = 8 and gets 9. These writes bypass the steps, so `mixed` is
    // copied after them as the state to return to.
    for (int c = 1; c <= 300; ++c)
        for (int r = 1; r <= 300; ++r)
            t.CellInfo[c][r].FontSize = (c * 7 + r * r) % 5 == 0 ? 12 : 9;
    const TTable mixed = t;
    TEditStep step(QStringLiteral("size"), t);
    step.WriteField(t, all, &TCellInfo::FontSize, 20);
    EXPECT_TRUE(step.Effective());
    step.Undo(t);
    EXPECT_TRUE(t == mixed);
    step.Redo(t);
    EXPECT_EQ(t.CellInfo[300][300].FontSize, 20);
}

TEST(EditStep, ARefusedGrowthChangesNothingAndRecordsNothing) {
    TTable t = MarkedTable();
    const TTable before = t;
    TEditStep step(QStringLiteral("paste"), t);
    // Caught by hand rather than with EXPECT_THROW because the message matters too: it must open
    // with the text the caller passed in.
    try {
        step.GrowTo(t, Limits::kMaxColumns + 1, 5, QStringLiteral("貼り付け出来ません"));
        FAIL() << "no refusal";
    } catch (const TabulonError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("貼り付け出来ません")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(t == before);
    EXPECT_FALSE(t.Modified());
    EXPECT_TRUE(step.Empty());
}

// The sizes of a span of lines set as one change, beside the same sizes set line by line.
struct SpanCase {
    // `sizes` applies to consecutive lines starting at `first`, which is a column when `columns`
    // is true and a row otherwise.
    const char* name;
    bool columns;
    int first;
    std::vector<int> sizes;
};

class SizesOfASpan : public ::testing::TestWithParam<SpanCase> {};

// The same sizes are set on two copies of one table, by a single span call and by one call per
// line, and each result goes into its own history. The line-by-line result serves as the reference
// for sizes, contents, Modified() and whether the step is kept.
TEST_P(SizesOfASpan, AreTheSizesSetOneByOneAndUndoAsOne) {
    const SpanCase& c = GetParam();
    TTable spanned = MarkedTable();
    const TTable before = spanned;
    TTable byLine = spanned;
    TEditHistory history;
    TEditStep span(QStringLiteral("fit"), spanned);
    if (c.columns)
        span.SetColWidths(spanned, c.first, c.sizes);
    else
        span.SetRowHeights(spanned, c.first, c.sizes);
    TEditStep lines(QStringLiteral("fit"), byLine);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        const int line = c.first + static_cast<int>(i);
        if (c.columns)
            lines.SetColWidth(byLine, line, c.sizes[i]);
        else
            lines.SetRowHeight(byLine, line, c.sizes[i]);
    }
    EXPECT_EQ(spanned.Grid.ColWidths(), byLine.Grid.ColWidths());
    EXPECT_EQ(spanned.Grid.RowHeights(), byLine.Grid.RowHeights());
    EXPECT_TRUE(spanned == byLine);
    EXPECT_EQ(span.Effective(), lines.Effective());
    TEditHistory lineHistory;
    history.Add(std::move(span), spanned);
    lineHistory.Add(std::move(lines), byLine);
    EXPECT_EQ(spanned.Modified(), byLine.Modified());
    EXPECT_EQ(history.CanUndo(), lineHistory.CanUndo());
    EXPECT_EQ(history.CanUndo(), !(spanned == before)) << "kept exactly when it changed a size";
    // The ColumnsAsTheyWere case ends here: its widths 31, 32 and 33 are those the columns have,
    // so there is no step to undo.
    if (!history.CanUndo()) return;
    history.Undo(spanned);
    EXPECT_TRUE(spanned == before);
    EXPECT_FALSE(spanned.Modified());
    history.Redo(spanned);
    EXPECT_TRUE(spanned == byLine);
}

// MarkedTable's columns are 30 + col wide and its rows 15 + row high.
const SpanCase kSpans[] = {
    {"EveryColumn", true, 0, {1, 2, 3, 4, 5, 6}},           {"LastColumns", true, 4, {34, 99}},
    {"RowsPartlyAsTheyWere", false, 1, {16, 0, 17, 10000}}, {"OneRow", false, 4, {7}},
    {"ColumnsAsTheyWere", true, 1, {31, 32, 33}},
};

INSTANTIATE_TEST_SUITE_P(, SizesOfASpan, ::testing::ValuesIn(kSpans),
                         [](const auto& info) { return std::string(info.param.name); });

// In the last two entries a valid size comes before the bad one. The whole list must therefore be
// checked first, or the leading lines would already be 20 when the refusal comes. Starting at 4,
// three sizes reach index 6, while the last column is 5 and the last row 4.
TEST(EditStep, SizesOfASpanOutsideTheTableOrTheLimitsAreRefusedBeforeAnyChange) {
    const std::pair<int, std::vector<int>> refused[] = {
        {-1, {20}},            // before the first line
        {4, {20, 20, 20}},     // past the last row and the last column
        {1, {20, -1, 20}},     // a size below 0
        {0, {20, 20, 10001}},  // a size past 10,000
    };
    for (const auto& [first, sizes] : refused) {
        for (const bool columns : {true, false}) {
            TTable t = MarkedTable();
            const TTable before = t;
            TEditStep step(QStringLiteral("fit"), t);
            if (columns)
                EXPECT_THROW(step.SetColWidths(t, first, sizes), TabulonError) << first;
            else
                EXPECT_THROW(step.SetRowHeights(t, first, sizes), TabulonError) << first;
            EXPECT_TRUE(t == before);
            EXPECT_FALSE(t.Modified());
            EXPECT_TRUE(step.Empty());
        }
    }
}

TEST(EditStep, WritesOutsideTheTableAreRefusedBeforeAnyChange) {
    TTable t = MarkedTable();
    const TTable before = t;
    TEditStep step(QStringLiteral("x"), t);
    // Each write starts inside the table and passes its edge by one line: this range and the texts
    // below reach column 6, and the 2 by 2 block at (4,4) reaches row 5. The same step serves all
    // three, so it must still be empty after the last.
    EXPECT_THROW(step.WriteField(t, {1, 1, 6, 1}, &TCellInfo::Bold, true), TabulonError);
    EXPECT_THROW(step.WriteTexts(t, 5, 4, {{QStringLiteral("a"), QStringLiteral("b")}}),
                 TabulonError);
    EXPECT_THROW(step.WriteCells(t, 4, 4, LookedBlock(2, 2)), TabulonError);
    EXPECT_TRUE(t == before);
    EXPECT_TRUE(step.Empty());
}

}  // namespace
