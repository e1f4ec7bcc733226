// Every formatting command from the keyboard: its key, its item of the 書式 menu and its
// tool bar control do the same to the selection; Tab reaches the tool bars; the grid's
// menu opens at the current cell from the keyboard; Ctrl+Enter stores and moves down.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// How a command is given.
enum class TWay { Key, Menu, Control };

// One row drives one test: start prepares the data cells, the command runs, and effect is applied
// to a copy of the old cells to get the expected ones. Whole cells are compared, so effect has to
// set all the fields the command changes.
struct FormatCase {
    const char* name;
    // AllWays makes no Key case for a row without a key, which lets the test dereference it there.
    // A row whose control is a QToolButton needs a key too, because the tool tip check reads it.
    std::optional<QKeyCombination> key;     // none: the command has no key of its own
    const char* action;                     // its item of the 書式 menu
    const char* control;                    // the tool bar control it stands for
    std::optional<QColor> dialogAnswer;     // the colour the colour dialog answers with
    std::function<void(TCellInfo&)> start;  // every cell's look before the command
    std::function<void(TCellInfo&)> effect;
};

// A start look is needed where the command would otherwise change nothing: alignLeft begins at
// WFormat 1 because cells already stand at 0. The colour numbers hold blue in the high byte and
// red in the low one, so QColor(10, 20, 30) is 0x1E140A (30 = 0x1E, 20 = 0x14, 10 = 0x0A) and
// yellow (255, 255, 0) is 0x00FFFF.
const FormatCase kFormats[] = {
    {"bold",
     Qt::CTRL | Qt::Key_B,
     "boldAction",
     "boldButton",
     {},
     [](TCellInfo&) {},
     [](TCellInfo& c) { c.Bold = true; }},
    {"italic",
     Qt::CTRL | Qt::Key_I,
     "italicAction",
     "italicButton",
     {},
     [](TCellInfo&) {},
     [](TCellInfo& c) { c.Italic = true; }},
    {"underline",
     Qt::CTRL | Qt::Key_U,
     "underlineAction",
     "underlineButton",
     {},
     [](TCellInfo&) {},
     [](TCellInfo& c) { c.Underline = true; }},
    // Bold again over bold cells takes it off.
    {"boldOff",
     Qt::CTRL | Qt::Key_B,
     "boldAction",
     "boldButton",
     {},
     [](TCellInfo& c) { c.Bold = true; },
     [](TCellInfo& c) { c.Bold = false; }},
    {"alignLeft",
     Qt::CTRL | Qt::Key_L,
     "alignLeftAction",
     "alignLeftButton",
     {},
     [](TCellInfo& c) { c.WFormat = 1; },
     [](TCellInfo& c) { c.WFormat = 0; }},
    {"alignCenter",
     Qt::CTRL | Qt::Key_E,
     "alignCenterAction",
     "alignCenterButton",
     {},
     [](TCellInfo&) {},
     [](TCellInfo& c) { c.WFormat = 1; }},
    {"alignRight",
     Qt::CTRL | Qt::Key_R,
     "alignRightAction",
     "alignRightButton",
     {},
     [](TCellInfo&) {},
     [](TCellInfo& c) { c.WFormat = 2; }},
    {"textColor", std::nullopt, "textColorAction", "textColorSwatch", QColor(10, 20, 30),
     [](TCellInfo&) {}, [](TCellInfo& c) { c.FontColor = 0x1E140A; }},
    {"backColor", std::nullopt, "backColorAction", "backColorSwatch", QColor(255, 255, 0),
     [](TCellInfo&) {}, [](TCellInfo& c) { c.BackColor = 0x00FFFF; }},
};

// Points into kFormats, which lives as long as the program, so the parameters can be copied freely
// without copying the functions in a row.
struct FormatWay {
    const FormatCase* format;
    TWay way;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, giving for
// example "bold/menu" instead of a dump of the bytes. It has to stay in the namespace of
// FormatWay.
void PrintTo(const FormatWay& c, std::ostream* os) {
    *os << c.format->name << '/'
        << (c.way == TWay::Key    ? "key"
            : c.way == TWay::Menu ? "menu"
                                  : "control");
}

// Seven rows have a key and give three ways, the two colour rows give two, so 7 * 3 + 2 * 2 = 25
// cases come out.
std::vector<FormatWay> AllWays() {
    std::vector<FormatWay> ways;
    // Taken by reference because its address is stored; a copy would leave the pointers dangling
    // after the loop.
    for (const FormatCase& f : kFormats)
        for (TWay way : {TWay::Key, TWay::Menu, TWay::Control})
            if (way != TWay::Key || f.key) ways.push_back({&f, way});
    return ways;
}

class KeysTest : public MainWindowTest {
  protected:
    // Runs the event loop a few rounds first, as a menu may be opened from a queued event. The
    // result is null when no popup is open or the popup is not a QMenu, so callers assert on it
    // before using it.
    static QMenu* OpenMenu() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Selects (1, 1)–(2, 3), current (1, 1), as the keyboard does: Shift+arrows.
    void SelectSixCellsByKeys() {
        // The click sets the anchor, which stays the current cell; the keys move the opposite
        // corner from (1, 1) to (2, 1), (2, 2) and (2, 3).
        ClickCell(1, 1);
        QTest::keyClick(Grid(*form), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(Grid(*form), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(Grid(*form), Qt::Key_Down, Qt::ShiftModifier);
        // The range reads left, top, right, bottom. A failed ASSERT leaves this helper but not the
        // test that called it, so that test goes on with the wrong selection and reports further
        // failures.
        ASSERT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 2, 3}));
    }
};

class FormatCommand : public KeysTest, public ::testing::WithParamInterface<FormatWay> {};

TEST_P(FormatCommand, DoesWhatItsControlDoesToExactlyTheSelection) {
    const FormatCase& f = *GetParam().format;
    // Both loops start at 1, so row 0 and column 0 keep their look. The start look covers cells
    // outside the selection as well, which lets the comparison below notice a command that reaches
    // too far.
    EditCells(*form, [&](TCellInfoArray& cells) {
        for (int c = 1; c < cells.ColCount(); ++c)
            for (int r = 1; r < cells.RowCount(); ++r) f.start(cells[c][r]);
    });
    SelectSixCellsByKeys();
    // A copy, taken after the start look is in place: it serves as the base of the expected cells
    // and as the state that undo has to bring back.
    const TCellInfoArray before = form->CurrentTable().CellInfo;
    // Has to come before the command, because the command asks for the colour while it runs.
    if (f.dialogAnswer) dialogs->ExpectColor(*f.dialogAnswer);
    switch (GetParam().way) {
        case TWay::Key:
            QTest::keyClick(Grid(*form), f.key->key(), f.key->keyboardModifiers());
            break;
        case TWay::Menu:
            // Fires the item without opening the menu; for a checkable item this also flips its
            // check mark, as a click on it would.
            Action(*form, f.action)->trigger();
            break;
        case TWay::Control:
            QTest::mouseClick(Part<QWidget>(*form, f.control), Qt::LeftButton);
            break;
    }
    Settle();
    // Goes over the whole table from index 0, header cells included. The six cells in columns 1 to
    // 2 and rows 1 to 3 must show the effect, and the rest must equal their old value in full.
    for (int c = 0; c < before.ColCount(); ++c)
        for (int r = 0; r < before.RowCount(); ++r) {
            TCellInfo expected = before[c][r];
            if (c >= 1 && c <= 2 && r >= 1 && r <= 3) f.effect(expected);
            EXPECT_EQ(form->CurrentTable().CellInfo[c][r], expected) << c << ',' << r;
        }
    // A style or an alignment item shows the current cell's look, as its button does.
    QAction* action = Action(*form, f.action);
    // The lookup is by type as well as name, so a control that is not a QToolButton gives null and
    // skips these checks.
    if (auto* button = form->findChild<QToolButton*>(QLatin1StringView(f.control))) {
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), button->isChecked());
        // The tool tip is the menu caption up to its bracket plus the key: "太字(&B)" is cut to "太字"
        // and gives "太字 (Ctrl+B)". Changing a caption or a key in one place alone fails here.
        EXPECT_EQ(button->toolTip(),
                  QStringLiteral("%1 (%2)").arg(action->text().section(u'(', 0, 0),
                                                QKeySequence(*f.key).toString()));
    }
    EXPECT_TRUE(Part<QMenu>(*form, "formatMenu")->actions().contains(action));
    // One step, undone as one.
    Action(*form, "undoAction")->trigger();
    Settle();
    // Compares the complete table after a single undo, so a command that recorded one step per
    // cell would leave five of the six cells formatted and fail.
    EXPECT_EQ(form->CurrentTable().CellInfo, before);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatCommand, ::testing::ValuesIn(AllWays()),
                         [](const ::testing::TestParamInfo<FormatWay>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the slash of PrintTo cannot be used: the result is
                             // "boldKey" or "boldOffMenu". A new row in kFormats needs a name that
                             // follows the same rule.
                             const char* way = info.param.way == TWay::Key    ? "Key"
                                               : info.param.way == TWay::Menu ? "Menu"
                                                                              : "Control";
                             return std::string(info.param.format->name) + way;
                         });

using Keys = KeysTest;

TEST_F(Keys, TheFormatMenuFollowsTheEditMenuWithItsCaptionsAndKeys) {
    const QList<QAction*> bar = form->menuBar()->actions();
    ASSERT_GE(bar.size(), 3);
    const qsizetype format = bar.indexOf(Part<QMenu>(*form, "formatMenu")->menuAction());
    // The index must be at least 1, as the entry before it is read next; indexOf gives -1 when the
    // menu is not on the bar.
    ASSERT_GE(format, 1);
    EXPECT_EQ(bar[format - 1]->text(), QStringLiteral("編集(&E)"));
    EXPECT_EQ(bar[format]->text(), QStringLiteral("書式(&O)"));
    // An item with a shortcut is written as caption, tab, key, and one without as its caption
    // alone. Comparing the list as a whole also fixes the order, while separators may move without
    // failing the test.
    QStringList shown;
    for (QAction* a : Part<QMenu>(*form, "formatMenu")->actions())
        if (!a->isSeparator())
            shown.append(a->shortcut().isEmpty() ? a->text()
                                                 : a->text() + u'\t' + a->shortcut().toString());
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("太字(&B)\tCtrl+B"),
                         QStringLiteral("斜体(&I)\tCtrl+I"),
                         QStringLiteral("下線(&U)\tCtrl+U"),
                         QStringLiteral("左揃え(&L)\tCtrl+L"),
                         QStringLiteral("中央揃え(&E)\tCtrl+E"),
                         QStringLiteral("右揃え(&R)\tCtrl+R"),
                         QStringLiteral("文字色(&C)..."),
                         QStringLiteral("背景色(&K)..."),
                         QStringLiteral("フォント(&F)..."),
                         QStringLiteral("サイズ(&S)..."),
                     }));
}

TEST_F(Keys, MenuItemsShowTheCurrentCellsLook) {
    // Only cell (3, 3) gets the look, so moving from it to (1, 1) has to switch the same items on
    // and then off again. An item that merely stayed checked would pass the first half and fail
    // the second.
    EditCells(*form, [](TCellInfoArray& cells) {
        cells[3][3].Bold = cells[3][3].Italic = cells[3][3].Underline = true;
        cells[3][3].WFormat = 2;
    });
    ClickCell(3, 3);
    for (const char* on : {"boldAction", "italicAction", "underlineAction", "alignRightAction"})
        EXPECT_TRUE(Action(*form, on)->isChecked()) << on;
    EXPECT_FALSE(Action(*form, "alignLeftAction")->isChecked());
    ClickCell(1, 1);
    for (const char* off : {"boldAction", "italicAction", "underlineAction", "alignRightAction"})
        EXPECT_FALSE(Action(*form, off)->isChecked()) << off;
    // A cell with WFormat 0 counts as left aligned, so this item is checked although nothing set
    // an alignment here.
    EXPECT_TRUE(Action(*form, "alignLeftAction")->isChecked());
}

TEST_F(Keys, FontAndSizeItemsPutTheFocusInTheirBoxes) {
    // The selection has to outlive the move of the focus into the boxes, since the size typed at
    // the end is expected in all six cells.
    SelectSixCellsByKeys();
    Action(*form, "fontAction")->trigger();
    EXPECT_TRUE(FontBox(*form)->hasFocus());
    Action(*form, "sizeAction")->trigger();
    QLineEdit* size = ::SizeBox(*form)->lineEdit();
    EXPECT_TRUE(::SizeBox(*form)->hasFocus());
    // With the old size selected, typing replaces it; without the selection the box would hold the
    // 9 along with the typed digits instead of 14.
    EXPECT_EQ(size->selectedText(), QStringLiteral("9")) << "the size, ready to be typed over";
    QTest::keyClicks(::SizeBox(*form), QStringLiteral("14"));
    // Return is what ends the typing; the size is looked for in the cells after it.
    QTest::keyClick(::SizeBox(*form), Qt::Key_Return);
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(form->CurrentTable().CellInfo[c][r].FontSize, 14) << c << r;
}

// While the editor is open a format key formats its cell; what was typed is stored first
// and the editor stays open with it.
TEST_F(Keys, FormatKeysInTheEditorFormatItsCellAndKeepTheText) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("abc"));
    ASSERT_TRUE(form->Editing());
    // The keys go to the editor, not the grid, because it has the focus while a cell is edited and
    // could otherwise take them for itself.
    QTest::keyClick(CellEditor(*form), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(CellEditor(*form), Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(CellEditor(*form), Qt::Key_U, Qt::ControlModifier);
    Settle();
    const TCellInfo& cell = form->CurrentTable().CellInfo[2][2];
    EXPECT_TRUE(cell.Bold);
    EXPECT_TRUE(cell.Underline);
    EXPECT_EQ(cell.WFormat, 1);
    // The text is already in the table although the editor is still open, so formatting does not
    // run ahead of an unsaved text.
    EXPECT_EQ(cell.Text, QStringLiteral("abc"));
    EXPECT_TRUE(form->Editing());
    EXPECT_TRUE(CellEditor(*form)->hasFocus());
    EXPECT_EQ(CellEditor(*form)->toPlainText(), QStringLiteral("abc"));
    EXPECT_TRUE(CellEditor(*form)->font().bold()) << "the editor shows the cell's new look";
    EXPECT_EQ(CellEditor(*form)->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    // Typing on without a click shows that the cursor kept its place: the d has to land after the
    // c and give "abcd". Tab then stores the text.
    QTest::keyClicks(CellEditor(*form), QStringLiteral("d"));
    QTest::keyClick(CellEditor(*form), Qt::Key_Tab);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("abcd"));
    // Undo takes back the last text, the three formats one by one, then the text typed
    // before them.
    for (int i = 0; i < 4; ++i) Action(*form, "undoAction")->trigger();
    // The undo list holds five steps here: text abc, bold, centre, underline, text abcd. Four
    // undos take off the last four, leaving the plain text abc; the fifth empties the cell.
    EXPECT_FALSE(form->CurrentTable().CellInfo[2][2].Bold);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("abc"));
    Action(*form, "undoAction")->trigger();
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QString());
}

// In the title field the format keys mean nothing to the text: they format the selection
// and leave the title as typed.
TEST_F(Keys, FormatKeysInTheTitleFieldLeaveItsText) {
    ClickCell(1, 1);
    TitleField(*form)->setFocus();
    QTest::keyClicks(TitleField(*form), QStringLiteral("Title"));
    // Put in the middle of the word, so that a key which moved the cursor to either end, or
    // deleted from it, would show in the checks below.
    TitleField(*form)->setCursorPosition(2);
    for (Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_U, Qt::Key_L, Qt::Key_E, Qt::Key_R})
        QTest::keyClick(TitleField(*form), key, Qt::ControlModifier);
    EXPECT_EQ(TitleField(*form)->text(), QStringLiteral("Title"));
    EXPECT_EQ(TitleField(*form)->cursorPosition(), 2);
    EXPECT_TRUE(TitleField(*form)->hasFocus());
    const TCellInfo& cell = form->CurrentTable().CellInfo[1][1];
    EXPECT_TRUE(cell.Bold && cell.Italic && cell.Underline);
    // The three alignment keys were sent in the order L, E, R, and each replaces the one before,
    // so the last leaves 2.
    EXPECT_EQ(cell.WFormat, 2);
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("Title"));
}

// ---- Focus -----------------------------------------------------------------------------

TEST_F(Keys, TabReachesTheToolBarsInReadingOrderAndComesBackToTheGrid) {
    TitleField(*form)->setFocus();
    std::vector<std::string> reached;
    // Fourteen stops on the tool bars and then the grid make fifteen. A control added to a tool
    // bar needs its name in the list and a higher count here.
    for (int i = 0; i < 15; ++i) {
        // The key goes to whatever has the focus at that moment, so each round starts from where
        // the previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(reached, (std::vector<std::string>{
                           "backColorSwatch", "textColorSwatch", "fontBox", "sizeBox", "boldButton",
                           "italicButton", "underlineButton", "alignLeftButton",
                           "alignCenterButton", "alignRightButton", "addColumnButton",
                           "deleteColumnButton", "addRowButton", "deleteRowButton", "grid"}));
    // Tab on the grid moves the cell; Ctrl+Shift+Tab goes back to the tool bar, and
    // Shift+Tab on through it the other way, each alignment button a stop of its own.
    QTest::keyClick(Grid(*form), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    reached.clear();
    // The place reached by leaving the grid is recorded before the loop, so six more keys give
    // seven names.
    reached.push_back(QApplication::focusWidget()->objectName().toStdString());
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        reached.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(reached,
              (std::vector<std::string>{"deleteRowButton", "addRowButton", "deleteColumnButton",
                                        "addColumnButton", "alignRightButton", "alignCenterButton",
                                        "alignLeftButton"}));
    // The arrows do not press an alignment on the way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // The focus is on the left alignment button here. In an exclusive group of buttons Qt lets an
    // arrow key check the neighbour, which would have centred the cell and set WFormat to 1.
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].WFormat, 0);
    // Covers the whole walk in both directions: passing over a control must not press it or touch
    // the document.
    EXPECT_FALSE(form->Modified());
}

// The predicate looks at the one field the control sets, so a row states the result without a full
// expected cell.
struct PressCase {
    const char* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool(const TCellInfo&)> done;
};

class PressByKey : public KeysTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressByKey, SpaceEnterAndReturnPressTheFocusedControl) {
    const PressCase& p = GetParam();
    SelectSixCellsByKeys();
    // The swatches open the colour dialog when pressed, so their answer has to be ready first.
    // Blue (0, 0, 255) is stored as 0xFF0000, blue being the high byte.
    if (std::string(p.control).ends_with("Swatch")) dialogs->ExpectColor(QColor(0, 0, 255));
    QWidget* control = Part<QWidget>(*form, p.control);
    // Given the focus as Tab would give it, then checked, because a control that refuses the focus
    // could not be pressed from the keyboard at all.
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    QTest::keyClick(control, p.key, p.modifiers);
    Settle();
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_TRUE(p.done(form->CurrentTable().CellInfo[c][r])) << c << r;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PressByKey,
    ::testing::Values(
        PressCase{"boldButton", Qt::Key_Space, {}, [](const TCellInfo& c) { return c.Bold; }},
        PressCase{"italicButton", Qt::Key_Return, {}, [](const TCellInfo& c) { return c.Italic; }},
        PressCase{"alignRightButton", Qt::Key_Enter, Qt::KeypadModifier,
                  [](const TCellInfo& c) { return c.WFormat == 2; }},
        PressCase{"textColorSwatch",
                  Qt::Key_Space,
                  {},
                  [](const TCellInfo& c) { return c.FontColor == 0xFF0000; }},
        PressCase{"backColorSwatch",
                  Qt::Key_Return,
                  {},
                  [](const TCellInfo& c) { return c.BackColor == 0xFF0000; }}),
    [](const ::testing::TestParamInfo<PressCase>& info) {
        // The index keeps names unique if a control gets a second row with another key; the first
        // case is "boldButton0".
        return std::string(info.param.control) + std::to_string(info.index);
    });

TEST_F(Keys, ReturnOnTheAddRowButtonAddsARow) {
    // Counted before the press, so the check holds whatever number of rows a new table has.
    const int rows = Grid(*form)->RowCount();
    Button(*form, "addRowButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Button(*form, "addRowButton"), Qt::Key_Return);
    EXPECT_EQ(Grid(*form)->RowCount(), rows + 1);
}

// ---- The grid's menu -------------------------------------------------------------------

enum class TMenuOpen { MenuKey, ShiftF10, KeyboardEvent, Mouse };

std::string MenuOpenName(const ::testing::TestParamInfo<TMenuOpen>& info) {
    // Indexed by the value of the enumerator, so the names must stand in the order of TMenuOpen
    // and a new way needs its name at the same place.
    static const char* const kNames[] = {"MenuKey", "ShiftF10", "KeyboardEvent", "Mouse"};
    return kNames[static_cast<int>(info.param)];
}

class GridMenu : public KeysTest, public ::testing::WithParamInterface<TMenuOpen> {};

TEST_P(GridMenu, OpensAtTheCurrentCellFromTheKeyboardAndAtThePointerFromTheMouse) {
    // Room below and right of the cells for the whole menu, which the screen would
    // otherwise push aside.
    form->move(0, 0);
    Settle();
    ClickCell(2, 2);
    QWidget* view = Grid(*form)->viewport();
    const QRect cell = Grid(*form)->CellRect(2, 2);
    // A cell other than the current one, so a keyboard opening that wrongly followed the pointer
    // would put the menu somewhere else and be caught.
    const QPoint pointer = Grid(*form)->CellRect(4, 1).center();
    // The first pixel row under the cell. QRect::bottom() is top + height - 1, so a cell with top
    // 20 and height 18 has bottom 37 and the menu belongs at 38. Cell rectangles are in the
    // viewport's coordinates, hence its mapToGlobal.
    QPoint expected = view->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
    switch (GetParam()) {
        case TMenuOpen::MenuKey:
            QTest::keyClick(Grid(*form), Qt::Key_Menu);
            break;
        case TMenuOpen::ShiftF10:
            QTest::keyClick(Grid(*form), Qt::Key_F10, Qt::ShiftModifier);
            break;
        case TMenuOpen::KeyboardEvent: {
            // What the window system sends for the menu key, at the pointer.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, pointer,
                                    view->mapToGlobal(pointer));
            // The event carries the pointer's position, yet the expected place stays under the
            // current cell: the reason, Keyboard, has to win over the position.
            QCoreApplication::sendEvent(Grid(*form), &event);
            break;
        }
        case TMenuOpen::Mouse: {
            QContextMenuEvent event(QContextMenuEvent::Mouse, pointer, view->mapToGlobal(pointer));
            // Sent to the viewport, where mouse events arrive in a scrolling view and whose
            // coordinates the position uses.
            QCoreApplication::sendEvent(view, &event);
            expected = view->mapToGlobal(pointer);
            break;
        }
    }
    // The menu is inspected while it is open, so opening it must return to the caller; a menu run
    // by a blocking exec() would keep the key or event call above from coming back.
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, Part<QMenu>(*form, "gridMenu"));
    // Where it was asked for, the screen having room for it there.
    EXPECT_EQ(menu->pos(), expected);
    const QList<QAction*> entries = menu->actions();
    for (const char* name : {"undoAction", "redoAction", "cutAction", "copyAction", "pasteAction",
                             "pasteTextAction", "clearAction", "selectAllAction"})
        EXPECT_TRUE(entries.contains(Action(*form, name))) << name;
    for (const char* submenu : {"formatMenu", "columnMenu", "rowMenu"})
        EXPECT_TRUE(entries.contains(Part<QMenu>(*form, submenu)->menuAction())) << submenu;
    // Every entry's access key is its own, so that typing it chooses the entry.
    QList<QChar> keys;
    for (QAction* a : entries) {
        // The access key is the letter after the ampersand: "書式(&O)" gives O. Entries without one,
        // such as separators, are skipped, and upper case makes &o and &O count as the same key.
        const qsizetype amp = a->text().indexOf(u'&');
        if (amp < 0) continue;
        const QChar key = a->text().at(amp + 1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << a->text().toStdString();
        keys.append(key);
    }
    // An open popup would stay the active one and take the input of whatever runs next.
    menu->close();
    Settle();
}

INSTANTIATE_TEST_SUITE_P(Ways, GridMenu,
                         ::testing::Values(TMenuOpen::MenuKey, TMenuOpen::ShiftF10,
                                           TMenuOpen::KeyboardEvent, TMenuOpen::Mouse),
                         MenuOpenName);

TEST_F(Keys, TheGridMenusFormatAndRowItemsActOnTheSelection) {
    SelectSixCellsByKeys();
    QTest::keyClick(Grid(*form), Qt::Key_Menu);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // 書式 › 太字 by their access keys, as the keyboard picks them.
    QTest::keyClick(menu, Qt::Key_O);
    // The submenu opens on top of the grid's menu, so it is now the active popup and the same
    // helper returns it.
    QMenu* formats = OpenMenu();
    ASSERT_EQ(formats, Part<QMenu>(*form, "formatMenu"));
    QTest::keyClick(formats, Qt::Key_B);
    Settle();
    // Choosing an item has to close the submenu and the menu that opened it.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_TRUE(form->CurrentTable().CellInfo[c][r].Bold);
    // The cell just right of the selection stays plain.
    EXPECT_FALSE(form->CurrentTable().CellInfo[3][1].Bold);
    const int rows = Grid(*form)->RowCount();
    Action(*form, "insertRowAction")->trigger();
    // The selection spans rows 1 to 3, so three rows are inserted, not one.
    EXPECT_EQ(Grid(*form)->RowCount(), rows + 3);
}

// ---- Sizes menus ---------------------------------------------------------------------------

TEST_F(Keys, TheRowMenuNamesHeightsAndTheColumnMenuWidths) {
    // Finds the submenu from an item inside it, as an action knows the objects it was added to.
    // The first QMenu among them is taken; null means the item is in no menu.
    const auto submenuOf = [](QAction* item) -> QMenu* {
        for (QObject* o : item->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o)) return m;
        return nullptr;
    };
    QMenu* heights = submenuOf(Action(*form, "rowHeightAction"));
    QMenu* widths = submenuOf(Action(*form, "columnWidthAction"));
    ASSERT_NE(heights, nullptr);
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ(heights->title(), QStringLiteral("高さの一括変更"));
    EXPECT_EQ(widths->title(), QStringLiteral("幅の一括変更"));
    // A submenu appears in its parent as its menuAction(), so that is what is looked for rather
    // than the menu itself.
    EXPECT_TRUE(Part<QMenu>(*form, "rowMenu")->actions().contains(heights->menuAction()));
    EXPECT_TRUE(Part<QMenu>(*form, "columnMenu")->actions().contains(widths->menuAction()));
}

// ---- Ctrl+Enter in the editor -----------------------------------------------------------

struct StoreKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // A negative row means the last one. The rows are built before a window exists, so the number
    // of rows is not known yet and the test works it out.
    int startRow;
    int endRow;  // the current row after the key
};

void PrintTo(const StoreKeyCase& c, std::ostream* os) { *os << c.name; }

class EditorStoreKey : public KeysTest, public ::testing::WithParamInterface<StoreKeyCase> {};

TEST_P(EditorStoreKey, StoresTheTextAndMovesDownOneRow) {
    const StoreKeyCase& k = GetParam();
    // Rows count from 0 with the header in row 0, so the last is RowCount() - 1: with 11 rows, -1
    // becomes 10.
    const int row = k.startRow < 0 ? Grid(*form)->RowCount() - 1 : k.startRow;
    ClickCell(2, row);
    TypeIntoEditor(QStringLiteral("ab"));
    QTest::keyClick(CellEditor(*form), k.key, k.modifiers);
    Settle();
    EXPECT_EQ(form->CurrentTable().CellInfo[2][row].Text, QStringLiteral("ab"));
    EXPECT_FALSE(form->Editing());
    EXPECT_TRUE(Grid(*form)->hasFocus());
    EXPECT_EQ(Grid(*form)->Col(), 2);
    EXPECT_EQ(Grid(*form)->Row(), k.endRow < 0 ? Grid(*form)->RowCount() - 1 : k.endRow);
    // The selection has to follow the current cell and shrink to it alone; a range left over from
    // the old row would make the next command format both.
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, Grid(*form)->Row(), 2, Grid(*form)->Row()}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorStoreKey,
    ::testing::Values(StoreKeyCase{"ctrlReturn", Qt::Key_Return, Qt::ControlModifier, 2, 3},
                      StoreKeyCase{"ctrlKeypadEnter", Qt::Key_Enter,
                                   Qt::ControlModifier | Qt::KeypadModifier, 2, 3},
                      // In the last row the cell stays current.
                      StoreKeyCase{"ctrlReturnLastRow", Qt::Key_Return, Qt::ControlModifier, -1,
                                   -1}),
    [](const ::testing::TestParamInfo<StoreKeyCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(Keys, EnterAloneInTheEditorStaysALineBreak) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("a"));
    QTest::keyClick(CellEditor(*form), Qt::Key_Return);
    QTest::keyClicks(CellEditor(*form), QStringLiteral("b"));
    // The counterpart of the Ctrl+Enter cases: without Ctrl the editor stays open, the b goes on a
    // second line of the same text and the current row does not change.
    EXPECT_TRUE(form->Editing());
    EXPECT_EQ(CellEditor(*form)->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(Grid(*form)->Row(), 2);
}

}  // namespace
