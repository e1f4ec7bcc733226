// Tables let go of are freed on the worker: the worker runs what it is handed without the
// window waiting, before its next job; the document hands over the cells and steps of a
// table it replaces, and keeps everything else as before; through the window a table
// opened or imported over is freed by the worker, not on the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/BackgroundJob.h"
#include "app/Document.h"
#include "files/WorkFileWriter.h"
#include "model/EditStep.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A text of its own memory, which a cell and a step share while they hold it.
QString ProbeText() { return QString::number(1234567).repeated(3); }

TEST(BackgroundRelease, RunsOnTheWorkerWithoutWaitingAndBeforeTheNextJob) {
    QWidget window;
    TBackgroundJob jobs(&window);
    std::atomic<bool> go{false}, released{false};
    std::thread::id releasedOn;
    jobs.Post([&] {
        while (!go) std::this_thread::yield();
        releasedOn = std::this_thread::get_id();
        released = true;
    });
    // Back while the release still waits: nobody waited for it.
    EXPECT_FALSE(released);
    EXPECT_FALSE(jobs.Busy());
    go = true;
    bool releasedBeforeWork = false;
    ASSERT_TRUE(jobs.Run({S("t"), S("u")}, [&](const TProgress&) {
        releasedBeforeWork = released;
    }));
    EXPECT_TRUE(releasedBeforeWork);
    EXPECT_NE(releasedOn, std::this_thread::get_id());
}

TEST(BackgroundRelease, WhatIsStillToBeFreedAtTheEndIsFreed) {
    std::atomic<int> released{0};
    {
        QWidget window;
        TBackgroundJob jobs(&window);
        for (int i = 0; i < 3; ++i)
            jobs.Post([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ++released;
            });
    }
    EXPECT_EQ(released, 3);
}

// The document's commands that let a table go.
enum class LetGo { Replace, Restore, MakeNew };

const char* Name(LetGo l) {
    switch (l) {
        case LetGo::Replace: return "Replace";
        case LetGo::Restore: return "Restore";
        case LetGo::MakeNew: return "MakeNew";
    }
    return "";
}

// What the document shows after the command, apart from where the old table went.
struct TShown {
    TTable table;
    std::uint64_t revision = 0;
    bool modified = false, canUndo = false;
    QString filePath;
    int historyChanges = 0;
};

class DocumentRelease : public ::testing::TestWithParam<LetGo> {
  protected:
    // A document whose cell (1, 1) and whose one step hold `probe`, then let go of.
    TShown Run(TDocument& document, const QString& probe) {
        document.Change(S("入力"), [&](TEditStep& step, TTable& table) {
            step.WriteField(table, TCellRange{1, 1, 1, 1}, &TCellInfo::Text, probe);
        });
        TShown shown;
        QObject::connect(&document, &TDocument::historyChanged, [&] { ++shown.historyChanges; });
        TTable read = FreshTable();
        read.Title = S("読んだ表");
        read.Grid.SetColCount(3);
        read.Grid.SetRowCount(4);
        read.InitCellInfo();
        read.CellInfo[2][3].Text = S("新");
        switch (GetParam()) {
            case LetGo::Replace: document.Replace(std::move(read)); break;
            case LetGo::Restore: document.Restore(std::move(read)); break;
            case LetGo::MakeNew: document.MakeNew(); break;
        }
        QObject::disconnect(&document, &TDocument::historyChanged, nullptr, nullptr);
        shown.table = document.Table();
        shown.revision = document.Table().Revision();
        shown.modified = document.Modified();
        shown.canUndo = document.History().CanUndo();
        shown.filePath = document.FilePath();
        return shown;
    }
};

TEST_P(DocumentRelease, HandsTheOldCellsAndStepsOverAndShowsWhatItShowedBefore) {
    // Freed at once without a release, as before.
    TDocument direct;
    const QString directProbe = ProbeText();
    const TShown expected = Run(direct, directProbe);
    EXPECT_TRUE(directProbe.isDetached()) << "freed in place";

    TDocument document;
    std::vector<std::function<void()>> handed;
    document.ReleaseThrough([&](std::function<void()> free) { handed.push_back(std::move(free)); });
    const QString probe = ProbeText();
    const TShown shown = Run(document, probe);
    if (GetParam() == LetGo::MakeNew) {
        // The new table keeps the old columns' memory: freed here, as before.
        EXPECT_TRUE(handed.empty());
        EXPECT_TRUE(probe.isDetached());
    } else {
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_FALSE(probe.isDetached()) << "the old cell and step are held until freed";
        handed[0]();
        EXPECT_TRUE(probe.isDetached()) << "freeing lets go of both";
        // The columns' memory comes back to the document's thread.
        QCoreApplication::sendPostedEvents(&document);
    }

    EXPECT_TRUE(shown.table == expected.table);
    EXPECT_EQ(shown.revision, expected.revision);
    EXPECT_EQ(shown.modified, expected.modified);
    EXPECT_EQ(shown.canUndo, expected.canUndo);
    EXPECT_FALSE(shown.canUndo);
    EXPECT_EQ(shown.filePath, expected.filePath);
    EXPECT_EQ(shown.historyChanges, expected.historyChanges);
}

// The commands that hand the old table over.
class DocumentHandOver : public DocumentRelease {};

TEST_P(DocumentHandOver, WhatIsHandedOverIsFreedEvenAfterTheDocumentWent) {
    std::vector<std::function<void()>> handed;
    const QString probe = ProbeText();
    {
        TDocument document;
        document.ReleaseThrough(
            [&](std::function<void()> free) { handed.push_back(std::move(free)); });
        Run(document, probe);
    }
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_FALSE(probe.isDetached());
    handed[0]();
    EXPECT_TRUE(probe.isDetached());
}

INSTANTIATE_TEST_SUITE_P(Commands, DocumentRelease,
                         ::testing::Values(LetGo::Replace, LetGo::Restore, LetGo::MakeNew),
                         [](const auto& info) { return std::string(Name(info.param)); });
INSTANTIATE_TEST_SUITE_P(Commands, DocumentHandOver,
                         ::testing::Values(LetGo::Replace, LetGo::Restore),
                         [](const auto& info) { return std::string(Name(info.param)); });

// Through the window: the commands that replace the table or make it new.
enum class WindowCommand { Open, ImportCommaText, ImportCsv };

const char* Name(WindowCommand c) {
    switch (c) {
        case WindowCommand::Open: return "Open";
        case WindowCommand::ImportCommaText: return "ImportCommaText";
        case WindowCommand::ImportCsv: return "ImportCsv";
    }
    return "";
}

class WindowRelease : public MainWindowTest,
                      public ::testing::WithParamInterface<WindowCommand> {};

TEST_P(WindowRelease, TheOldTableIsFreedByTheWorkerNotOnTheLoop) {
    const QString probe = ProbeText();
    EditCells(*form, [&](TCellInfoArray& cells) { cells[1][1].Text = probe; });
    ASSERT_FALSE(probe.isDetached());
    QTemporaryDir dir;
    // Long enough for the readers to report.
    QByteArray csv;
    for (int r = 0; r < 10000; ++r) csv += "a,b\r\n";
    const QString csvFile = dir.filePath(S("read.csv"));
    ASSERT_TRUE(WriteBytes(csvFile, csv));
    TTable read = FreshTable();
    read.Grid.SetColCount(3);
    read.Grid.SetRowCount(10001);
    read.InitCellInfo();
    for (int r = 1; r <= 10000; ++r) read.CellInfo[1][r].Text = S("a");
    const QString workFile = dir.filePath(S("read.tbn"));
    ASSERT_TRUE(WriteBytes(workFile, WorkFileBytes(read)));
    // The worker is kept busy from the command's end until the check below.
    std::atomic<bool> go{false};
    const auto holdWorker = [&] {
        form->Jobs().Post([&] {
            while (!go) std::this_thread::yield();
        });
    };
    dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), TAnswer::No);
    switch (GetParam()) {
        case WindowCommand::Open:
        case WindowCommand::ImportCommaText:
        case WindowCommand::ImportCsv: {
            // Handed over from the job itself: after it, before the table is replaced.
            form->Jobs().WorkerProbe = [&, held = false](std::int64_t, std::int64_t) mutable {
                if (!held) holdWorker();
                held = true;
            };
            dialogs->ExpectOpenFile(GetParam() == WindowCommand::Open ? workFile : csvFile);
            const bool standard = GetParam() == WindowCommand::ImportCsv;
            if (standard)
                dialogs->ExpectExec([](QDialog& dialog) {
                    DialogPart<QPushButton>(dialog, "okButton")->click();
                    return dialog.result();
                });
            Action(*form, GetParam() == WindowCommand::Open ? "openAction"
                          : standard                       ? "importCsvAction"
                                                           : "importCommaTextAction")
                ->trigger();
            break;
        }
    }
    Settle();
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, S("a"));
    EXPECT_FALSE(probe.isDetached()) << "not freed on the loop";
    go = true;
    ASSERT_TRUE(form->Jobs().Run({S("t"), S("u")}, [](const TProgress&) {}));
    EXPECT_TRUE(probe.isDetached()) << "freed by the worker before its next job";
}

INSTANTIATE_TEST_SUITE_P(Commands, WindowRelease,
                         ::testing::Values(WindowCommand::Open,
                                           WindowCommand::ImportCommaText,
                                           WindowCommand::ImportCsv),
                         [](const auto& info) { return std::string(Name(info.param)); });

}  // namespace
