// Typed text on a real display: whatever takes the focus, the activation or the current
// cell while the editor holds text, the text stays in its cell and a save writes it there.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "files/WorkFileReader.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DocumentCells.h"

namespace {

enum class Path {
    ColourOk,
    ColourCancel,
    MenuByMouse,
    MenuByAltE,
    WheelOverGrid,
    WheelOverEditor,
    IntInputDialog,
    MessageBox,
};

std::string Name(Path path) {
    switch (path) {
        case Path::ColourOk:
            return "ColourDialogOk";
        case Path::ColourCancel:
            return "ColourDialogCancel";
        case Path::MenuByMouse:
            return "EditMenuByMouseClosedWithEsc";
        case Path::MenuByAltE:
            return "EditMenuByAltEClosedWithEsc";
        case Path::WheelOverGrid:
            return "WheelOverTheGrid";
        case Path::WheelOverEditor:
            return "WheelOverTheEditor";
        case Path::IntInputDialog:
            return "IntegerInputDialog";
        case Path::MessageBox:
            return "QuestionBox";
    }
    return "?";
}

class TypedText : public RealDisplayTest, public ::testing::WithParamInterface<Path> {
  protected:
    // Opens 編集 › 列 › 幅の一括変更 › "..." by the keyboard; the last Enter, which opens the
    // dialog, is left to the script that answers it.
    void OpenWidthSubmenuToLastItem() {
        Key(QStringLiteral("alt+e"));
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* edit = QApplication::activePopupWidget();
        // The menu opens on its first item; Up wraps round to the last, 行, and once more
        // reaches 列, which opens.
        Key(QStringLiteral("Up Up Right"));
        ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != edit; }));
        QWidget* column = QApplication::activePopupWidget();
        Key(QStringLiteral("Down Down Down Right"));  // past 追加, 挿入 and 削除 to 幅の一括変更
        ASSERT_TRUE(WaitFor([&] {
            return QApplication::activePopupWidget() != column &&
                   QApplication::activePopupWidget() != edit;
        }));
        Key(QStringLiteral("Down Down Down Down Down"));  // from "10" to "..."
    }
};

TEST_P(TypedText, StaysInItsCellAndIsSaved) {
    TypeIntoCell(2, 2, QStringLiteral("hello"));
    const Path path = GetParam();
    int expectedRow = 2;
    switch (path) {
        case Path::ColourOk:
        case Path::ColourCancel:
            Click(TextColorSwatch(*form));
            RunScript(QStringLiteral("wait_other_active\nxdotool key %1\nwait_main_active\n")
                          .arg(path == Path::ColourOk ? QStringLiteral("Return")
                                                      : QStringLiteral("Escape")));
            break;
        case Path::MenuByMouse: {
            QAction* edit = MenuBarAction(QStringLiteral("編集(&E)"));
            ASSERT_NE(edit, nullptr);
            Click(form->menuBar(), form->menuBar()->actionGeometry(edit).center());
            ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            Screenshot(QStringLiteral("edit-menu-open"));
            Key(QStringLiteral("Escape"));
            ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
            break;
        }
        case Path::MenuByAltE:
            Key(QStringLiteral("alt+e"));
            ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            Key(QStringLiteral("Escape"));
            ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
            break;
        case Path::WheelOverGrid:
            WheelDown(Grid(*form)->viewport(), Grid(*form)->CellRect(4, 4).center());
            expectedRow = 3;
            break;
        case Path::WheelOverEditor:
            WheelDown(CellEditor(*form), CellEditor(*form)->rect().center());
            expectedRow = 3;
            break;
        case Path::IntInputDialog: {
            // Where the dialog stands on the screen while it is open.
            QRect dialogFrame;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (intInputForm->isVisible()) dialogFrame = intInputForm->frameGeometry();
            });
            watch.start(50);
            OpenWidthSubmenuToLastItem();
            RunScript(
                QStringLiteral("xdotool key Return\nwait_other_active\n"
                               "xdotool key ctrl+a\nxdotool type 80\n"
                               "xdotool key Tab space\nwait_main_active\n"));
            EXPECT_EQ(Grid(*form)->ColWidth(1), 80);
            EXPECT_EQ(Grid(*form)->ColWidth(4), 80);
            const QPoint screenCentre = form->screen()->availableGeometry().center();
            EXPECT_LE((dialogFrame.center() - screenCentre).manhattanLength(), 30)
                << "dialog centre " << dialogFrame.center().x() << ',' << dialogFrame.center().y();
            break;
        }
        case Path::MessageBox:
            // The question before deleting a column, answered No by Esc.
            Click(Button(*form, "deleteColumnButton"));
            RunScript(
                QStringLiteral("wait_other_active\nxdotool key Escape\n"
                               "wait_main_active\n"));
            EXPECT_EQ(Grid(*form)->ColCount(), 5);
            break;
    }
    ASSERT_TRUE(WaitFor([this] { return form->isActiveWindow(); }));
    ASSERT_TRUE(WaitFor([&] { return Grid(*form)->Row() == expectedRow; }));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("hello"));
    if (expectedRow != 2) {
        // The move ended the editing; the grid has the keys.
        EXPECT_TRUE(WaitFor([&] { return !CellEditor(*form)->isVisible(); }));
        EXPECT_FALSE(form->Editing());
        EXPECT_TRUE(Grid(*form)->hasFocus());
    }
    Screenshot(QStringLiteral("after-") + QString::fromStdString(Name(path)));
    ClickCell(3, 3);
    ClickCell(2, 2);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("hello"));
    EXPECT_EQ(CellEditor(*form)->toPlainText(), QStringLiteral("hello"));

    const QString file = SaveThroughTheDialog(QStringLiteral("typed.tbn"));
    TTable saved;
    ReadWorkFile(file, saved);
    for (int c = 1; c < saved.CellInfo.ColCount(); ++c)
        for (int r = 1; r < saved.CellInfo.RowCount(); ++r)
            EXPECT_EQ(saved.CellInfo[c][r].Text,
                      c == 2 && r == 2 ? QStringLiteral("hello") : QString())
                << c << ',' << r;
}

INSTANTIATE_TEST_SUITE_P(Paths, TypedText,
                         ::testing::Values(Path::ColourOk, Path::ColourCancel, Path::MenuByMouse,
                                           Path::MenuByAltE, Path::WheelOverGrid,
                                           Path::WheelOverEditor, Path::IntInputDialog,
                                           Path::MessageBox),
                         [](const auto& info) { return Name(info.param); });

// Dark pixels of the editor as the X server shows it.
int InkOnScreen(QWidget* widget) {
    const QImage shot =
        QGuiApplication::primaryScreen()
            ->grabWindow(0, widget->mapToGlobal(QPoint(0, 0)).x(),
                         widget->mapToGlobal(QPoint(0, 0)).y(), widget->width(), widget->height())
            .toImage();
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) < 100;
    return ink;
}

TEST_F(RealDisplayTest, BoldClickedWhileTypingShowsBoldInTheEditor) {
    TypeIntoCell(2, 2, QStringLiteral("WWW"));
    const int plainInk = InkOnScreen(CellEditor(*form));
    Screenshot(QStringLiteral("typing-plain"));
    Click(Button(*form, "boldButton"));
    ASSERT_TRUE(WaitFor([this] { return CellEditor(*form)->font().bold(); }));
    ASSERT_TRUE(WaitFor([&] { return InkOnScreen(CellEditor(*form)) > plainInk * 5 / 4; }))
        << "plain " << plainInk << ", now " << InkOnScreen(CellEditor(*form));
    Screenshot(QStringLiteral("typing-bold"));
    EXPECT_TRUE(CellEditor(*form)->hasFocus());
    Type(QStringLiteral("!"));
    ASSERT_TRUE(
        WaitFor([this] { return CellEditor(*form)->toPlainText() == QStringLiteral("WWW!"); }));
    ClickCell(3, 3);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("WWW!"));
    EXPECT_TRUE(form->CurrentTable().CellInfo[2][2].Bold);
}

struct SizeCase {
    const char* typed;
    const char* shown;
    int stored;
};

class SizeBox : public RealDisplayTest,
                public ::testing::WithParamInterface<std::tuple<SizeCase, bool>> {};

// Typed into the real box, finished by Enter or by clicking another cell.
TEST_P(SizeBox, CorrectsOutOfRangeWhenTheEntryIsFinished) {
    const auto& [c, byEnter] = GetParam();
    ClickCell(2, 2);
    Click(::SizeBox(*form));
    ASSERT_TRUE(WaitFor([this] { return ::SizeBox(*form)->lineEdit()->hasFocus(); }));
    Key(QStringLiteral("ctrl+a"));
    Type(QString::fromLatin1(c.typed));
    ASSERT_TRUE(WaitFor([&] { return ::SizeBox(*form)->currentText() == QLatin1String(c.typed); }));
    if (byEnter) {
        Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitFor([&] {
            return ::SizeBox(*form)->currentText() == QLatin1String(c.shown);
        })) << ::SizeBox(*form)->currentText().toStdString();
    } else {
        ClickCell(3, 3);  // the box loses the focus before the click moves the selection
    }
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].FontSize, c.stored);
    EXPECT_EQ(form->CurrentTable().CellInfo[3][3].FontSize, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeBox,
    ::testing::Combine(::testing::Values(SizeCase{"14", "14", 14}, SizeCase{"30", "25", 25},
                                         SizeCase{"0", "5", 5}, SizeCase{"abc", "abc", 9}),
                       ::testing::Bool()));

TEST_F(RealDisplayTest, FontBoxDropsTwentyRowsOfFamilyNames) {
    for (int i = 0; i < 40; ++i) FontBox(*form)->addItem(QStringLiteral("zz%1").arg(i));
    Click(FontBox(*form));
    QAbstractItemView* list = FontBox(*form)->view();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
    Screenshot(QStringLiteral("font-box-open"));
    const int rowHeight = list->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_NEAR(list->viewport()->height() / static_cast<double>(rowHeight), 20.0, 1.0);
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitFor([&] { return !list->isVisible(); }));
}

TEST_F(RealDisplayTest, PickingTheSizeTheBoxShowsAppliesIt) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[1][1].FontSize = 12; });
    ClickCell(3, 3);  // the editor covers (1, 1) at start: a click there would go into it
    ClickCell(1, 1);
    // A Shift-click spans (1, 1)–(2, 2); the box keeps showing the current cell's 12, while
    // the other three cells are 9.
    const QRect far = Grid(*form)->CellRect(2, 2);
    Xdo(MoveTo(Grid(*form)->viewport(), far.center()) +
        QStringList{QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("click"),
                    QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("shift")});
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Selection() == TCellRange{1, 1, 2, 2}; }));
    ASSERT_EQ(::SizeBox(*form)->currentText(), QStringLiteral("12"));
    Click(::SizeBox(*form));
    ASSERT_TRUE(WaitFor([this] { return ::SizeBox(*form)->lineEdit()->hasFocus(); }));
    Key(QStringLiteral("F4"));  // drops the list
    QAbstractItemView* list = ::SizeBox(*form)->view();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
    const QRect item =
        list->visualRect(list->model()->index(::SizeBox(*form)->findText(QStringLiteral("12")), 0));
    Click(list->viewport(), item.center());
    ASSERT_TRUE(WaitFor([&] { return !list->isVisible(); }));
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 2; ++r)
            EXPECT_EQ(form->CurrentTable().CellInfo[c][r].FontSize, 12) << c << r;
}

// Rows typed with real keys, Tab between the values and Tab Tab over an empty cell, with no
// editor open after each Tab: every value lands in its cell, nothing in the title field, and
// the saved file holds them there. Ctrl+Tab then takes the focus out of the grid.
TEST_F(RealDisplayTest, TabAcrossARowWithAnEmptyCell) {
    const auto waitCol = [this](int col, int row) {
        return WaitFor([this, col, row] {
            return Grid(*form)->Col() == col && Grid(*form)->Row() == row &&
                   Grid(*form)->hasFocus() && !form->Editing();
        });
    };
    ClickCell(3, 3);
    ClickCell(1, 1);
    Type(QStringLiteral("a"));
    Key(QStringLiteral("Tab"));  // stores and leaves the editor
    ASSERT_TRUE(waitCol(2, 1));
    Key(QStringLiteral("Tab"));  // on the grid: over the empty cell
    ASSERT_TRUE(waitCol(3, 1));
    Type(QStringLiteral("c"));
    Key(QStringLiteral("Tab Tab"));  // the last column: the cell stays
    ASSERT_TRUE(waitCol(4, 1));
    Type(QStringLiteral("d"));
    Key(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(waitCol(3, 1));

    ClickCell(1, 2);
    Key(QStringLiteral("Tab"));  // a row that starts empty
    ASSERT_TRUE(waitCol(2, 2));
    Type(QStringLiteral("x"));
    Key(QStringLiteral("Tab Tab"));
    ASSERT_TRUE(waitCol(4, 2));
    Type(QStringLiteral("z"));
    Key(QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab"));
    ASSERT_TRUE(waitCol(1, 2));
    Screenshot(QStringLiteral("tab-across-rows"));

    // Ctrl+Tab: the output button, the next control; the cell stays current.
    Key(QStringLiteral("ctrl+Tab"));
    ASSERT_TRUE(WaitFor([this] { return OutputButton(*form)->hasFocus(); }));
    Screenshot(QStringLiteral("ctrl-tab-output-button"));
    EXPECT_EQ(Grid(*form)->Col(), 1);
    // The button's own Shift+Tab comes back to the grid, and Ctrl+Shift+Tab goes the other way.
    Key(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->hasFocus(); }));
    Key(QStringLiteral("ctrl+shift+Tab"));
    ASSERT_TRUE(WaitFor([this] {
        QWidget* now = QApplication::focusWidget();
        return now != nullptr && now != Grid(*form) && form->isAncestorOf(now);
    }));
    Screenshot(QStringLiteral("ctrl-shift-tab-previous-control"));
    ClickCell(2, 3);

    EXPECT_TRUE(TitleField(*form)->text().isEmpty()) << TitleField(*form)->text().toStdString();
    const QString file = SaveThroughTheDialog(QStringLiteral("tabbed.tbn"));
    TTable saved;
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    EXPECT_TRUE(saved.Title.isEmpty());
    const QStringList expected[] = {
        {QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d")},
        {QString(), QStringLiteral("x"), QString(), QStringLiteral("z")},
        {QString(), QString(), QString(), QString()},
        {QString(), QString(), QString(), QString()},
    };
    for (int r = 1; r < 5; ++r) {
        QStringList row;
        for (int c = 1; c < 5; ++c) row << saved.CellInfo[c][r].Text;
        EXPECT_EQ(row, expected[r - 1]) << "row " << r;
    }
}

}  // namespace
