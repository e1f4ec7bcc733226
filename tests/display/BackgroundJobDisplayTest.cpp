// On a real display: a large work file opened through the real open chooser runs on its
// worker while the window is moved, resized and repainted; the progress window shows after
// half a second, its 中 止 is pressed with the real pointer, and the table is as before. A
// large deletion of rows from the tool bar, and the undo of one from the keyboard, are
// stopped the same way, then done to the file.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "app/BackgroundJob.h"
#include "dialogs/ProgressDlg.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "model/EditStep.h"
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

class JobDisplay : public RealDisplayTest {
  protected:
    // What the stop of a job saw.
    struct TStoppedJob {
        std::atomic<bool> release{false};
        bool stopped = false;
        QString titleShown;
    };

    // Hands the window 3 x 20,000 data cells, each with a text of its own.
    void HandOverTwentyThousandRows() {
        HandOverTable(*form, [](TTable& table) {
            table.Grid.SetColCount(4);
            table.Grid.SetRowCount(20001);
            table.InitCellInfo();
            for (int c = 1; c < 4; ++c)
                for (int r = 1; r <= 20000; ++r)
                    table.CellInfo[c][r].Text = QStringLiteral("元%1-%2").arg(c).arg(r);
        });
    }

    // The next job waits at its reports (each of the threads building the columns at its
    // first) until its progress window showed, was photographed as `shot` and its 中 止 was
    // pressed with the real pointer; later jobs run freely once the probe is taken away.
    void StopTheNextJob(TStoppedJob& stop, const QString& shot) {
        form->Jobs().WorkerProbe = [&stop](std::int64_t, std::int64_t) {
            while (!stop.release) std::this_thread::yield();
        };
        auto stopNext = std::make_shared<bool>(true);
        QObject::connect(
            &form->Jobs(), &TBackgroundJob::started, form.get(), [this, &stop, shot, stopNext] {
                if (!std::exchange(*stopNext, false)) return;
                QTimer::singleShot(0, form.get(), [this, &stop, shot] {
                    TProgressForm* progress = form->Jobs().ProgressWindow();
                    ASSERT_TRUE(WaitFor([&] { return progress->isVisible(); }));
                    stop.titleShown = progress->windowTitle();
                    Screenshot(shot);
                    Click(progress->findChild<QPushButton*>(QStringLiteral("stopButton")));
                    ASSERT_TRUE(WaitFor([&] { return progress->Cancelled(); }));
                    stop.stopped = true;
                    stop.release = true;
                });
            });
    }
};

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

TEST_F(JobDisplay, ALargeRowDeletionIsStoppedByThePointerThenDoneDownToTheFile) {
    HandOverTwentyThousandRows();
    // A deletion of this size is made in place at once; here it goes to the worker.
    form->Jobs().InPlaceCells = 0;
    const TTable before = form->CurrentTable();
    const bool couldUndo = form->Document().History().CanUndo();
    TTable direct = before;
    {
        TEditStep step(QStringLiteral("step"), direct);
        step.DeleteRows(direct, 100, 15000);
    }
    Grid(*form)->SelectRows(100, 15099);
    const QPoint button = Button(*form, "deleteRowButton")
                              ->mapToGlobal(Button(*form, "deleteRowButton")->rect().center());
    TQuestionWatch watch;
    const QString clickAndYes =
        QStringLiteral(
            "xdotool mousemove %1 %2 click 1\nwait_other_active\nsleep 0.3\nxdotool key Return\n")
            .arg(button.x())
            .arg(button.y());

    TStoppedJob stop;
    StopTheNextJob(stop, QStringLiteral("job-delete-rows-progress"));
    RunScript(clickAndYes);
    ASSERT_TRUE(WaitFor([&] { return stop.release.load(); }));
    ASSERT_TRUE(WaitFor([&] { return !form->Jobs().Busy(); }));
    stop.release = true;
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(watch.asked, QStringLiteral("選択した 15000 行を削除しますか？"));
    EXPECT_EQ(stop.titleShown, QStringLiteral("削除中"));
    EXPECT_TRUE(form->CurrentTable() == before) << "the table as before";
    EXPECT_EQ(form->Document().History().CanUndo(), couldUndo);

    // Again, to its end, and saved.
    form->Jobs().WorkerProbe = nullptr;
    watch.asked.clear();
    RunScript(clickAndYes);
    ASSERT_TRUE(WaitFor([&] { return Grid(*form)->RowCount() == 5001; }));
    watch.Stop();
    EXPECT_EQ(watch.asked, QStringLiteral("選択した 15000 行を削除しますか？"));
    EXPECT_TRUE(form->CurrentTable() == direct);
    Screenshot(QStringLiteral("job-delete-rows-done"));
    const QString file = SaveThroughTheDialog(QStringLiteral("deleted.tbn"));
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    EXPECT_TRUE(saved == direct);
}

TEST_F(JobDisplay, TheUndoOfALargeRowDeletionIsStoppedThenDoneDownToTheFile) {
    HandOverTwentyThousandRows();
    const TTable before = form->CurrentTable();
    form->Document().ChangeCounts(
        QStringLiteral("行の削除"), 4, 5001,
        [](TEditStep& step, TTable& table) { step.DeleteRows(table, 100, 15000); });
    const TTable deleted = form->CurrentTable();
    // An undo of this size is made in place at once; here it goes to the worker.
    form->Jobs().InPlaceCells = 0;

    TStoppedJob stop;
    StopTheNextJob(stop, QStringLiteral("job-undo-rows-progress"));
    Key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(WaitFor([&] { return stop.release.load(); }));
    ASSERT_TRUE(WaitFor([&] { return !form->Jobs().Busy(); }));
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.titleShown, QStringLiteral("挿入中"));
    EXPECT_TRUE(form->CurrentTable() == deleted) << "the table as the deletion left it";
    EXPECT_TRUE(form->Document().History().CanUndo()) << "the step still to be undone";
    EXPECT_FALSE(form->Document().History().CanRedo());

    // Again, to its end, and saved.
    form->Jobs().WorkerProbe = nullptr;
    Key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(WaitFor([&] { return Grid(*form)->RowCount() == 20001 && !form->Jobs().Busy(); }));
    EXPECT_TRUE(form->CurrentTable() == before);
    EXPECT_TRUE(form->Document().History().CanRedo());
    Screenshot(QStringLiteral("job-undo-rows-done"));
    const QString file = SaveThroughTheDialog(QStringLiteral("undone.tbn"));
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    EXPECT_TRUE(saved == before);
}

}  // namespace
