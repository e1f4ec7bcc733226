// On a real display: rows selected by dragging across their headers, inserted from the
// menu, deleted from the tool bar with the question answered, the deletion undone, a
// column fitted by a double click on its header line, down to the saved file.
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "files/WorkFileReader.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DocumentCells.h"

namespace {

class RowsOnScreen : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        // A click of the test before at the same spot would make the first click here a
        // double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }
    QPoint Global(const QPoint& viewportPoint) const {
        return Grid(*form)->viewport()->mapToGlobal(viewportPoint);
    }
    static QString XY(const QPoint& g) { return QStringLiteral("%1 %2").arg(g.x()).arg(g.y()); }
    QPoint RowHeaderCentre(int row) const { return Global(Grid(*form)->CellRect(0, row).center()); }
};

TEST_F(RowsOnScreen, InsertDeleteUndoAndFitDownToTheFile) {
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int r = 1; r < 5; ++r) cells[1][r].Text = QStringLiteral("r%1").arg(r);
    });
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[2][1].Text = QStringLiteral("a rather longer text");
    });
    Grid(*form)->viewport()->update();

    // Drag from row 2's header to row 3's.
    const QPoint from = RowHeaderCentre(2), to = RowHeaderCentre(3);
    Xdo({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
         QStringLiteral("mousedown"), QStringLiteral("1")});
    Xdo({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y() - 3)});
    Xdo({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
         QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(WaitFor([this] {
        return Grid(*form)->Selection() == TCellRange{1, 2, 4, 3} && Grid(*form)->WholeRows();
    })) << Grid(*form)->Selection().Top
        << "-" << Grid(*form)->Selection().Bottom;

    // 編集 › 行 › 挿入 by the keyboard: Up wraps round to the last item, 行.
    Key(QStringLiteral("alt+e"));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* edit = QApplication::activePopupWidget();
    Key(QStringLiteral("Up Right"));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != edit; }));
    Key(QStringLiteral("Down Return"));  // past 追加 to 挿入
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->RowCount() == 7; }));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][2].Text, QString());
    EXPECT_EQ(form->CurrentTable().CellInfo[1][4].Text, QStringLiteral("r2"));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 2, 4, 3}));
    Screenshot(QStringLiteral("rows-inserted"));

    // The tool bar's 行の削除 asks about the two selected rows; Return answers Yes.
    TQuestionWatch watch;
    const QPoint button = Button(*form, "deleteRowButton")
                              ->mapToGlobal(Button(*form, "deleteRowButton")->rect().center());
    RunScript(QStringLiteral("xdotool mousemove %1 click 1\nwait_other_active\nsleep 0.3\n"
                             "xdotool key Return\nwait_main_active\n")
                  .arg(XY(button)));
    watch.Stop();
    EXPECT_EQ(watch.asked, QStringLiteral("選択した 2 行を削除しますか？"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->RowCount() == 5; }));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][2].Text, QStringLiteral("r2"));

    // Ctrl+Z brings the two empty rows back.
    Grid(*form)->setFocus();
    Key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->RowCount() == 7; }));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][4].Text, QStringLiteral("r2"));

    // A double click on the line right of column 2's header fits it to its longest text.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QRect header = Grid(*form)->CellRect(2, 0);
    const QPoint line = Global(QPoint(header.right() + 1, header.center().y()));
    Xdo({QStringLiteral("mousemove"), QString::number(line.x()), QString::number(line.y()),
         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->ColWidth(2) > 64; }));
    const int fitted = Grid(*form)->ColWidth(2);
    Xdo({QStringLiteral("mousemove"), QString::number(line.x() + 200),
         QString::number(line.y() + 150)});
    Screenshot(QStringLiteral("rows-fitted"));

    const QString file = SaveThroughTheDialog(QStringLiteral("rows.tbn"));
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    ASSERT_EQ(saved.Grid.RowCount(), 7);
    const QString texts[] = {QString(),           QStringLiteral("r1"), QString(),
                             QString(),           QStringLiteral("r2"), QStringLiteral("r3"),
                             QStringLiteral("r4")};
    for (int r = 1; r < 7; ++r) EXPECT_EQ(saved.CellInfo[1][r].Text, texts[r]) << r;
    EXPECT_EQ(saved.Grid.ColWidth(2), fitted);
    EXPECT_EQ(saved.Grid.ColWidth(1), 64);
}

}  // namespace
