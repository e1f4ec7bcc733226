// On a real display, the keyboard alone: a row selected by Shift+arrows, made bold and
// centred by Ctrl+B and Ctrl+E, coloured through the 書式 menu and Qt's own colour dialog
// answered by keys, saved by Ctrl+S, down to the saved file; the grid's menu from the
// Menu key at the current cell; Ctrl+Enter in the editor; Tab and Space on the tool bar; a
// shortcut given while a menu left by Escape holds the keys.
#include <QColorDialog>
#include <QMenu>
#include <QTimer>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DocumentCells.h"

namespace {

// The tests send input with Key, Type and Click, which block in xdotool without running Qt's event
// loop. The window therefore handles the input in the WaitFor that follows, and a state read
// straight after a key would still be the old one.
class KeysOnScreen : public RealDisplayTest {
  protected:
    // Every data cell of the row has the look, every other cell of the table has not.
    static bool OnlyRowHas(const TCellInfoArray& cells, int row,
                           const std::function<bool(const TCellInfo&)>& look) {
        // Both loops start at 1, so column 0 and row 0 are never asked.
        for (int c = 1; c < cells.ColCount(); ++c)
            for (int r = 1; r < cells.RowCount(); ++r)
                if (look(cells[c][r]) != (r == row)) return false;
        // Reached when the look and the row agree in all the cells visited. With row 2, a plain
        // cell in row 2 fails the test, and so does a bold one in row 3, so the answer covers both
        // a change that fell short and one that spread.
        return true;
    }
};

TEST_F(KeysOnScreen, FormattingARowWithTheKeyboardOnlyDownToTheFile) {
    EditCells(*form, [](TCellInfoArray& cells) {
        // The texts differ from cell to cell, "3-2" for column 3, row 2, so the last loop of the
        // test can tell whether formatting or saving moved a text.
        for (int c = 1; c < cells.ColCount(); ++c)
            for (int r = 1; r < cells.RowCount(); ++r)
                cells[c][r].Text = QStringLiteral("%1-%2").arg(c).arg(r);
    });
    Grid(*form)->viewport()->update();
    const int lastCol = Grid(*form)->ColCount() - 1;

    // Row 2 from its first cell to its last by Shift+Right.
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Col() == 1 && Grid(*form)->Row() == 1; }));
    // Moves from (1, 1) to (1, 2), the cell from which the selection is then extended.
    Key(QStringLiteral("Down"));
    QStringList extend;
    // One press fewer than lastCol, since the selection already holds column 1: with lastCol 5,
    // four presses reach from column 1 to column 5.
    for (int c = 1; c < lastCol; ++c) extend.append(QStringLiteral("shift+Right"));
    Key(extend.join(u' '));
    ASSERT_TRUE(WaitFor([&] { return Grid(*form)->Selection() == TCellRange{1, 2, lastCol, 2}; }));

    Key(QStringLiteral("ctrl+b"));
    // Waits for the document itself, not the button, and for all the row at once; the button's
    // state is checked after it.
    ASSERT_TRUE(WaitFor([this] {
        return OnlyRowHas(form->CurrentTable().CellInfo, 2,
                          [](const TCellInfo& c) { return c.Bold; });
    }));
    EXPECT_TRUE(Button(*form, "boldButton")->isChecked());
    Key(QStringLiteral("ctrl+e"));
    ASSERT_TRUE(WaitFor([this] {
        return OnlyRowHas(form->CurrentTable().CellInfo, 2,
                          [](const TCellInfo& c) { return c.WFormat == 1; });
    }));
    EXPECT_TRUE(Action(*form, "alignCenterAction")->isChecked());

    // 書式 › 文字色... by its keys; Qt's colour dialog takes the colour typed into its HTML
    // field (Alt+H) and Return accepts it.
    Key(QStringLiteral("alt+o"));
    // The next key, c, is an access key of this menu, so the menu has to be the active popup
    // before the script sends it.
    ASSERT_TRUE(WaitFor(
        [this] { return QApplication::activePopupWidget() == Part<QMenu>(*form, "formatMenu"); }));
    Screenshot(QStringLiteral("keys-format-menu"));
    QString dialogClass;
    QTimer watch;
    // The timer fires inside the dialog's own event loop, where the test's next statement cannot
    // run yet. The class name is set before the screenshot because Screenshot runs the event loop
    // for 250 ms: the timer fires again meanwhile, finds the name filled and does not take a
    // second picture.
    QObject::connect(&watch, &QTimer::timeout, [&dialogClass, this] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && dialogClass.isEmpty()) {
            dialogClass = QString::fromLatin1(modal->metaObject()->className());
            Screenshot(QStringLiteral("keys-colour-dialog"));
        }
    });
    watch.start(50);
    // Ctrl+A selects what the HTML field holds, so the typed colour replaces it. The half second
    // before it leaves room for the timer above to picture the dialog still untouched.
    RunScript(
        QStringLiteral("xdotool key c\nwait_other_active\nsleep 0.5\n"
                       "xdotool key alt+h ctrl+a\nxdotool type --delay 30 '#ff0000'\n"
                       "sleep 0.3\nxdotool key Return\nwait_main_active\n"));
    watch.stop();
    EXPECT_EQ(dialogClass, QStringLiteral("QColorDialog"));
    // The cell keeps red in the lowest byte, the reverse of the HTML order: #ff0000 typed in the
    // dialog is 0x0000FF here, while the swatch answers with QColor(255, 0, 0).
    ASSERT_TRUE(WaitFor([this] {
        return OnlyRowHas(form->CurrentTable().CellInfo, 2,
                          [](const TCellInfo& c) { return c.FontColor == 0x0000FF; });
    })) << form->CurrentTable().CellInfo[1][2].FontColor;
    EXPECT_EQ(TextColorSwatch(*form)->Color(), QColor(255, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->hasFocus(); }));
    Screenshot(QStringLiteral("keys-row-formatted"));

    const QString file = SaveThroughTheDialog(QStringLiteral("keys.tbn"));
    TTable saved = FreshTable();
    // An untouched table supplies the font colour expected outside row 2, so the test does not
    // depend on what the default is.
    const TTable fresh = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    // Checks the file, read into a table of its own, cell by cell: (3, 2) must be bold, centred,
    // red and read "3-2"; (3, 3) must be plain with the default colour and read "3-3".
    for (int c = 1; c < saved.CellInfo.ColCount(); ++c)
        for (int r = 1; r < saved.CellInfo.RowCount(); ++r) {
            const TCellInfo& cell = saved.CellInfo[c][r];
            const bool inRow = r == 2;
            EXPECT_EQ(cell.Bold, inRow) << c << ',' << r;
            EXPECT_EQ(cell.WFormat, inRow ? 1 : 0) << c << ',' << r;
            EXPECT_EQ(cell.FontColor, inRow ? TColor(0x0000FF) : fresh.CellInfo[c][r].FontColor)
                << c << ',' << r;
            EXPECT_EQ(cell.Text, QStringLiteral("%1-%2").arg(c).arg(r));
        }
}

TEST_F(KeysOnScreen, MenuKeyOpensTheGridsMenuAtTheCurrentCell) {
    ClickCell(2, 2);
    // The pointer far from the cell: the menu must not follow it.
    Xdo(MoveTo(Grid(*form)->viewport(), Grid(*form)->CellRect(5, 8).center()));
    // Leaves three places apart: the clicked cell (2, 2), the pointer over (5, 8) and the current
    // cell (3, 3). The menu's position then shows which of them it follows.
    Key(QStringLiteral("Right Down"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Col() == 3 && Grid(*form)->Row() == 3; }));
    for (const QString& key : {QStringLiteral("Menu"), QStringLiteral("shift+F10")}) {
        Key(key);
        ASSERT_TRUE(WaitFor([] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup && popup->isVisible() && qobject_cast<QMenu*>(popup);
        })) << key.toStdString();
        QWidget* menu = QApplication::activePopupWidget();
        const QRect cell = Grid(*form)->CellRect(3, 3);
        // QRect::bottom() is the last pixel row inside the cell, so the menu starts one below it:
        // a cell with top 60 and height 20 has bottom 79, and the menu stands at 80. The point is
        // mapped because the position of a popup is in screen coordinates.
        EXPECT_EQ(menu->pos(),
                  Grid(*form)->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)))
            << key.toStdString();
        Screenshot(
            QStringLiteral("keys-grid-menu-%1").arg(key == u"Menu" ? u"menu" : u"shift-f10"));
        // The first menu is closed so that Shift+F10 has to open one itself. The second stays
        // open, and the keys after the loop go to it.
        if (key == u"Menu") {
            Key(QStringLiteral("Escape"));
            ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        }
    }
    // 書式 › 太字 from the open menu by their access keys.
    Key(QStringLiteral("o"));
    // The submenu is the very formatMenu object that Alt+O opens from the menu bar.
    ASSERT_TRUE(WaitFor(
        [this] { return QApplication::activePopupWidget() == Part<QMenu>(*form, "formatMenu"); }));
    Screenshot(QStringLiteral("keys-grid-menu-formats"));
    Key(QStringLiteral("b"));
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[3][3].Bold; }));
    // The cell clicked at the start stays plain: the format went to the cell reached by the
    // arrows.
    EXPECT_FALSE(form->CurrentTable().CellInfo[2][2].Bold);
}

TEST_F(KeysOnScreen, CtrlEnterStoresAndMovesDownAndTabReachesTheToolBar) {
    TypeIntoCell(2, 2, QStringLiteral("one"));
    Key(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(WaitFor(
        [this] { return !form->Editing() && Grid(*form)->Row() == 3 && Grid(*form)->hasFocus(); }));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("one"));
    // The editor over (2, 3) also shows that Ctrl+Enter kept the column, as the wait above looks
    // at the row alone.
    Key(QStringLiteral("F2"));
    ASSERT_TRUE(WaitFor([this] { return EditorOver(2, 3); }));
    Type(QStringLiteral("two"));
    // Qt reports the keypad's Enter as a key other than Return, so it is tried separately.
    Key(QStringLiteral("ctrl+KP_Enter"));
    ASSERT_TRUE(WaitFor([this] { return !form->Editing() && Grid(*form)->Row() == 4; }));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][3].Text, QStringLiteral("two"));

    // From the title field Tab goes to the swatches, the boxes, then 太字; Space presses it
    // for the current cell, (2, 4).
    Click(TitleField(*form));
    ASSERT_TRUE(WaitFor([this] { return TitleField(*form)->hasFocus(); }));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([this] { return BackColorSwatch(*form)->hasFocus(); }));
    Screenshot(QStringLiteral("keys-swatch-focused"));
    Key(QStringLiteral("Tab Tab Tab Tab"));
    ASSERT_TRUE(WaitFor([this] { return Button(*form, "boldButton")->hasFocus(); }))
        << QApplication::focusWidget()->objectName().toStdString();
    Screenshot(QStringLiteral("keys-bold-button-focused"));
    Key(QStringLiteral("space"));
    // The current cell stays (2, 4) while the focus is on the tool bar, and the button acts on it.
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[2][4].Bold; }));
    Key(QStringLiteral("Tab Tab Tab Tab"));
    ASSERT_TRUE(WaitFor([this] { return Button(*form, "alignCenterButton")->hasFocus(); }))
        << QApplication::focusWidget()->objectName().toStdString();
    // Return has to press a focused button just as Space did.
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[2][4].WFormat == 1; }));

    const QString file = SaveThroughTheDialog(QStringLiteral("entered.tbn"));
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    EXPECT_EQ(saved.CellInfo[2][2].Text, QStringLiteral("one"));
    EXPECT_EQ(saved.CellInfo[2][3].Text, QStringLiteral("two"));
    EXPECT_TRUE(saved.CellInfo[2][4].Bold);
    EXPECT_EQ(saved.CellInfo[2][4].WFormat, 1);
    EXPECT_FALSE(saved.CellInfo[2][3].Bold);
}

TEST_F(KeysOnScreen, AFileOpenedByItsShortcutAfterAMenuWasLeftByEscapeGivesTheGridTheKeys) {
    const QString file = workDir.filePath(QStringLiteral("opened.tbn"));
    {
        // Written straight to disk without the window, so the text can appear in the form only by
        // opening the file.
        TTable table = FreshTable();
        table.CellInfo[1][1].Text = QStringLiteral("開いた表");
        WriteWorkFile(table, file);
    }
    ClickCell(2, 2);
    QAction* fileMenu = MenuBarAction(QStringLiteral("ファイル(&F)"));
    ASSERT_NE(fileMenu, nullptr);
    Click(form->menuBar(), form->menuBar()->actionGeometry(fileMenu).center());
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The pointer on インポート opens its submenu; Escape closes it, then the file menu,
    // and the menu bar keeps the keys until one more Escape.
    auto* importMenu = qobject_cast<QMenu*>(Action(*form, "importCommaTextAction")->parent());
    ASSERT_NE(importMenu, nullptr);
    Xdo(MoveTo(menu, menu->actionGeometry(importMenu->menuAction()).center()));
    ASSERT_TRUE(WaitFor([menu] { return QApplication::activePopupWidget() != menu; }));
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitFor([menu] { return QApplication::activePopupWidget() == menu; }));
    Key(QStringLiteral("Escape"));
    // The state this test is about: no popup is open, yet the menu bar and not the grid has the
    // focus when Ctrl+O comes.
    ASSERT_TRUE(WaitFor([this] {
        return QApplication::activePopupWidget() == nullptr && form->menuBar()->hasFocus();
    }));

    // Key may send this although it opens a modal window: xdotool is done before the event loop
    // runs again, and the chooser comes up while RunScript waits for its script.
    Key(QStringLiteral("ctrl+o"));
    RunScript(QStringLiteral("wait_other_active\nxdotool type --delay 20 '%1'\n"
                             "xdotool key Return\nwait_main_active\n")
                  .arg(file));
    // Waits for the window as well as the text, since the focus checked next belongs to the active
    // window.
    ASSERT_TRUE(WaitFor([this] {
        return form->CurrentTable().CellInfo[1][1].Text == QStringLiteral("開いた表") &&
               QApplication::activeWindow() == form.get();
    }));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "no widget");
    Screenshot(QStringLiteral("keys-opened-after-a-menu"));
    // The keys reach the grid, down to the file saved in place.
    const int row = Grid(*form)->Row();
    Key(QStringLiteral("Down"));
    ASSERT_TRUE(WaitFor([&] { return Grid(*form)->Row() == row + 1; }));
    // Taken before the edit, because Ctrl+Enter moves the current cell on; the typed text is later
    // looked for at (col, row + 1).
    const int col = Grid(*form)->Col();
    Type(QStringLiteral("Q"));
    ASSERT_TRUE(WaitFor([this] { return form->Editing(); }));
    Key(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(WaitFor([this] { return !form->Editing(); }));
    Key(QStringLiteral("ctrl+s"));
    // The file already exists, so its presence would prove nothing; the cleared Modified flag is
    // the sign that it can be read back.
    ASSERT_TRUE(WaitFor([this] { return !form->CurrentTable().Modified(); }));
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    EXPECT_EQ(saved.CellInfo[1][1].Text, QStringLiteral("開いた表"));
    EXPECT_EQ(saved.CellInfo[col][row + 1].Text, QStringLiteral("Q"));
}
}  // namespace
