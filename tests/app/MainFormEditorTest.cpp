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

#include "tests/support/MainWindowFixture.h"

namespace {

class Editor : public MainWindowTest {
  protected:
    // The editor's rectangle over a cell, in the main window's client coordinates.
    QPoint EditorOrigin(int col, int row) const {
        return form->grid_->geometry().topLeft() + form->grid_->CellRect(col, row).topLeft() +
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
    ASSERT_TRUE(form->CellInfo[2][2].Text.isEmpty()) << "not stored while typing";
    QFocusEvent out(QEvent::FocusOut, GetParam());
    QApplication::sendEvent(form->cellEditor_, &out);
    EXPECT_EQ(form->CellInfo[2][2].Text, QStringLiteral("hello"));
    form->CellInfo[2][2].Text = QStringLiteral("changed since");
    QApplication::sendEvent(form->cellEditor_, &out);
    EXPECT_EQ(form->CellInfo[2][2].Text, QStringLiteral("changed since"))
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
    form->CellInfo[2][3].Text = QStringLiteral("below");
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("hello"));
    TurnWheelDown(GetParam() ? form->cellEditor_->viewport() : form->grid_->viewport());
    EXPECT_EQ(form->grid_->Row(), 3);
    EXPECT_EQ(form->CellInfo[2][2].Text, QStringLiteral("hello"));
    EXPECT_EQ(form->CellInfo[2][3].Text, QStringLiteral("below"));
    // The move ends the editing; the grid has the focus, so no key goes elsewhere.
    EXPECT_FALSE(form->Editing());
    EXPECT_FALSE(form->cellEditor_->isVisible());
    EXPECT_TRUE(form->grid_->hasFocus());
    // Editing again goes into the new cell only.
    TypeIntoEditor(QStringLiteral("!"));
    EXPECT_EQ(form->cellEditor_->geometry().topLeft(), EditorOrigin(2, 3));
    ClickCell(4, 4);
    EXPECT_EQ(form->CellInfo[2][2].Text, QStringLiteral("hello"));
    EXPECT_EQ(form->CellInfo[2][3].Text, QStringLiteral("!below"));
}

INSTANTIATE_TEST_SUITE_P(OverGridOrEditor, EditorWheel, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OverEditor" : "OverGrid"; });

class EditorLineBreaks : public Editor, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(EditorLineBreaks, EnteringAndLeavingWithoutTypingKeepsTheBytes) {
    const QString text = QString::fromUtf16(GetParam());
    form->CellInfo[2][2].Text = text;
    ClickCell(2, 2);
    TypeIntoEditor(QString());  // clicked into, nothing typed
    ClickCell(3, 3);
    EXPECT_EQ(form->CellInfo[2][2].Text, text);
    dialogs->ExpectSaveFile(std::nullopt);
    ClickCell(2, 2);
    TypeIntoEditor(QString());
    form->saveAction_->trigger();  // a command that stores the editor first
    EXPECT_EQ(form->CellInfo[2][2].Text, text);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorLineBreaks,
                         ::testing::Values(u"a\nb", u"a\rb", u"a\r\nb", u"a\r\r\nb\n"));

TEST_F(Editor, FormatsAppliedWhileTypingShowInTheEditorAndKeepTheText) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("hello"));
    QTest::mouseClick(form->boldButton_, Qt::LeftButton);
    QTest::mouseClick(form->italicButton_, Qt::LeftButton);
    QTest::mouseClick(form->underlineButton_, Qt::LeftButton);
    QTest::mouseClick(form->alignRightButton_, Qt::LeftButton);
    EXPECT_TRUE(form->cellEditor_->font().bold());
    EXPECT_TRUE(form->cellEditor_->font().italic());
    EXPECT_TRUE(form->cellEditor_->font().underline());
    EXPECT_EQ(form->cellEditor_->document()->defaultTextOption().alignment(), Qt::AlignRight);
    EXPECT_TRUE(form->cellEditor_->hasFocus()) << "tool buttons leave the focus in the editor";
    EXPECT_EQ(form->cellEditor_->toPlainText(), QStringLiteral("hello"));

    dialogs->ExpectColor(QColor(255, 0, 0));
    QTest::mouseClick(form->textColorSwatch_, Qt::LeftButton);
    dialogs->ExpectColor(QColor(0, 0, 255));
    QTest::mouseClick(form->backColorSwatch_, Qt::LeftButton);
    EXPECT_EQ(form->cellEditor_->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(form->cellEditor_->palette().color(QPalette::Base), QColor(0, 0, 255));

    // The size and font boxes take the focus, which stores the text; the editor stays over
    // the cell and shows the new size and face.
    QLineEdit* size = form->sizeBox_->lineEdit();
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("20"));
    EXPECT_EQ(form->CellInfo[2][2].Text, QStringLiteral("hello"));
    EXPECT_TRUE(form->cellEditor_->isVisible());
    EXPECT_EQ(form->cellEditor_->font().pixelSize(), 27);
    const int face = form->fontBox_->findText(QStringLiteral("ＭＳ ゴシック"));
    ASSERT_GE(face, 0);
    form->fontBox_->setFocus();
    form->fontBox_->setCurrentIndex(face);
    emit form->fontBox_->activated(face);
    EXPECT_EQ(form->cellEditor_->font().family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(form->cellEditor_->toPlainText(), QStringLiteral("hello"));
    EXPECT_EQ(form->cellEditor_->geometry().topLeft(), EditorOrigin(2, 2));
}

TEST_F(Editor, ClickingTheTitleFieldStoresAndTheNextRepaintHidesTheEditor) {
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("hello"));
    QTest::mouseClick(form->titleField_, Qt::LeftButton);
    form->titleField_->setFocus();
    form->grid_->viewport()->repaint();
    EXPECT_FALSE(form->cellEditor_->isVisible());
    EXPECT_EQ(form->CellInfo[2][2].Text, QStringLiteral("hello"));
}

TEST_F(Editor, FontBoxListsEachFamilyOnceByNameSortedAndDropsTwentyRows) {
    QStringList items;
    for (int i = 0; i < form->fontBox_->count(); ++i) items << form->fontBox_->itemText(i);
    QStringList sorted = items;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(items, sorted);
    EXPECT_EQ(items.size(), QSet<QString>(items.begin(), items.end()).size()) << "each once";
    for (const QString& item : items)
        EXPECT_FALSE(item.contains(QStringLiteral(" ["))) << item.toStdString();
    // Enough entries to need scrolling, whatever this machine has installed.
    for (int i = 0; i < 40; ++i) form->fontBox_->addItem(QStringLiteral("zz%1").arg(i));
    form->fontBox_->showPopup();
    Settle();
    QAbstractItemView* list = form->fontBox_->view();
    const int rowHeight = list->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_NEAR(list->viewport()->height() / static_cast<double>(rowHeight), 20.0, 1.0);
    // As wide as the longest name.
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (const QString& item : items) widest = std::max(widest, metrics.horizontalAdvance(item));
    EXPECT_GE(list->viewport()->width(), widest) << "the longest name is cut";
    form->fontBox_->hidePopup();
}

}  // namespace
