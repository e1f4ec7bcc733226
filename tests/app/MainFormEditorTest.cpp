// The in-place editor: typed text reaches the cell it was typed into, once, whatever takes
// the focus or moves the current cell; formats applied while typing show in the editor.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSet>
#include <QToolButton>
#include <QWheelEvent>

#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

class Editor : public MainWindowTest {
  protected:
    // The editor's rectangle over a cell, in the main window's client coordinates.
    QPoint EditorOrigin(int col, int row) const {
        return Grid(*form)->geometry().topLeft() + Grid(*form)->CellRect(col, row).topLeft() +
               QPoint(1, 1);
    }
    void TurnWheelDown(QWidget* over) {
        QWheelEvent down(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &down);
        Settle();
    }
};

class EditorFocusLoss : public Editor, public ::testing::WithParamInterface<Qt::FocusReason> {};

// A dialog, a menu, a popup or another application taking the focus stores the text, so a
// repaint while the window is inactive, or anything the command then does, finds it in its cell.
TEST_P(EditorFocusLoss, StoresTheTypedText) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("hello"));
    ASSERT_TRUE(form->CurrentTable().CellInfo[2][2].Text.isEmpty()) << "not stored while typing";
    QFocusEvent out(QEvent::FocusOut, GetParam());
    QApplication::sendEvent(CellEditor(*form), &out);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("hello"));
    EditCells(*form,
              [&](TCellInfoArray& cells) { cells[2][2].Text = QStringLiteral("changed since"); });
    QApplication::sendEvent(CellEditor(*form), &out);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("changed since"))
        << "stored once: leaving again without typing writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Reasons, EditorFocusLoss,
                         ::testing::Values(Qt::ActiveWindowFocusReason, Qt::PopupFocusReason,
                                           Qt::MenuBarFocusReason, Qt::MouseFocusReason,
                                           Qt::TabFocusReason, Qt::OtherFocusReason));

class EditorWheel : public Editor, public ::testing::WithParamInterface<bool> {};

// One notch, over the grid or over the editor, stores the text in the cell it was typed into
// and moves the current cell one row, which ends the editing.
TEST_P(EditorWheel, StoresFirstThenMovesTheEditorOneRow) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][3].Text = QStringLiteral("below"); });
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("hello"));
    TurnWheelDown(GetParam() ? CellEditor(*form)->viewport() : Grid(*form)->viewport());
    EXPECT_EQ(Grid(*form)->Row(), 3);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("hello"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][3].Text, QStringLiteral("below"));
    // The move ends the editing; the grid has the focus, so no key goes elsewhere.
    EXPECT_FALSE(form->Editing());
    EXPECT_FALSE(CellEditor(*form)->isVisible());
    EXPECT_TRUE(Grid(*form)->hasFocus());
    // Editing again goes into the new cell only.
    TypeIntoEditor(QStringLiteral("!"));
    EXPECT_EQ(CellEditor(*form)->geometry().topLeft(), EditorOrigin(2, 3));
    ClickCell(4, 4);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("hello"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][3].Text, QStringLiteral("!below"));
}

INSTANTIATE_TEST_SUITE_P(OverGridOrEditor, EditorWheel, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OverEditor" : "OverGrid"; });

class EditorLineBreaks : public Editor, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(EditorLineBreaks, EnteringAndLeavingWithoutTypingKeepsTheBytes) {
    const QString text = QString::fromUtf16(GetParam());
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].Text = text; });
    ClickCell(2, 2);
    TypeIntoEditor(QString());  // clicked into, nothing typed
    ClickCell(3, 3);
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, text);
    dialogs->ExpectSaveFile(std::nullopt);
    ClickCell(2, 2);
    TypeIntoEditor(QString());
    Action(*form, "saveAction")->trigger();  // a command that stores the editor first
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, text);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorLineBreaks,
                         ::testing::Values(u"a\nb", u"a\rb", u"a\r\nb", u"a\r\r\nb\n"));

TEST_F(Editor, FormatsAppliedWhileTypingShowInTheEditorAndKeepTheText) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("hello"));
    QTest::mouseClick(Button(*form, "boldButton"), Qt::LeftButton);
    QTest::mouseClick(Button(*form, "italicButton"), Qt::LeftButton);
    QTest::mouseClick(Button(*form, "underlineButton"), Qt::LeftButton);
    QTest::mouseClick(Button(*form, "alignRightButton"), Qt::LeftButton);
    EXPECT_TRUE(CellEditor(*form)->font().bold());
    EXPECT_TRUE(CellEditor(*form)->font().italic());
    EXPECT_TRUE(CellEditor(*form)->font().underline());
    EXPECT_EQ(CellEditor(*form)->document()->defaultTextOption().alignment(), Qt::AlignRight);
    EXPECT_TRUE(CellEditor(*form)->hasFocus()) << "tool buttons leave the focus in the editor";
    EXPECT_EQ(CellEditor(*form)->toPlainText(), QStringLiteral("hello"));

    dialogs->ExpectColor(QColor(255, 0, 0));
    QTest::mouseClick(TextColorSwatch(*form), Qt::LeftButton);
    dialogs->ExpectColor(QColor(0, 0, 255));
    QTest::mouseClick(BackColorSwatch(*form), Qt::LeftButton);
    EXPECT_EQ(CellEditor(*form)->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(CellEditor(*form)->palette().color(QPalette::Base), QColor(0, 0, 255));

    // The size and font boxes take the focus, which stores the text; the editor stays over
    // the cell and shows the new size and face.
    QLineEdit* size = SizeBox(*form)->lineEdit();
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("20"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("hello"));
    EXPECT_TRUE(CellEditor(*form)->isVisible());
    EXPECT_EQ(CellEditor(*form)->font().pixelSize(), 27);
    const int face = FontBox(*form)->findText(QStringLiteral("ＭＳ ゴシック"));
    ASSERT_GE(face, 0);
    FontBox(*form)->setFocus();
    FontBox(*form)->setCurrentIndex(face);
    emit FontBox(*form)->activated(face);
    EXPECT_EQ(CellEditor(*form)->font().family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(CellEditor(*form)->toPlainText(), QStringLiteral("hello"));
    EXPECT_EQ(CellEditor(*form)->geometry().topLeft(), EditorOrigin(2, 2));
}

TEST_F(Editor, ClickingTheTitleFieldStoresAndTheNextRepaintHidesTheEditor) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("hello"));
    QTest::mouseClick(TitleField(*form), Qt::LeftButton);
    TitleField(*form)->setFocus();
    Grid(*form)->viewport()->repaint();
    EXPECT_FALSE(CellEditor(*form)->isVisible());
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("hello"));
}

TEST_F(Editor, FontBoxListsEachFamilyOnceByNameSortedAndDropsTwentyRows) {
    QStringList items;
    for (int i = 0; i < FontBox(*form)->count(); ++i) items << FontBox(*form)->itemText(i);
    QStringList sorted = items;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(items, sorted);
    EXPECT_EQ(items.size(), QSet<QString>(items.begin(), items.end()).size()) << "each once";
    for (const QString& item : items)
        EXPECT_FALSE(item.contains(QStringLiteral(" ["))) << item.toStdString();
    // Enough entries to need scrolling, whatever this machine has installed.
    for (int i = 0; i < 40; ++i) FontBox(*form)->addItem(QStringLiteral("zz%1").arg(i));
    FontBox(*form)->showPopup();
    Settle();
    QAbstractItemView* list = FontBox(*form)->view();
    const int rowHeight = list->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_NEAR(list->viewport()->height() / static_cast<double>(rowHeight), 20.0, 1.0);
    // As wide as the longest name.
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (const QString& item : items) widest = std::max(widest, metrics.horizontalAdvance(item));
    EXPECT_GE(list->viewport()->width(), widest) << "the longest name is cut";
    FontBox(*form)->hidePopup();
}

}  // namespace
