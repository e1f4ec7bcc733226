// The export run's boundaries, through the output dialog: an encoder whose buffer cannot
// grow and a worker thread the system refuses each end the run with the program's message,
// leave the dialog open and the next run working.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "dialogs/OutputDlg.h"
#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "tests/support/OutputFixture.h"

namespace {

class ExportBoundaries : public OutputWindowTest {
  protected:
    void SetUp() override {
        OutputWindowTest::SetUp();
        FillTable(16, QStringLiteral("境界"));
        Choose(omFrameFirst, pgAcrossFirst);
        outputForm->show();
    }
    void TearDown() override {
        if (outputForm) outputForm->SetFaultPoints(nullptr);
        OutputWindowTest::TearDown();
    }
    // The dialog's runs fail where `point` of the fault points throws.
    template <typename Point, typename Hook>
    void FailAt(Point TExportFaultPoints::*point, Hook hook) {
        auto faults = std::make_unique<TExportFaultPoints>();
        (*faults).*point = std::move(hook);
        outputForm->SetFaultPoints(std::move(faults));
    }
    // A run that fails with `message` in the error box and writes nothing, then, with the
    // fault points cleared, one that works.
    void ExpectFailedRunThenAWorkingOne(const QString& message) {
        QTemporaryDir out;
        auto files = [&] { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); };
        if (!outputForm->isVisible()) outputForm->show();
        dialogs->ExpectDirectory(out.path());
        dialogs->ExpectError(message);
        StartButton()->click();
        EXPECT_TRUE(outputForm->isVisible()) << "the dialog stays open";
        EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();

        outputForm->SetFaultPoints(nullptr);
        dialogs->ExpectDirectory(out.path());
        StartButton()->click();
        EXPECT_FALSE(outputForm->isVisible()) << "a run that works closes the dialog";
        EXPECT_EQ(files().size(), 4);
    }
};

TEST_F(ExportBoundaries, AnOutputBufferThatCannotGrowEndsTheRunWithTheMemoryMessage) {
    FailAt(&TExportFaultPoints::beforeBufferGrowth, [](std::size_t) { throw std::bad_alloc(); });
    ExpectFailedRunThenAWorkingOne(QStringLiteral("メモリが不足しています."));
}

// The first worker refused, or one after another has started: a worker that started is
// stopped and joined before the message, so nothing is left running.
TEST_F(ExportBoundaries, AWorkerThreadThatCannotStartEndsTheRunWithItsMessage) {
    std::vector<int> cases{0};
    if (QThread::idealThreadCount() > 1) cases.push_back(1);
    for (const int refused : cases) {
        SCOPED_TRACE(testing::Message() << "worker " << refused << " refused");
        int started = 0;
        FailAt(&TExportFaultPoints::beforeThreadStart, [&started, refused](int worker) {
            if (worker == refused)
                throw std::system_error(EAGAIN, std::generic_category(), "thread");
            ++started;
        });
        ExpectFailedRunThenAWorkingOne(ThreadStartFailedMessage() + u'.');
        EXPECT_EQ(started, refused);
    }
    EXPECT_EQ(ThreadStartFailedMessage(), QStringLiteral("出力処理を開始できません"));
}

}  // namespace
