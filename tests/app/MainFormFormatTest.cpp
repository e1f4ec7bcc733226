#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "tests/support/MainWindowFixture.h"

namespace {

class Formatting : public MainWindowTest {
  protected:
    // Selects the range (1, 1)–(2, 3): six cells, current (1, 1).
    void SelectSixCells() {
        ClickCell(1, 1);
        ClickCell(2, 3, Qt::ShiftModifier);
        ASSERT_EQ(form->StringGrid1->Selection(), (TGridRect{1, 1, 2, 3}));
    }
    // Every cell inside the selection has `inside`, every other one is untouched.
    void ExpectOnlySelectionChanged(const TCellInfoArray& before,
                                    const std::function<void(TCellInfo&)>& expectedChange) {
        for (int c = 0; c < form->CellInfo.ColCount(); ++c)
            for (int r = 0; r < form->CellInfo.RowCount(); ++r) {
                TCellInfo expected = before[c][r];
                if (c >= 1 && c <= 2 && r >= 1 && r <= 3) expectedChange(expected);
                EXPECT_EQ(form->CellInfo[c][r], expected) << c << ',' << r;
            }
    }
};

TEST_F(Formatting, EachCommandWritesItsFieldIntoExactlyTheSelection) {
    SelectSixCells();
    auto before = form->CellInfo;
    QTest::mouseClick(form->ToolButton2, Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.Bold = true; });

    before = form->CellInfo;
    QTest::mouseClick(form->ToolButton3, Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.Italic = true; });

    before = form->CellInfo;
    QTest::mouseClick(form->ToolButton4, Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.Underline = true; });

    before = form->CellInfo;
    QTest::mouseClick(form->ToolButton7, Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.WFormat = 1; });

    before = form->CellInfo;
    QTest::mouseClick(form->ToolButton8, Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.WFormat = 2; });

    before = form->CellInfo;
    const int face = form->ComboBox1->findText(QStringLiteral("ＭＳ ゴシック"));
    ASSERT_GE(face, 0);
    form->ComboBox1->setCurrentIndex(face);
    emit form->ComboBox1->activated(face);
    ExpectOnlySelectionChanged(before,
                               [](TCellInfo& c) { c.FontName = QStringLiteral("ＭＳ ゴシック"); });

    before = form->CellInfo;
    dialogs->ExpectColor(QColor(10, 20, 30));
    QTest::mouseClick(form->Panel1, Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.FontColor = 0x1E140A; });
    EXPECT_EQ(form->Panel1->Color(), QColor(10, 20, 30));

    before = form->CellInfo;
    dialogs->ExpectColor(QColor(255, 255, 0));
    QTest::mouseClick(form->Panel2, Qt::LeftButton);
    ExpectOnlySelectionChanged(before, [](TCellInfo& c) { c.BackColor = 0x00FFFF; });
}

TEST_F(Formatting, BoldOnABoldCurrentCellReleasesTheButtonForTheWholeSelection) {
    form->CellInfo[1][1].Bold = true;
    form->CellInfo[2][2].Bold = false;
    SelectSixCells();
    ASSERT_TRUE(form->ToolButton2->isChecked());
    QTest::mouseClick(form->ToolButton2, Qt::LeftButton);
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_FALSE(form->CellInfo[c][r].Bold);
}

TEST_F(Formatting, AlignmentGroupKeepsOneButtonDownAndReappliesIt) {
    SelectSixCells();
    QTest::mouseClick(form->ToolButton7, Qt::LeftButton);
    form->CellInfo[2][3].WFormat = 0;
    QTest::mouseClick(form->ToolButton7, Qt::LeftButton);
    EXPECT_TRUE(form->ToolButton7->isChecked());
    EXPECT_FALSE(form->ToolButton6->isChecked());
    EXPECT_EQ(form->CellInfo[2][3].WFormat, 1);
}

struct SizeCase {
    const char16_t* typed;
    const char16_t* shown;
    int stored;
};

class SizeBox : public Formatting, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeBox, ChecksEveryChange) {
    SelectSixCells();
    form->ComboBox2->lineEdit()->selectAll();
    form->ComboBox2->setEditText(QString::fromUtf16(GetParam().typed));
    EXPECT_EQ(form->ComboBox2->currentText(), QString::fromUtf16(GetParam().shown));
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(form->CellInfo[c][r].FontSize, GetParam().stored);
    EXPECT_EQ(form->CellInfo[3][3].FontSize, 9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SizeBox,
                         ::testing::Values(SizeCase{u"30", u"25", 25}, SizeCase{u"0", u"5", 5},
                                           SizeCase{u"-2", u"5", 5}, SizeCase{u"abc", u"abc", 9},
                                           SizeCase{u"", u"", 9}, SizeCase{u"$10", u"$10", 16},
                                           SizeCase{u"20", u"20", 20},
                                           SizeCase{u"12 ", u"12 ", 9}));

TEST_F(Formatting, TwelveTypedKeyByKeyBecomesFiveAtTheFirstDigit) {
    SelectSixCells();
    form->ComboBox2->lineEdit()->clear();
    form->ComboBox2->lineEdit()->setFocus();
    QTest::keyClicks(form->ComboBox2->lineEdit(), QStringLiteral("1"));
    EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("5")) << "the 1 alone is below 5";
    EXPECT_EQ(form->CellInfo[1][1].FontSize, 5);
    QTest::keyClicks(form->ComboBox2->lineEdit(), QStringLiteral("2"));
    EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("25")) << "then 52 is above 25";
    EXPECT_EQ(form->CellInfo[2][3].FontSize, 25);
}

TEST_F(Formatting, CancelledColourDialogChangesNothing) {
    SelectSixCells();
    const QColor panelBefore = form->Panel1->Color();
    const auto before = form->CellInfo;
    dialogs->ExpectColor(std::nullopt);
    QTest::mouseClick(form->Panel1, Qt::LeftButton);
    EXPECT_EQ(form->CellInfo, before);
    EXPECT_EQ(form->Panel1->Color(), panelBefore);
}

TEST_F(Formatting, ColourDialogOpensOnTheColourLastConfirmedThroughEitherPanel) {
    ClickCell(2, 2);
    dialogs->ExpectColor(QColor(1, 2, 3));
    QTest::mouseClick(form->Panel2, Qt::LeftButton);
    dialogs->ExpectColor(std::nullopt);
    QTest::mouseClick(form->Panel1, Qt::LeftButton);
    dialogs->ExpectColor(QColor(4, 5, 6));
    QTest::mouseClick(form->Panel1, Qt::LeftButton);
    ASSERT_EQ(dialogs->colorsOffered.size(), 3u);
    EXPECT_EQ(dialogs->colorsOffered[0], QColor(0, 0, 0)) << "black before the first use";
    EXPECT_EQ(dialogs->colorsOffered[1], QColor(1, 2, 3));
    EXPECT_EQ(dialogs->colorsOffered[2], QColor(1, 2, 3))
        << "a cancel keeps the last confirmed colour";
}

TEST_F(Formatting, CommandsRepaintBeforeReturning) {
    ClickCell(1, 1);
    ClickCell(2, 2, Qt::ShiftModifier);
    ClickCell(3, 3);  // single selection again; the editor over (3, 3)
    form->CellInfo[1][1].Text = QStringLiteral("WWWW");
    ClickCell(1, 1);
    ClickCell(1, 2, Qt::ShiftModifier);
    const QImage before = form->StringGrid1->viewport()->grab().toImage();
    QTest::mouseClick(form->ToolButton2, Qt::LeftButton);
    // The grid was repainted by the command itself: grabbing now shows bold text.
    EXPECT_NE(form->StringGrid1->viewport()->grab().toImage(), before);
}

}  // namespace
