// The export run's boundaries, through the output dialog: an encoder whose buffer cannot
// grow and a worker thread the system refuses each end the run with the program's message,
// leave the dialog open and the next run working.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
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
        TJpegEncoder::BeforeBufferGrowth = nullptr;
        BeforeExportThreadStart = nullptr;
        OutputWindowTest::TearDown();
    }
    // A run that fails with `message` in the error box and writes nothing, then, with the
    // seams cleared, one that works.
    void ExpectFailedRunThenAWorkingOne(const QString& message) {
        QTemporaryDir out;
        auto files = [&] { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); };
        if (!outputForm->isVisible()) outputForm->show();
        dialogs->ExpectDirectory(out.path());
        dialogs->ExpectError(message);
        StartButton()->click();
        EXPECT_TRUE(outputForm->isVisible()) << "the dialog stays open";
        EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();

        TJpegEncoder::BeforeBufferGrowth = nullptr;
        BeforeExportThreadStart = nullptr;
        dialogs->ExpectDirectory(out.path());
        StartButton()->click();
        EXPECT_FALSE(outputForm->isVisible()) << "a run that works closes the dialog";
        EXPECT_EQ(files().size(), 4);
    }
};

TEST_F(ExportBoundaries, AnOutputBufferThatCannotGrowEndsTheRunWithTheMemoryMessage) {
    TJpegEncoder::BeforeBufferGrowth = [](std::size_t) { throw std::bad_alloc(); };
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
        BeforeExportThreadStart = [&started, refused](int worker) {
            if (worker == refused)
                throw std::system_error(EAGAIN, std::generic_category(), "thread");
            ++started;
        };
        ExpectFailedRunThenAWorkingOne(ThreadStartFailedMessage() + u'.');
        EXPECT_EQ(started, refused);
    }
    EXPECT_EQ(ThreadStartFailedMessage(), QStringLiteral("出力処理を開始できません"));
}

}  // namespace
