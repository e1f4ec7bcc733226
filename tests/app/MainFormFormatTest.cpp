/*
 * Works the format controls as a user would and checks which fields of which cells change. The
 * usual path is to select the six cells (1, 1) to (2, 3), copy the cells, use one control and
 * compare. What a control shows comes from the current cell, while what it writes goes to the
 * whole selection. Colours come from dialogs whose answers must be queued on `dialogs` before the
 * click.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

class Formatting : public MainWindowTest {
  protected:
    // Selects the range (1, 1)–(2, 3): six cells, current (1, 1).
    void SelectSixCells() {
        ClickCell(1, 1);
        ClickCell(2, 3, Qt::ShiftModifier);
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 2, 3}));
    }
    // Every cell inside the selection has `inside`, every other one is untouched.
    void ExpectOnlySelectionChanged(const TCellInfoArray& before,
                                    const std::function<void(TCellInfo&)>& expectedChange) {
        // Starts at 0 to cover the header row and column too. Cells are compared whole, so a
        // command that also touches another field or a cell outside the range is caught. The range
        // is fixed here and must match SelectSixCells.
        for (int c = 0; c < form->CurrentTable().CellInfo.ColCount(); ++c)
            for (int r = 0; r < form->CurrentTable().CellInfo.RowCount(); ++r) {
                TCellInfo expected = before[c][r];
                if (c >= 1 && c <= 2 && r >= 1 && r <= 3) expectedChange(expected);
                EXPECT_EQ(form->CurrentTable().CellInfo[c][r], expected) << c << ',' << r;
            }
    }
};

TEST_F(Formatting, EachCommandWritesItsFieldIntoExactlyTheSelection) {
    SelectSixCells();
    // Copied anew before each command, since the changes add up: the cells stay bold while italic
    // is tested.
    auto before = form->CurrentTable().CellInfo;
    QTest::mouseClick(Button(*form, "boldButton"), Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.Bold = true; });

    before = form->CurrentTable().CellInfo;
    QTest::mouseClick(Button(*form, "italicButton"), Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.Italic = true; });

    before = form->CurrentTable().CellInfo;
    QTest::mouseClick(Button(*form, "underlineButton"), Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.Underline = true; });

    before = form->CurrentTable().CellInfo;
    QTest::mouseClick(Button(*form, "alignCenterButton"), Qt::LeftButton);
    // WFormat holds 1 for centred and, in the next step, 2 for right-aligned.
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.WFormat = 1; });

    before = form->CurrentTable().CellInfo;
    QTest::mouseClick(Button(*form, "alignRightButton"), Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.WFormat = 2; });

    before = form->CurrentTable().CellInfo;
    const int face = FontBox(*form)->findText(QStringLiteral("ＭＳ ゴシック"));
    ASSERT_GE(face, 0);
    FontBox(*form)->setCurrentIndex(face);
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the test has to
    // send it itself.
    emit FontBox(*form)->activated(face);
    ExpectOnlySelectionChanged(before,
                               [](TCellInfo& c) { c.FontName = QStringLiteral("ＭＳ ゴシック"); });

    before = form->CurrentTable().CellInfo;
    dialogs->ExpectColor(QColor(10, 20, 30));
    QTest::mouseClick(TextColorSwatch(*form), Qt::LeftButton);
    // Stored with red in the lowest byte: 10, 20, 30 is 0A, 14, 1E in hexadecimal and becomes
    // 0x1E140A. Yellow, 255, 255, 0, becomes 0x00FFFF in the next step.
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.FontColor = 0x1E140A; });
    EXPECT_EQ(TextColorSwatch(*form)->Color(), QColor(10, 20, 30));

    before = form->CurrentTable().CellInfo;
    dialogs->ExpectColor(QColor(255, 255, 0));
    QTest::mouseClick(BackColorSwatch(*form), Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.BackColor = 0x00FFFF; });
}

// The button follows the current cell (1, 1), which is bold, so the click releases it. That new
// state is written to all six cells instead of flipping each one: (2, 2), not bold before, must
// stay so.
TEST_F(Formatting, BoldOnABoldCurrentCellReleasesTheButtonForTheWholeSelection) {
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[1][1].Bold = true;
        cells[2][2].Bold = false;
    });
    SelectSixCells();
    ASSERT_TRUE(Button(*form, "boldButton")->isChecked());
    QTest::mouseClick(Button(*form, "boldButton"), Qt::LeftButton);
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_FALSE(form->CurrentTable().CellInfo[c][r].Bold);
}

TEST_F(Formatting, AlignmentGroupKeepsOneButtonDownAndReappliesIt) {
    SelectSixCells();
    QTest::mouseClick(Button(*form, "alignCenterButton"), Qt::LeftButton);
    // Makes one cell differ from the button, which stays down. The second click changes no button
    // state, yet must write 1 into that cell again, so the command cannot depend on a toggle.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][3].WFormat = 0; });
    QTest::mouseClick(Button(*form, "alignCenterButton"), Qt::LeftButton);
    EXPECT_TRUE(Button(*form, "alignCenterButton")->isChecked());
    EXPECT_FALSE(Button(*form, "alignLeftButton")->isChecked());
    EXPECT_EQ(form->CurrentTable().CellInfo[2][3].WFormat, 1);
}

struct SizeCase {
    const char16_t* typed;
    const char16_t* whileTyping;  // the box's text before the entry is finished
    int storedWhileTyping;        // the selection's size then (9: untouched)
    const char16_t* finished;     // the text after Enter or after the box lost the focus
    int stored;
};

// Runs each size case twice, the bool choosing Enter (true) or focus loss (false). The class
// shares its name with the helper function that finds the combo box, so calls to the helper need
// the leading ::.
class SizeBox : public Formatting,
                public ::testing::WithParamInterface<std::tuple<SizeCase, bool>> {
  protected:
    void ExpectSelectionSize(int size) {
        for (int c = 1; c <= 2; ++c)
            for (int r = 1; r <= 3; ++r)
                EXPECT_EQ(form->CurrentTable().CellInfo[c][r].FontSize, size) << c << r;
        EXPECT_EQ(form->CurrentTable().CellInfo[3][3].FontSize, 9) << "outside the selection";
    }
};

// Typed key by key; in-range values and text that is not a number apply at once, a number
// outside 5 to 25 is corrected only when the entry is finished, by Enter or by focus loss.
TEST_P(SizeBox, CorrectsOutOfRangeOnlyWhenTheEntryIsFinished) {
    const auto& [c, byEnter] = GetParam();
    SelectSixCells();
    QLineEdit* box = ::SizeBox(*form)->lineEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    ExpectSelectionSize(9);  // an emptied box is not a number
    // Intermediate texts count as well. "14" passes through "1", which is below 5 and not stored.
    // "12 " passes through 12, which is stored at once, until the space makes the text no number
    // and the size goes back to 9.
    QTest::keyClicks(box, QString::fromUtf16(c.typed));
    EXPECT_EQ(::SizeBox(*form)->currentText(), QString::fromUtf16(c.whileTyping));
    ExpectSelectionSize(c.storedWhileTyping);
    if (byEnter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        TitleField(*form)->setFocus();
    EXPECT_EQ(::SizeBox(*form)->currentText(), QString::fromUtf16(c.finished));
    ExpectSelectionSize(c.stored);
}

// Seven cases times two ways to finish make 14 tests. "$10" is hexadecimal for 16, so it is in
// range and its text stays as typed; 30 is cut to 25, while 0 and -2 are raised to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeBox,
    ::testing::Combine(::testing::Values(SizeCase{u"14", u"14", 14, u"14", 14},
                                         SizeCase{u"30", u"30", 9, u"25", 25},
                                         SizeCase{u"0", u"0", 9, u"5", 5},
                                         SizeCase{u"-2", u"-2", 9, u"5", 5},
                                         SizeCase{u"abc", u"abc", 9, u"abc", 9},
                                         SizeCase{u"$10", u"$10", 16, u"$10", 16},
                                         SizeCase{u"12 ", u"12 ", 9, u"12 ", 9}),
                       ::testing::Bool()));

TEST_F(Formatting, PickingTheSizeTheListAlreadyShowsAppliesIt) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[1][1].FontSize = 12; });
    SelectSixCells();  // the box shows 12, the current cell's size; the others are 9
    ASSERT_EQ(::SizeBox(*form)->currentText(), QStringLiteral("12"));
    const int twelve = ::SizeBox(*form)->findText(QStringLiteral("12"));
    ::SizeBox(*form)->showPopup();
    QAbstractItemView* list = ::SizeBox(*form)->view();
    // visualRect gives the row's place in the coordinates of the viewport, which is where the
    // click goes. The row is already the current one, so a handler tied to an index change would
    // not run and the other five cells would keep 9.
    const QRect item = list->visualRect(list->model()->index(twelve, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    Settle();
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(form->CurrentTable().CellInfo[c][r].FontSize, 12) << c << r;
}

TEST_F(Formatting, ASizeLoadedFromACellIsNeitherCorrectedNorWrittenBack) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].FontSize = 40; });
    ClickCell(2, 2);
    ::SizeBox(*form)->lineEdit()->setFocus();
    // Leaving the box finishes an entry, and a typed 40 would become 25 here. Nothing was typed,
    // so the value loaded from the cell has to stay in both the box and the table.
    TitleField(*form)->setFocus();
    EXPECT_EQ(::SizeBox(*form)->currentText(), QStringLiteral("40"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].FontSize, 40);
}

TEST_F(Formatting, CancelledColourDialogChangesNothing) {
    SelectSixCells();
    const QColor panelBefore = TextColorSwatch(*form)->Color();
    const auto before = form->CurrentTable().CellInfo;
    dialogs->ExpectColor(std::nullopt);
    QTest::mouseClick(TextColorSwatch(*form), Qt::LeftButton);
    EXPECT_EQ(form->CurrentTable().CellInfo, before);
    EXPECT_EQ(TextColorSwatch(*form)->Color(), panelBefore);
}

TEST_F(Formatting, ColourDialogOpensOnTheCurrentCellsColourOfItsPanel) {
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[3][3].FontColor = 0x112233;
        cells[3][3].BackColor = 0x445566;
    });
    // (2, 2) has the default colours at first. The first dialog gives it a background, the second
    // shows that the text colour did not change with it, and the third that the background dialog
    // now opens on the new colour.
    ClickCell(2, 2);
    dialogs->ExpectColor(QColor(1, 2, 3));
    QTest::mouseClick(BackColorSwatch(*form), Qt::LeftButton);
    dialogs->ExpectColor(std::nullopt);
    QTest::mouseClick(TextColorSwatch(*form), Qt::LeftButton);
    dialogs->ExpectColor(std::nullopt);
    QTest::mouseClick(BackColorSwatch(*form), Qt::LeftButton);
    ClickCell(3, 3);
    dialogs->ExpectColor(std::nullopt);
    QTest::mouseClick(TextColorSwatch(*form), Qt::LeftButton);
    dialogs->ExpectColor(std::nullopt);
    QTest::mouseClick(BackColorSwatch(*form), Qt::LeftButton);
    ASSERT_EQ(dialogs->colorsOffered.size(), 5u);
    EXPECT_EQ(dialogs->colorsOffered[0], QColor(255, 255, 255)) << "the default background";
    EXPECT_EQ(dialogs->colorsOffered[1], QColor(0, 0, 0)) << "the default text colour";
    EXPECT_EQ(dialogs->colorsOffered[2], QColor(1, 2, 3)) << "the colour just given";
    EXPECT_EQ(dialogs->colorsOffered[3], QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(dialogs->colorsOffered[4], QColor(0x66, 0x55, 0x44));
}

TEST_F(Formatting, CommandsRepaintBeforeReturning) {
    ClickCell(1, 1);
    ClickCell(1, 2, Qt::ShiftModifier);
    Settle();  // no paint left pending: any paint below comes from the command itself
    // Count the paints that happen while the command runs and what they draw of (1, 1); a
    // paint merely scheduled for later would show neither.
    int paints = 0;
    bool drewBold = false;
    const auto drawCell = Grid(*form)->OnDrawCell;
    Grid(*form)->OnDrawCell = [&](QPainter& canvas, int col, int row, const QRect& rect,
                                  TGridDrawState state) {
        // The flag is read from the table at paint time, so it shows whether the table was already
        // changed when the cell was drawn.
        if (col == 1 && row == 1) drewBold = form->CurrentTable().CellInfo[1][1].Bold;
        drawCell(canvas, col, row, rect, state);
    };
    const auto paintDone = Grid(*form)->OnPaintDone;
    Grid(*form)->OnPaintDone = [&] {
        ++paints;
        if (paintDone) paintDone();
    };
    QTest::mouseClick(Button(*form, "boldButton"), Qt::LeftButton);
    // There is no Settle between the click and these checks: it would run a paint that was merely
    // scheduled, and the test could no longer tell the two apart.
    EXPECT_GE(paints, 1);
    EXPECT_TRUE(drewBold);
}

}  // namespace
