#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

#include "app/MainForm.h"
#include "files/WorkFileWriter.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/RichTable.h"
#include "tests/support/TestFiles.h"

namespace {

using MainForm = MainWindowTest;

TEST_F(MainForm, StartState) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("無題[*] - Tabulon Ver0.7"));
    EXPECT_EQ(form->windowHandle()->title(), QStringLiteral("無題 - Tabulon Ver0.7"));
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(Grid(*form)->ColCount(), 5);
    EXPECT_EQ(Grid(*form)->RowCount(), 5);
    EXPECT_EQ(Grid(*form)->Col(), 1);
    EXPECT_EQ(Grid(*form)->Row(), 1);
    EXPECT_TRUE(TitleField(*form)->text().isEmpty());
    // The tool bar shows cell (1, 1) from the start.
    EXPECT_EQ(FontBox(*form)->currentText(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(SizeBox(*form)->currentText(), QStringLiteral("9"));
    EXPECT_EQ(TextColorSwatch(*form)->Color(), QColor(0, 0, 0));
    EXPECT_EQ(BackColorSwatch(*form)->Color(), QColor(255, 255, 255));
    EXPECT_TRUE(Grid(*form)->hasFocus());
    EXPECT_FALSE(form->Editing()) << "cell (1, 1) is current, not edited";
    EXPECT_FALSE(CellEditor(*form)->isVisible());
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) EXPECT_EQ(form->CurrentTable().CellInfo[c][r], DefaultCell());
    for (QToolButton* b : {Button(*form, "boldButton"), Button(*form, "italicButton"),
                           Button(*form, "underlineButton"), Button(*form, "alignCenterButton"),
                           Button(*form, "alignRightButton")})
        EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(Button(*form, "alignLeftButton")->isChecked()) << "the new cells' alignment";
    EXPECT_GE(FontBox(*form)->findText(QStringLiteral("Default"), Qt::MatchExactly), 0);
    EXPECT_GE(FontBox(*form)->findText(QStringLiteral("ＭＳ Ｐゴシック"), Qt::MatchExactly), 0);
}

}  // namespace

namespace {

using MainForm = MainWindowTest;

// A changed table is asked about once: キャンセル keeps it; はい saves it and makes the new
// table without asking again. An unchanged one is asked whether to make a new one, and No
// keeps it.
TEST_F(MainForm, NewTableAnsweredCancelOrNoChangesNothing) {
    Action(*form, "addRowAction")->trigger();
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].Text = QStringLiteral("keep"); });
    Grid(*form)->OnSizeColumn(2, 99);
    const TTable before = form->CurrentTable();
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::Cancel);
    Action(*form, "newTableAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_TRUE(dialogs->AllAnswered());
}

TEST_F(MainForm, NewTableOnAnUnchangedTableAsksItsOwnQuestion) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tbn"));
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].Text = QStringLiteral("keep"); });
    dialogs->ExpectSaveFile(path);
    Action(*form, "saveAction")->trigger();
    const TTable before = form->CurrentTable();
    dialogs->ExpectConfirm(QStringLiteral("新規表を作成しますか？"), false);
    Action(*form, "newTableAction")->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_TRUE(dialogs->AllAnswered());
}

TEST_F(MainForm, NewTableAnsweredYesSavesAndMakesTheTableNewAfterOneQuestion) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tbn"));
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].Text = QStringLiteral("saved"); });
    const TTable changed = form->CurrentTable();
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::Yes);
    dialogs->ExpectSaveFile(path);
    Action(*form, "newTableAction")->trigger();
    EXPECT_TRUE(dialogs->AllAnswered()) << "no second question";
    EXPECT_EQ(ReadBytes(path), WorkFileBytes(changed));
    EXPECT_EQ(form->CurrentTable(), FreshTable());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("無題[*] - Tabulon Ver0.7"));
}

TEST_F(MainForm, NewTableAnsweredYesResetsShapeSizesCellsAndTheTitle) {
    TitleField(*form)->setText(QStringLiteral("タイトル"));
    for (int i = 0; i < 5; ++i) Action(*form, "addColumnAction")->trigger();
    for (int i = 0; i < 3; ++i) Action(*form, "addRowAction")->trigger();
    Grid(*form)->OnSizeColumn(0, 10);
    Grid(*form)->OnSizeColumn(7, 300);
    Grid(*form)->OnSizeRow(6, 44);
    Grid(*form)->MoveTo(8, 6);
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[8][6].Bold = true;
        cells[1][1].Text = QStringLiteral("gone");
    });
    ASSERT_EQ(Grid(*form)->ColCount(), 10);
    ASSERT_EQ(Grid(*form)->RowCount(), 8);
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Grid(*form)->ColCount(), 5);
    EXPECT_EQ(Grid(*form)->RowCount(), 5);
    EXPECT_EQ(Grid(*form)->Shape().ColWidths(), std::vector<int>(5, 64));
    EXPECT_EQ(Grid(*form)->Shape().RowHeights(), std::vector<int>(5, 20));
    EXPECT_EQ(form->CurrentTable().CellInfo.ColCount(), 5);
    EXPECT_EQ(form->CurrentTable().CellInfo.RowCount(), 5);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) EXPECT_EQ(form->CurrentTable().CellInfo[c][r], DefaultCell());
    EXPECT_TRUE(TitleField(*form)->text().isEmpty());
    EXPECT_EQ(form->CurrentTable(), FreshTable()) << "the title included";
    EXPECT_FALSE(form->CurrentTable().Modified());
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled()) << "the old title is not a step to undo";
    EXPECT_EQ(Grid(*form)->Col(), 4);
    EXPECT_EQ(Grid(*form)->Row(), 4);
    // The title typed next is the new table's first step, and undoing it leaves it empty.
    QTest::keyClicks(TitleField(*form), QStringLiteral("New"));
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("New"));
    ASSERT_TRUE(Action(*form, "undoAction")->isEnabled());
    Action(*form, "undoAction")->trigger();
    EXPECT_TRUE(TitleField(*form)->text().isEmpty());
    EXPECT_EQ(form->CurrentTable(), FreshTable());
    EXPECT_FALSE(form->CurrentTable().Modified());
}

TEST_F(MainForm, ShortcutsRunOpenAndSave) {
    dialogs->ExpectOpenFile(std::nullopt);
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    // A table without a file asks for a name on Ctrl+S and on Ctrl+Shift+S.
    dialogs->ExpectSaveFile(std::nullopt);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    dialogs->ExpectSaveFile(std::nullopt);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(Action(*form, "saveInPlaceAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Action(*form, "saveAction")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

TEST_F(MainForm, EditorStoresItsTextWhenTheUserClicksAnotherCell) {
    ClickCell(2, 3);
    TypeIntoEditor(QStringLiteral("abc"));
    // Return breaks the line inside the cell, which is stored as "\r\n" when the click on (3, 3)
    // ends the editing.
    QTest::keyClick(CellEditor(*form), Qt::Key_Return);
    // This character has no key code of its own, so an event with key 0 carries it as text.
    QKeyEvent kanji(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("表"));
    QApplication::sendEvent(CellEditor(*form), &kanji);
    ClickCell(3, 3);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][3].Text, QStringLiteral("abc\r\n表"));
    EXPECT_EQ(Grid(*form)->Col(), 3);
    EXPECT_FALSE(form->Editing()) << "the click selects the other cell; it does not edit it";
    EXPECT_FALSE(CellEditor(*form)->isVisible());
    EXPECT_TRUE(Grid(*form)->hasFocus());
    // The first cell is drawn with its new text: ink in its rectangle.
    const QImage img = GridImage();
    const QRect r = Grid(*form)->CellRect(2, 3);
    bool ink = false;
    // Stays two pixels inside the left and top edges and off the last row and column, so that
    // lines along the cell's border do not count as ink.
    for (int y = r.top() + 2; y < r.bottom(); ++y)
        for (int x = r.left() + 2; x < r.right(); ++x) ink |= qGray(img.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
}

TEST_F(MainForm, TypedTextNeverLandsInACellOfAReplacedTable) {
    ClickCell(1, 1);
    TypeIntoEditor(QStringLiteral("typed"));
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    Action(*form, "newTableAction")->trigger();
    Settle();
    ClickCell(2, 2);
    TypeIntoEditor(QString());
    ClickCell(3, 3);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_TRUE(form->CurrentTable().CellInfo[c][r].Text.isEmpty()) << c << ',' << r;
}

TEST_F(MainForm, TypedTextIsSavedWithoutLeavingTheEditor) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("unsaved"));
    dialogs->ExpectSaveFile(std::nullopt);  // cancelled: nothing written, but the text is stored
    // The command itself has to store the editor's text first, as triggering an action moves no
    // focus.
    Action(*form, "saveAction")->trigger();
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("unsaved"));
}

TEST_F(MainForm, SelectingACellLoadsTheToolBarWithoutWritingAnyCell) {
    EditCells(*form, [](TCellInfoArray& cells) {
        TCellInfo& cell = cells[3][2];
        cell.Bold = true;
        cell.Underline = true;
        cell.FontSize = 40;
        cell.FontName = QStringLiteral("ＭＳ ゴシック");
        cell.FontColor = 0x0000FF;
        cell.BackColor = 0x00FF00;
        cell.WFormat = 2;
    });
    EditCells(*form, [&](TCellInfoArray& cells) { cells[4][4].WFormat = 7; });
    ClickCell(1, 1);
    ClickCell(2, 2, Qt::ShiftModifier);  // a range of four cells, current (1, 1)
    const TCellInfoArray before = form->CurrentTable().CellInfo;
    ClickCell(3, 2);
    EXPECT_EQ(form->CurrentTable().CellInfo, before);
    EXPECT_TRUE(Button(*form, "boldButton")->isChecked());
    EXPECT_FALSE(Button(*form, "italicButton")->isChecked());
    EXPECT_TRUE(Button(*form, "underlineButton")->isChecked());
    EXPECT_TRUE(Button(*form, "alignRightButton")->isChecked());
    EXPECT_EQ(SizeBox(*form)->currentText(), QStringLiteral("40"));
    EXPECT_EQ(FontBox(*form)->currentText(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(TextColorSwatch(*form)->Color(), QColor(255, 0, 0));
    EXPECT_EQ(BackColorSwatch(*form)->Color(), QColor(0, 255, 0));
    EXPECT_FALSE(form->Selecting());
    // An unknown alignment leaves the buttons; an unknown face is shown by its name, with
    // the family that draws it.
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[4][4].FontName = QStringLiteral("No Such Face");
    });
    ClickCell(4, 4);
    EXPECT_TRUE(Button(*form, "alignRightButton")->isChecked());
    EXPECT_EQ(FontBox(*form)->currentText(), QStringLiteral("No Such Face"));
    EXPECT_TRUE(FontBox(*form)->toolTip().startsWith(QStringLiteral("フォント (代替フォント ")))
        << FontBox(*form)->toolTip().toStdString();
    EXPECT_EQ(form->CurrentTable().CellInfo, [&] {
        TCellInfoArray a = before;
        a[4][4].FontName = QStringLiteral("No Such Face");
        return a;
    }());
}

TEST_F(MainForm, MultipleSelectionHidesTheEditorAndShowsTheSelectionColour) {
    // Red, so that the selection colour has something to cover and the cell's own colour can be
    // told apart afterwards.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].BackColor = 0x0000FF; });
    ClickCell(1, 1);
    ClickCell(2, 2, Qt::ShiftModifier);
    EXPECT_FALSE(CellEditor(*form)->isVisible());
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 2, 2}));
    EXPECT_EQ(Grid(*form)->Col(), 1) << "a Shift-click moves only the far corner";
    const QImage img = GridImage();
    // (2, 2) is selected but not current, and it holds no text, so its centre shows nothing but
    // the background.
    const QRect r = Grid(*form)->CellRect(2, 2);
    EXPECT_EQ(img.pixel(r.center()) | 0xFF000000u, qRgb(207, 225, 245));
    ClickCell(3, 3);
    const QImage after = GridImage();
    EXPECT_EQ(after.pixel(r.center()) | 0xFF000000u, qRgb(255, 0, 0))
        << "red again once the selection moves";
}

TEST_F(MainForm, HeaderCellsShowTheirNumbersAndTheCornerStaysBlank) {
    const QImage img = GridImage();
    // Counts dark pixels over the whole rectangle, edges included. A count of 0 for the corner
    // thus also means that its lines are lighter than the limit of 100.
    auto inkIn = [&](const QRect& r) {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) count += qGray(img.pixel(x, y)) < 100;
        return count;
    };
    EXPECT_EQ(inkIn(Grid(*form)->CellRect(0, 0)), 0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GT(inkIn(Grid(*form)->CellRect(i, 0)), 0) << i;
        EXPECT_GT(inkIn(Grid(*form)->CellRect(0, i)), 0) << i;
    }
    // Centred: the ink of "1" in row 0 sits around the middle of the cell.
    const QRect h = Grid(*form)->CellRect(1, 0);
    // Both start at the opposite edge, so the first dark pixel sets them both and later ones can
    // only widen the span.
    int left = h.right(), right = h.left();
    for (int y = h.top(); y <= h.bottom(); ++y)
        for (int x = h.left(); x <= h.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The text area begins two pixels in from the left. For a cell 64 wide at x = 0 its middle is
    // 2 + 31 = 33, so the ink may be centred anywhere from 30 to 36.
    EXPECT_NEAR((left + right) / 2.0, h.left() + 2 + (h.width() - 2) / 2.0, 3);
}

// Pixels of one cell drawn on screen, with the editor moved away so the cell shows.
struct CellInk {
    // Offsets from the cell's top left corner. The start values lie outside any cell, so the first
    // dark pixel replaces them; with no ink at all, right and bottom stay at -1.
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};

class MainFormDrawing : public MainWindowTest {
  protected:
    // Writes the text and alignment, draws the grid and returns the extent of the dark pixels. The
    // cell measured must not be (4, 4), which is current by then and has a black frame, and its
    // neighbours should be empty because the scan reaches into them.
    CellInk DrawAndMeasure(int col, int row, const QString& text, int format) {
        EditCells(*form, [&](TCellInfoArray& cells) {
            cells[col][row].Text = text;
            cells[col][row].WFormat = format;
        });
        ClickCell(4, 4);  // the editor goes to another cell
        const QImage img = GridImage();
        const QRect r = Grid(*form)->CellRect(col, row);
        CellInk ink;
        // Looks four pixels past the right and bottom edges, as far as the image goes, so that
        // text spilling out of the cell gives an offset beyond its size instead of being missed.
        for (int y = r.top(); y <= r.bottom() + 4 && y < img.height(); ++y)
            for (int x = r.left(); x <= r.right() + 4 && x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y) | 0xFF000000u;
                if (qGray(p) < 100) {
                    ink.left = std::min(ink.left, x - r.left());
                    ink.right = std::max(ink.right, x - r.left());
                    ink.top = std::min(ink.top, y - r.top());
                    ink.bottom = std::max(ink.bottom, y - r.top());
                }
            }
        return ink;
    }
};

TEST_F(MainFormDrawing, LongTextIsClippedAtTheCellEdgeWithoutWrapping) {
    // 24 wide letters are far too many for 64 pixels. The last ink must lie between 58 and 63: up
    // to the edge, but not over it. A bottom of at most 19 keeps it within the row's 20 pixels.
    const CellInk ink = DrawAndMeasure(1, 2, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"), 0);
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 63);
    EXPECT_GE(ink.right, 58);
    EXPECT_LE(ink.bottom, 19);
    EXPECT_GE(ink.top, 2);
}

TEST_F(MainFormDrawing, RightAlignedTextTouchesTheRightEdge) {
    // A single narrow letter, so that ink near offset 60 can only come from the alignment and not
    // from a long text.
    const CellInk ink = DrawAndMeasure(2, 2, QStringLiteral("I"), 2);
    EXPECT_GE(ink.right, 60);
    EXPECT_LE(ink.right, 63);
}

TEST_F(MainFormDrawing, AmpersandUnderlinesTheNextCharacter) {
    // All three texts are drawn in the same cell, so their offsets can be compared directly.
    const CellInk plain = DrawAndMeasure(1, 3, QStringLiteral("AB"), 0);
    const CellInk prefixed = DrawAndMeasure(1, 3, QStringLiteral("A&B"), 0);
    EXPECT_EQ(prefixed.left, plain.left);
    EXPECT_GT(prefixed.bottom, plain.bottom) << "the underline below B";
    // Doubled, the ampersand is drawn as itself: the text grows wider and nothing is underlined,
    // so the bottom matches plain "AB".
    const CellInk twice = DrawAndMeasure(1, 3, QStringLiteral("A&&B"), 0);
    EXPECT_GT(twice.right, plain.right) << "an ampersand is drawn between A and B";
    EXPECT_EQ(twice.bottom, plain.bottom);
}

}  // namespace

namespace {

// Tab on the grid moves along the row as in the editor, so a row typed with Tabs between
// its values, an empty cell among them, lands in its cells and never in the title field.
TEST_F(MainWindowTest, TabOnTheGridMovesAlongTheRowAndNeverLeavesIt) {
    // Both helpers send to the widget that has the focus at that moment, as a keyboard does, so a
    // Tab that left the grid would take the next letters with it.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        Settle();
    };
    const auto type = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        Settle();
    };
    ASSERT_TRUE(Grid(*form)->hasFocus());
    type(QStringLiteral("a"));
    ASSERT_TRUE(form->Editing());
    key(Qt::Key_Tab);  // the editor's Tab: stores, to (2, 1)
    ASSERT_FALSE(form->Editing());
    key(Qt::Key_Tab);  // the grid's Tab: to (3, 1), the cell between left empty
    EXPECT_TRUE(Grid(*form)->hasFocus());
    EXPECT_EQ(Grid(*form)->Col(), 3);
    // Typed on (3, 1). The next Tab stores it and moves to (4, 1), and the one after that finds no
    // further column.
    type(QStringLiteral("c"));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);  // the last column: the cell stays
    EXPECT_EQ(Grid(*form)->Col(), 4);
    type(QStringLiteral("d"));
    // The first press comes from the editor, stores "d" and moves to 3; the grid handles the rest,
    // going to 2, to 1 and then staying.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);  // the first column: the cell stays
    EXPECT_EQ(Grid(*form)->Col(), 1);
    EXPECT_EQ(Grid(*form)->Row(), 1);
    type(QStringLiteral("e"));  // replaces the cell's text, as typing on the grid does
    key(Qt::Key_Tab);
    EXPECT_EQ(Grid(*form)->Col(), 2);
    EXPECT_TRUE(TitleField(*form)->text().isEmpty()) << "nothing typed reached the title field";
    // "a" has been replaced by "e", and (2, 1) was passed several times without being typed in, so
    // it must still be empty.
    const QStringList row = {
        form->CurrentTable().CellInfo[1][1].Text, form->CurrentTable().CellInfo[2][1].Text,
        form->CurrentTable().CellInfo[3][1].Text, form->CurrentTable().CellInfo[4][1].Text};
    EXPECT_EQ(row, (QStringList{QStringLiteral("e"), QString(), QStringLiteral("c"),
                                QStringLiteral("d")}));
    // Nothing may turn up in lower rows either: Tab in the last column does not wrap round to the
    // next row.
    for (int r = 2; r < 5; ++r)
        for (int c = 1; c < 5; ++c)
            EXPECT_TRUE(form->CurrentTable().CellInfo[c][r].Text.isEmpty()) << c << r;
}

// Ctrl+Tab and Ctrl+Shift+Tab take the focus from the grid to the next and previous
// controls; Tab and Shift+Tab of the other controls still reach the grid.
TEST_F(MainWindowTest, CtrlTabMovesTheFocusOutOfTheGrid) {
    // Away from the starting cell (1, 1), so that a current cell moved or reset by the focus
    // change would be noticed.
    Grid(*form)->MoveTo(2, 3);
    QTest::keyClick(Grid(*form), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(OutputButton(*form)->hasFocus());
    EXPECT_EQ(Grid(*form)->Col(), 2) << "the current cell stays";
    QTest::keyClick(OutputButton(*form), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(Grid(*form)->hasFocus());
    QTest::keyClick(Grid(*form), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    // Which control comes before the grid is left open. It must belong to the window and not be
    // the grid, and a plain Tab from it must lead back.
    QWidget* previous = QApplication::focusWidget();
    ASSERT_NE(previous, nullptr);
    EXPECT_NE(previous, Grid(*form));
    EXPECT_TRUE(form->isAncestorOf(previous));
    QTest::keyClick(previous, Qt::Key_Tab);
    EXPECT_TRUE(Grid(*form)->hasFocus());
    EXPECT_EQ(Grid(*form)->Col(), 2);
    EXPECT_EQ(Grid(*form)->Row(), 3);
    // Moving the focus around is no change to the table.
    EXPECT_FALSE(form->Modified());
}

TEST_F(MainWindowTest, ToolBarsCarryTheirHintsAndShowIconsOnly) {
    EXPECT_EQ(Button(*form, "boldButton")->toolTip(), QStringLiteral("太字 (Ctrl+B)"));
    EXPECT_EQ(Button(*form, "alignRightButton")->toolTip(), QStringLiteral("右揃え (Ctrl+R)"));
    EXPECT_EQ(Button(*form, "deleteRowButton")->toolTip(), QStringLiteral("行の削除"));
    EXPECT_EQ(BackColorSwatch(*form)->toolTip(), QStringLiteral("セルの色"));
    EXPECT_EQ(SizeBox(*form)->toolTip(), QStringLiteral("フォント サイズ"));
    EXPECT_EQ(Button(*form, "boldButton")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(SizeBox(*form)->count(), 13);
    EXPECT_EQ(Action(*form, "openAction")->text(), QStringLiteral("表を開く(&L)..."));
    EXPECT_EQ(Action(*form, "openAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

}  // namespace

namespace {

// A formatted sheet smaller than the view, as the grid shows it: rich cells, and column
// widths and row heights of their own.
void MakeRichView(TMainForm& form) {
    TTable t;
    t.Grid.SetColCount(7);  // the view reaches past the last column and row
    t.Grid.SetRowCount(10);
    t.InitCellInfo();
    SizeRichLines(t, 40, 14, 20);
    t.Grid.SetColWidth(4, 0);  // a hidden column and row too
    t.Grid.SetRowHeight(5, 0);
    FillRichCells(t, QStringLiteral("a&b c<d>"));
    t.MarkSaved();
    form.RestoreTable(std::move(t));
}

// Only what the paint itself draws: an image filled with `under` first, and the view
// painted over it in `area` without its own background.
QImage PaintedOver(QWidget* viewport, QRgb under, const QRegion& area) {
    QImage image(viewport->size(), QImage::Format_ARGB32);
    image.fill(under);
    // The area's corner lands on the target's point: the view's own place.
    viewport->render(&image, area.boundingRect().topLeft(), area, QWidget::RenderFlags());
    return image;
}

}  // namespace

// The pixels of a rich view are those the grid showed before its paint was made faster
// (recorded in the test data), and the paint covers every pixel of the view by itself,
// painted whole or in pieces.
TEST_F(MainFormDrawing, ARichViewPaintsTheRecordedPixelsWholeOrInPieces) {
    MakeRichView(*form);
    ClickCell(2, 3);
    QTest::mouseClick(Grid(*form)->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      Grid(*form)->CellRect(3, 4).center());  // a selection of four cells
    Settle();
    QWidget* viewport = Grid(*form)->viewport();
    const QRegion all(viewport->rect());
    const QImage whole = PaintedOver(viewport, qRgb(255, 0, 255), all);
    EXPECT_EQ(whole, PaintedOver(viewport, qRgb(0, 255, 0), all)) << "a pixel left unpainted";

    // In pieces, as exposing parts of the window paints it: the same picture.
    QImage pieces(viewport->size(), QImage::Format_ARGB32);
    pieces.fill(qRgb(0, 0, 255));
    const int w = viewport->width(), h = viewport->height();
    for (const QRect& piece :
         {QRect(0, 0, w / 3, h / 2), QRect(w / 3, 0, w - w / 3, h / 2),
          QRect(0, h / 2, 37, h - h / 2), QRect(37, h / 2, w - 37, h - h / 2)}) {
        const QImage part = PaintedOver(viewport, qRgb(255, 0, 255), QRegion(piece));
        QPainter painter(&pieces);
        painter.drawImage(piece.topLeft(), part.copy(piece));
    }
    EXPECT_EQ(pieces, whole) << "painted in pieces, the view differs";
    const QString recorded = TestDataPath("grid/rich-view.png");
    const QImage expected = QImage(recorded).convertToFormat(QImage::Format_ARGB32);
    if (expected != whole) {
        const QString actual = QDir::temp().filePath(QStringLiteral("rich-view-actual.png"));
        whole.save(actual);
        ADD_FAILURE() << "the view differs from " << recorded.toStdString() << "; it is in "
                      << actual.toStdString();
    }
}
