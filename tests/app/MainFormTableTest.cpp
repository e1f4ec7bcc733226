#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "files/WorkFileWriter.h"
#include "model/Limits.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

class WindowTable : public MainWindowTest {
  protected:
    // Opens `bytes` as a work file through the open command.
    void Open(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("t.tbn"));
        ASSERT_TRUE(WriteBytes(path, bytes));
        dialogs->ExpectOpenFile(path);
        Action(*form, "openAction")->trigger();
    }
    QTemporaryDir dir;
};

// A table one column short of the largest column count takes one more column; the next is
// refused with the reason, and the table stays as it was.
TEST_F(WindowTable, AppendingPastTheLimitSaysWhyAndKeepsTheTable) {
    QString columns;
    columns.reserve(24 * Limits::kMaxColumns);
    for (int c = 0; c < Limits::kMaxColumns - 1; ++c)
        columns += QStringLiteral("<Col><Row/><Row/></Col>");
    Open(WorkFile(QStringLiteral("<Grid>") + columns + QStringLiteral("</Grid>")));
    ASSERT_EQ(Grid(*form)->ColCount(), Limits::kMaxColumns - 1);
    Action(*form, "addColumnAction")->trigger();
    ASSERT_EQ(Grid(*form)->ColCount(), Limits::kMaxColumns);
    EXPECT_EQ(form->CurrentTable().CellInfo[Limits::kMaxColumns - 1][1], DefaultCell());
    Grid(*form)->MoveTo(3, 1);
    const TTable before = form->CurrentTable();
    dialogs->ExpectError(QStringLiteral("列を追加出来ません: 列数の上限は 65536 です."));
    Button(*form, "addColumnButton")->click();
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_EQ(Grid(*form)->ColCount(), Limits::kMaxColumns);
    EXPECT_EQ(Grid(*form)->Col(), 3);
}

TEST_F(WindowTable, TheTitleFieldEditsTheTablesTitle) {
    TitleField(*form)->setFocus();
    QTest::keyClicks(TitleField(*form), QStringLiteral("Q3 "));
    QKeyEvent kanji(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("売上"));
    QApplication::sendEvent(TitleField(*form), &kanji);
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("Q3 売上"));
    TitleField(*form)->clear();
    EXPECT_TRUE(form->CurrentTable().Title.isEmpty());
    TTable other = FreshTable();
    other.Title = QStringLiteral("別の表");
    // The typed title is a change: opening asks first.
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    Open(WorkFileBytes(other));
    EXPECT_EQ(TitleField(*form)->text(), QStringLiteral("別の表"));
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("別の表"));
}

TEST_F(WindowTable, DraggingAHeaderLineSizesTheTablesColumn) {
    const QRect header = Grid(*form)->CellRect(2, 0);
    const QPoint line(header.right() + 1, header.center().y());
    QWidget* viewport = Grid(*form)->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, line);
    QTest::mouseMove(viewport, line + QPoint(25, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, line + QPoint(25, 0));
    EXPECT_EQ(form->CurrentTable().Grid.ColWidth(2), 64 + 25);
}

// The program creates the window with its dialogs; a window made alone has none, and the
// commands that show one do nothing instead of failing.
TEST(MainWindowAlone, CommandsThatShowADialogDoNothingWithoutIt) {
    TMainForm alone;
    auto scripted = std::make_unique<TScriptedDialogs>();
    alone.SetDialogs(std::move(scripted));  // any dialog shown fails the test
    const TTable before = alone.CurrentTable();
    Action(alone, "columnWidthAction")->trigger();
    Action(alone, "rowHeightAction")->trigger();
    OutputButton(alone)->click();
    EXPECT_EQ(alone.CurrentTable(), before);
    alone.SetDialogs(nullptr);
}

}  // namespace
