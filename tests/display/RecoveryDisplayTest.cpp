// On a real display, the program itself: text typed into a cell survives the program being
// killed, through the recovery copy and the question at the next start; a clean exit leaves
// no copy behind.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>

#include "files/WorkFileReader.h"
#include "tests/display/RunningProgram.h"

namespace {

const QString kTyped = QStringLiteral("survives-a-crash");

// The program runs as a process of its own, so the test's window is not needed.
class RecoveryDisplay : public RealDisplayTest {
  protected:
    void SetUp() override { ASSERT_TRUE(workDir.isValid() && dataHome.isValid()); }
    void TearDown() override { program.Stop(); }

    // The program's data folder lies in a data home of the test's own.
    QString RecoveryFolder() const { return dataHome.filePath(QStringLiteral("tabulon/recovery")); }
    QStringList FolderFiles() const {
        return QDir(RecoveryFolder()).entryList(QDir::Files, QDir::Name);
    }
    QStringList Copies() const {
        return QDir(RecoveryFolder()).entryList({QStringLiteral("*.tbn")}, QDir::Files);
    }

    // The visible window of the program whose title matches `title`, once there is one.
    QString WaitForWindow(const QString& title) { return program.WaitForWindow(title); }
    QString ActiveWindow() { return XdoOutput({QStringLiteral("getactivewindow")}); }
    bool WaitActive(const QString& id) {
        return WaitFor([&] { return ActiveWindow() == id; });
    }
    // A window of the program that is neither of `known` is active.
    QString WaitOtherActive(const QStringList& known) {
        QString active;
        WaitFor([&] {
            active = ActiveWindow();
            return !active.isEmpty() && !known.contains(active);
        });
        return active;
    }

    // Starts the program and returns its main window.
    QString Start() {
        EXPECT_TRUE(program.Start(dataHome.path(), QString()));
        return WaitForWindow(QStringLiteral("Tabulon Ver"));
    }
    // Types into the current cell and leaves it; returns once the recovery copy is there.
    void TypeAndWaitForTheCopy(const QString& main) {
        ASSERT_FALSE(main.isEmpty());
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
        ASSERT_TRUE(WaitActive(main));
        Type(kTyped);
        Key(QStringLiteral("Tab"));
        QElapsedTimer sinceLeft;
        sinceLeft.start();
        ASSERT_TRUE(WaitFor([&] { return Copies().size() == 1; }))
            << FolderFiles().join(u' ').toStdString();
        // The copy holds the typed text, well within ten seconds of the change.
        EXPECT_LE(sinceLeft.elapsed(), 10000);
        std::printf("recovery copy written %lld ms after leaving the cell\n",
                    static_cast<long long>(sinceLeft.elapsed()));
        TTable copy = FreshTable();
        ASSERT_NO_THROW(ReadWorkFile(QDir(RecoveryFolder()).filePath(Copies().at(0)), copy));
        EXPECT_EQ(copy.CellInfo[1][1].Text, kTyped);
    }
    void KillProgram() {
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(kWaitMs));
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
    }
    void WaitForCleanExit() {
        ASSERT_TRUE(program.waitForFinished(kWaitMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
    // The question at start, screenshot as `shot`.
    QString WaitForRestoreQuestion(const QString& main, const QString& shot) {
        const QString box = WaitForWindow(QStringLiteral("^確認$"));
        EXPECT_FALSE(box.isEmpty());
        EXPECT_NE(box, main);
        EXPECT_TRUE(WaitActive(box));
        Screenshot(shot);
        return box;
    }

    QTemporaryDir dataHome;
    TRunningProgram program;
};

TEST_F(RecoveryDisplay, YesBringsBackWhatAKilledProgramHadAndItCountsAsChanged) {
    TypeAndWaitForTheCopy(Start());
    KillProgram();
    ASSERT_EQ(Copies().size(), 1);

    const QString main = Start();
    const QString question = WaitForRestoreQuestion(main, QStringLiteral("restore-question"));
    Key(QStringLiteral("Return"));  // Yes is the default button
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main; }));
    // The restored table is this run's: the copy stays while it is unsaved.
    EXPECT_EQ(Copies().size(), 1);
    // Changed: closing asks whether to save it; saved, the program ends and the copy goes.
    Key(QStringLiteral("alt+F4"));
    const QString saveQuestion = WaitOtherActive({main, question});
    Screenshot(QStringLiteral("restored-save-question"));
    Key(QStringLiteral("Return"));
    WaitOtherActive({main, saveQuestion});
    const QString saved = workDir.filePath(QStringLiteral("restored.tbn"));
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), saved});
    Key(QStringLiteral("Return"));
    WaitForCleanExit();
    TTable table = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(saved, table));
    EXPECT_EQ(table.CellInfo[1][1].Text, kTyped);
    EXPECT_TRUE(FolderFiles().isEmpty()) << FolderFiles().join(u' ').toStdString();
}

TEST_F(RecoveryDisplay, NoRemovesTheCopyAndTheProgramStartsEmpty) {
    TypeAndWaitForTheCopy(Start());
    KillProgram();

    const QString main = Start();
    WaitForRestoreQuestion(main, QStringLiteral("restore-question-no"));
    Key(QStringLiteral("n"));
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main; }));
    EXPECT_TRUE(WaitFor([&] { return Copies().isEmpty(); }))
        << FolderFiles().join(u' ').toStdString();
    // Nothing changed: the window closes without a question.
    Key(QStringLiteral("alt+F4"));
    WaitForCleanExit();
    EXPECT_TRUE(FolderFiles().isEmpty()) << FolderFiles().join(u' ').toStdString();
}

TEST_F(RecoveryDisplay, ACleanExitLeavesNoCopy) {
    const QString main = Start();
    TypeAndWaitForTheCopy(main);
    Key(QStringLiteral("alt+F4"));
    WaitOtherActive({main});
    Key(QStringLiteral("n"));  // discard the changes
    WaitForCleanExit();
    EXPECT_TRUE(FolderFiles().isEmpty()) << FolderFiles().join(u' ').toStdString();
    // The next start asks nothing: the program's window is the active one.
    const QString again = Start();
    ASSERT_TRUE(WaitActive(again));
    QTest::qWait(1000);
    EXPECT_EQ(ActiveWindow(), again);
    Key(QStringLiteral("alt+F4"));
    WaitForCleanExit();
}

}  // namespace
