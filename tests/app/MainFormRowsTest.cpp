/*
 * Drives the main window's commands that delete, append and resize rows and columns, and checks
 * the result in both the grid and the document. The table starts with five rows and five columns,
 * of which row 0 and column 0 are headers, so four of each hold data. Cells are indexed by column
 * first, then row. Each dialog is queued on dialogs before the action that opens it, because the
 * action runs to its end inside trigger(). The size tests work the input dialog itself, through
 * its field and button.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/IntInputDlg.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

using RowsAndColumns = MainWindowTest;

// The count goes 5, 4, 3, 2. With the header row and one data row left, the fourth attempt brings
// a warning in place of the question. Columns follow the same rule.
TEST_F(RowsAndColumns, FiveRowsAllowThreeDeletionsThenWarn) {
    for (int i = 0; i < 3; ++i) {
        dialogs->ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
        Action(*form, "deleteRowAction")->trigger();
    }
    EXPECT_EQ(Grid(*form)->RowCount(), 2);
    // The grid and the document keep their own counts, and a deletion has to bring both down.
    EXPECT_EQ(form->CurrentTable().CellInfo.RowCount(), 2);
    dialogs->ExpectWarning(QStringLiteral("行を削除出来ません"));
    Action(*form, "deleteRowAction")->trigger();
    for (int i = 0; i < 3; ++i) {
        dialogs->ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"), true);
        Action(*form, "deleteColumnAction")->trigger();
    }
    dialogs->ExpectWarning(QStringLiteral("列を削除出来ません"));
    Action(*form, "deleteColumnAction")->trigger();
    EXPECT_EQ(form->CurrentTable().CellInfo.ColCount(), 2);
}

TEST_F(RowsAndColumns, CountIsCheckedBeforeTheSelection) {
    ClickCell(1, 1);
    for (int i = 0; i < 3; ++i) {
        dialogs->ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
        Action(*form, "deleteRowAction")->trigger();
    }
    // Two rows: the count message whatever is selected, no question.
    ClickCell(2, 1);
    // Two cells side by side in the only data row left.
    ClickCell(3, 1, Qt::ShiftModifier);
    dialogs->ExpectWarning(QStringLiteral("行を削除出来ません"));
    Action(*form, "deleteRowAction")->trigger();
}

// Several cells within one line ask the question for one line; several lines are asked
// about by their number (MainFormLinesTest).
TEST_F(RowsAndColumns, CellsWithinOneLineDeleteThatLineAfterTheQuestionForOne) {
    // Rows 1 and 2 of column 1: one column but two rows, so the same selection brings the singular
    // question for columns and the counted one for rows. Both are answered No, which leaves the
    // table whole for the last case.
    ClickCell(1, 1);
    ClickCell(1, 2, Qt::ShiftModifier);
    dialogs->ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"), false);
    Action(*form, "deleteColumnAction")->trigger();
    dialogs->ExpectConfirm(QStringLiteral("選択した 2 行を削除しますか？"), false);
    Action(*form, "deleteRowAction")->trigger();
    // Three cells side by side in one row: that row goes after the question.
    ClickCell(1, 1);
    // Columns 1 to 3 of row 1. Only the rows spanned matter here, so a single row goes and 5
    // become 4.
    ClickCell(3, 1, Qt::ShiftModifier);
    dialogs->ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
    Action(*form, "deleteRowAction")->trigger();
    EXPECT_EQ(Grid(*form)->RowCount(), 4);
}

TEST_F(RowsAndColumns, AnsweringNoChangesNothing) {
    // A text and a height that differ from the defaults, so that a line removed and replaced by a
    // new one would be noticed.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].Text = QStringLiteral("x"); });
    Grid(*form)->OnSizeRow(2, 33);
    ClickCell(2, 2);
    const TTable before = form->CurrentTable();
    dialogs->ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), false);
    Action(*form, "deleteRowAction")->trigger();
    dialogs->ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"), false);
    Action(*form, "deleteColumnAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
}

TEST_F(RowsAndColumns, DeletingTheMiddleRowMovesTextsFormatsAndSizes) {
    // Three data rows 64, 100 and 30 high; the third row's cells are marked.
    dialogs->ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
    // Leaves four rows: the header and data rows 1 to 3.
    Action(*form, "deleteRowAction")->trigger();
    ASSERT_EQ(Grid(*form)->RowCount(), 4);
    const int heights[] = {64, 100, 30};
    // heights starts at 0 but data rows at 1, hence r - 1.
    for (int r = 1; r <= 3; ++r) Grid(*form)->OnSizeRow(r, heights[r - 1]);
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int c = 1; c < 5; ++c) {
            cells[c][3].Text = QStringLiteral("third %1").arg(c);
            cells[c][3].Italic = true;
            cells[c][2].Text = QStringLiteral("second");
        }
        // Column 0 of the same row gets a text too, to show below that it does not move up with
        // the data cells.
        cells[0][3].Text = QStringLiteral("header stays");
    });
    ClickCell(2, 2);
    dialogs->ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
    Action(*form, "deleteRowAction")->trigger();
    EXPECT_EQ(Grid(*form)->RowCount(), 3);
    // The header keeps 20 and row 1 its 64. The 100 goes with the deleted row, and the 30 moves up
    // from row 3 to row 2.
    EXPECT_EQ(Grid(*form)->Shape().RowHeights(), (std::vector<int>{20, 64, 30}));
    for (int c = 1; c < 5; ++c) {
        EXPECT_EQ(form->CurrentTable().CellInfo[c][2].Text, QStringLiteral("third %1").arg(c));
        EXPECT_TRUE(form->CurrentTable().CellInfo[c][2].Italic);
    }
    EXPECT_TRUE(form->CurrentTable().CellInfo[0][2].Text.isEmpty())
        << "the header column is not moved";
    // The current cell keeps its place and now stands on what was row 3.
    EXPECT_EQ(Grid(*form)->Row(), 2);
}

TEST_F(RowsAndColumns, DeletingTheMiddleColumnMovesTextsFormatsAndSizes) {
    dialogs->ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"), true);
    // Leaves the header column and data columns 1 to 3. All five rows remain, which is why the
    // loops over r run to 4.
    Action(*form, "deleteColumnAction")->trigger();
    const int widths[] = {64, 100, 30};
    for (int c = 1; c <= 3; ++c) Grid(*form)->OnSizeColumn(c, widths[c - 1]);
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int r = 1; r < 5; ++r) {
            cells[3][r].Text = QStringLiteral("third %1").arg(r);
            // A colour serves as the mark here, where the test for rows uses italics.
            cells[3][r].BackColor = 0x123456;
        }
    });
    ClickCell(2, 1);
    dialogs->ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"), true);
    Action(*form, "deleteColumnAction")->trigger();
    // The header keeps 64 and column 1 its 64, the 100 goes with column 2, and the 30 moves from
    // column 3 to column 2.
    EXPECT_EQ(Grid(*form)->Shape().ColWidths(), (std::vector<int>{64, 64, 30}));
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(form->CurrentTable().CellInfo[2][r].Text, QStringLiteral("third %1").arg(r));
        EXPECT_EQ(form->CurrentTable().CellInfo[2][r].BackColor, 0x123456);
    }
}

TEST_F(RowsAndColumns, DeletingTheLastRowMovesTheCurrentCellAndReloadsTheToolBar) {
    // Only the cell above the one to be deleted is bold, so the button has to change when the
    // current cell moves.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[1][3].Bold = true; });
    ClickCell(1, 4);
    ASSERT_FALSE(Button(*form, "boldButton")->isChecked());
    dialogs->ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
    Action(*form, "deleteRowAction")->trigger();
    // Row 4 no longer exists, so the current cell falls back to row 3, the new last row.
    EXPECT_EQ(Grid(*form)->Row(), 3);
    // No click took place since the deletion; the button has to be reloaded by the deletion
    // itself.
    EXPECT_TRUE(Button(*form, "boldButton")->isChecked());
}

TEST_F(RowsAndColumns, AppendedRowsAndColumnsGetDefaultCellsAndSizes) {
    // Everything is made bold, headers included, and the last row is made 50 high, so that
    // anything copied from a neighbour into the new lines would show.
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 5; ++r) cells[c][r].Bold = true;
    });
    Grid(*form)->OnSizeRow(4, 50);
    Action(*form, "addRowAction")->trigger();
    Action(*form, "addColumnAction")->trigger();
    EXPECT_EQ(Grid(*form)->RowHeight(5), 20);
    EXPECT_EQ(Grid(*form)->ColWidth(5), 64);
    // Both loops start at 0, so the header cells of the new lines are checked too, and both reach
    // the corner cell (5, 5).
    for (int c = 0; c < 6; ++c) EXPECT_EQ(form->CurrentTable().CellInfo[c][5], DefaultCell()) << c;
    for (int r = 0; r < 6; ++r) EXPECT_EQ(form->CurrentTable().CellInfo[5][r], DefaultCell()) << r;
    EXPECT_TRUE(form->CurrentTable().CellInfo[4][4].Bold);
    // Appending does not move the selection to the new lines.
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 1, 1}));
}

// Only cell (1, 1) is selected, yet a preset applies to every data column or row.
TEST_F(RowsAndColumns, PresetsSetDataSizesAndLeaveTheHeaders) {
    ColumnWidthPresets(*form)[1]->trigger();  // "30"
    RowHeightPresets(*form)[4]->trigger();    // "100"
    EXPECT_EQ(Grid(*form)->Shape().ColWidths(), (std::vector<int>{64, 30, 30, 30, 30}));
    EXPECT_EQ(Grid(*form)->Shape().RowHeights(), (std::vector<int>{20, 100, 100, 100, 100}));
}

struct TypedSize {
    const char* typed;
    int expected;
};

// Runs once per value, and each run tries both the width and the height command.
class TypedSizes : public MainWindowTest, public ::testing::WithParamInterface<TypedSize> {};

TEST_P(TypedSizes, AreClampedWhenTheFieldLosesTheFocus) {
    // Stands for the user at the open dialog and returns the dialog's result. The cast holds
    // because both size commands open a TIntInputForm.
    auto typeAndConfirm = [this](QDialog& dialog) {
        auto& input = static_cast<TIntInputForm&>(dialog);
        input.show();
        // A field has the keyboard focus only in the active window, and it is the loss of that
        // focus which is tested.
        QApplication::setActiveWindow(&input);
        auto* valueBox = DialogPart<TSpinEdit>(input, "valueBox");
        auto* okButton = DialogPart<QPushButton>(input, "okButton");
        valueBox->setFocus();
        // What is typed then replaces the value in the field; otherwise the digits would be added
        // to it.
        valueBox->Editor()->selectAll();
        QTest::keyClicks(valueBox->Editor(), QString::fromLatin1(GetParam().typed));
        EXPECT_TRUE(valueBox->hasFocus());
        // A click on the button takes the focus from the field, then closes the dialog.
        okButton->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(okButton, Qt::LeftButton);
        input.hide();
        return input.result();
    };
    dialogs->ExpectExec(typeAndConfirm);
    Action(*form, "columnWidthAction")->trigger();
    // Queued only after the first command is done. Its field may already show the value typed
    // before, which selectAll() clears away.
    dialogs->ExpectExec(typeAndConfirm);
    Action(*form, "rowHeightAction")->trigger();
    for (int c = 1; c < 5; ++c) EXPECT_EQ(Grid(*form)->ColWidth(c), GetParam().expected);
    for (int r = 1; r < 5; ++r) EXPECT_EQ(Grid(*form)->RowHeight(r), GetParam().expected);
    EXPECT_EQ(Grid(*form)->ColWidth(0), 64);
    EXPECT_EQ(Grid(*form)->RowHeight(0), 20);
}

// Sizes are held between 1 and 1000. For "-3" the result is 1 and not 3, so the minus sign is
// taken as typed and not dropped.
INSTANTIATE_TEST_SUITE_P(Values, TypedSizes,
                         ::testing::Values(TypedSize{"0", 1}, TypedSize{"5000", 1000},
                                           TypedSize{"77", 77}, TypedSize{"-3", 1}));

TEST_F(RowsAndColumns, CancelledInputChangesNothingAndTheValueIsKept) {
    // Sets the value in the field and accepts, without showing the dialog.
    dialogs->ExpectExec([](QDialog& dialog) {
        auto& input = static_cast<TIntInputForm&>(dialog);
        DialogPart<TSpinEdit>(input, "valueBox")->SetValue(42);
        return static_cast<int>(QDialog::Accepted);
    });
    Action(*form, "columnWidthAction")->trigger();
    // Taken after the width command, so it already holds the new widths; only the cancelled height
    // command is under test.
    const TTable before = form->CurrentTable();
    // Starts at a value other than 42, so the check below fails if the second dialog never opens.
    int offered = 0;
    dialogs->ExpectExec([&offered](QDialog& dialog) {
        offered = static_cast<TIntInputForm&>(dialog).Value();
        return static_cast<int>(QDialog::Rejected);
    });
    Action(*form, "rowHeightAction")->trigger();
    EXPECT_EQ(offered, 42) << "the same value is offered to the height command";
    EXPECT_EQ(form->CurrentTable(), before);
}

}  // namespace
