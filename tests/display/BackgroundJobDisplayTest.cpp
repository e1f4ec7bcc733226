// On a real display: a large work file opened through the real open chooser runs on its
// worker while the window is moved, resized and repainted; the progress window shows after
// half a second, its 中 止 is pressed with the real pointer, and the table is as before.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>

#include "app/BackgroundJob.h"
#include "dialogs/ProgressDlg.h"
#include "files/WorkFileWriter.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DocumentCells.h"

namespace {

// Counts the paints of a widget.
class PaintCount : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class JobDisplay : public RealDisplayTest {};

TEST_F(JobDisplay, ALargeOpenIsStoppedWhileTheWindowMovesAndRepaints) {
    // 16 x 16,384 cells in the file; the open table holds other texts, unchanged.
    TTable big = FreshTable();
    big.Title = QStringLiteral("大きな表");
    big.Grid.SetColCount(16);
    big.Grid.SetRowCount(16384);
    big.InitCellInfo();
    for (int c = 1; c < 16; ++c)
        for (int r = 1; r < 16384; ++r)
            big.CellInfo[c][r].Text = QStringLiteral("新%1-%2").arg(c).arg(r);
    const QString path = workDir.filePath(QStringLiteral("big.tbn"));
    WriteWorkFile(big, path);
    HandOverTable(*form, [](TTable& table) {
        table.Title = QStringLiteral("元の表");
        table.CellInfo[1][1].Text = QStringLiteral("元のまま");
    });
    const TTable before = form->CurrentTable();

    // The worker waits at its first report until the steps below are done, so that the
    // open lasts as long as they take whatever the machine's speed.
    std::atomic<bool> release{false};
    std::atomic<int> reports{0};
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        if (++reports == 1)
            while (!release) std::this_thread::yield();
    };
    PaintCount paints;
    Grid(*form)->viewport()->installEventFilter(&paints);
    bool stepsDone = false;
    QString countShown;
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] {
        QTimer::singleShot(0, form.get(), [&] {
            TProgressForm* progress = form->Jobs().ProgressWindow();
            ASSERT_TRUE(WaitFor([&] { return progress->isVisible(); }));
            countShown = progress->findChild<QLabel*>(QStringLiteral("countLabel"))->text();
            // Moved and resized by the window manager while the file is read.
            const QPoint oldPos = form->pos();
            const int paintsBefore = paints.paints;
            Xdo({QStringLiteral("windowmove"), QString::number(form->winId()),
                 QString::number(oldPos.x() + 120), QString::number(oldPos.y() + 40)});
            ASSERT_TRUE(WaitFor([&] { return form->pos() != oldPos; }));
            Xdo({QStringLiteral("windowsize"), QString::number(form->winId()),
                 QStringLiteral("700"), QStringLiteral("520")});
            ASSERT_TRUE(WaitFor([&] { return paints.paints > paintsBefore; }))
                << "the grid repaints while the worker reads";
            Screenshot(QStringLiteral("job-open-progress"));
            Click(progress->findChild<QPushButton*>(QStringLiteral("stopButton")));
            ASSERT_TRUE(WaitFor([&] { return progress->Cancelled(); }));
            stepsDone = true;
            release = true;
        });
    });
    Key(QStringLiteral("ctrl+o"));
    RunScript(QStringLiteral("wait_other_active\nxdotool type --delay 20 '%1'\n"
                             "xdotool key Return\n")
                  .arg(path));
    ASSERT_TRUE(WaitFor([&] { return release.load(); }));
    ASSERT_TRUE(WaitFor([&] { return !form->Jobs().Busy(); }));
    release = true;  // whatever failed above, the worker goes on
    EXPECT_TRUE(stepsDone);
    EXPECT_TRUE(countShown.endsWith(QStringLiteral(" バイト"))) << countShown.toStdString();
    EXPECT_FALSE(form->Jobs().ProgressWindow()->isVisible());
    EXPECT_TRUE(form->CurrentTable() == before) << "the table as before";
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(TitleField(*form)->text(), QStringLiteral("元の表"));
    Screenshot(QStringLiteral("job-open-stopped"));
}

TEST_F(JobDisplay, KeysAndClicksWhileAnOpenRunsAreDroppedWithTheReasonShown) {
    TTable small = FreshTable();
    small.Title = QStringLiteral("開いた表");
    small.InitCellInfo();
    small.CellInfo[2][2].Text = QStringLiteral("ファイルから");
    const QString path = workDir.filePath(QStringLiteral("small.tbn"));
    WriteWorkFile(small, path);
    // No progress window in the way: what the window is given goes to it.
    form->Jobs().ShowAfterMs = 600000;
    std::atomic<bool> release{false};
    form->Jobs().WorkerProbe = [&](std::int64_t, std::int64_t) {
        while (!release) std::this_thread::yield();
    };
    bool checked = false;
    QObject::connect(&form->Jobs(), &TBackgroundJob::started, form.get(), [&] {
        QTimer::singleShot(0, form.get(), [&] {
            const QPoint current(Grid(*form)->Col(), Grid(*form)->Row());
            Click(Grid(*form)->viewport(), Grid(*form)->CellRect(3, 3).center());
            Key(QStringLiteral("x Delete ctrl+n"));
            QTest::qWait(500);
            EXPECT_EQ(StatusLine(*form)->currentMessage(),
                      QStringLiteral("処理中です。終わるまでお待ちください"));
            EXPECT_FALSE(form->Editing()) << "no key reached the grid";
            EXPECT_EQ(QPoint(Grid(*form)->Col(), Grid(*form)->Row()), current)
                << "no click reached it";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no question was asked";
            Screenshot(QStringLiteral("job-input-dropped"));
            checked = true;
            release = true;
        });
    });
    Key(QStringLiteral("ctrl+o"));
    RunScript(QStringLiteral("wait_other_active\nxdotool type --delay 20 '%1'\n"
                             "xdotool key Return\n")
                  .arg(path));
    ASSERT_TRUE(WaitFor([&] { return release.load() && !form->Jobs().Busy(); }));
    release = true;
    EXPECT_TRUE(checked);
    EXPECT_TRUE(form->CurrentTable() == small) << "the open went to its end, and only it";
    EXPECT_EQ(TitleField(*form)->text(), QStringLiteral("開いた表"));
}

}  // namespace
