#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <thread>

#include "files/RecoveryFiles.h"
#include "tests/support/TestFiles.h"

namespace {

// What a program killed while it held `lockPath` leaves: the lock file of a process that
// no longer runs.
void LeaveLockOfADeadProcess(const QString& lockPath) {
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        ::_exit(lock.tryLock(0) ? 0 : 1);  // no destructor runs: the lock file stays
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(lockPath));
}

// A copy at `name` (without its ending), written some seconds ago.
QString LeaveCopy(const QDir& dir, const QString& name, const QByteArray& bytes, int secondsAgo) {
    const QString path = dir.filePath(name + QStringLiteral(".tbn"));
    EXPECT_TRUE(WriteBytes(path, bytes));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                              QFileDevice::FileModificationTime));
    return path;
}

QStringList Names(const QDir& dir) { return dir.entryList(QDir::Files, QDir::Name); }

class RecoveryFiles : public ::testing::Test {
  protected:
    QTemporaryDir temp;
    QString folder = temp.filePath(QStringLiteral("recovery"));
};

TEST_F(RecoveryFiles, ASlotWritesAndRemovesItsCopyAndLeavesNothingWhenReleased) {
    std::unique_ptr<TRecoverySlot> slot = TRecoverySlot::Create(folder);
    ASSERT_NE(slot, nullptr);
    const QDir dir(folder);
    EXPECT_EQ(QFileInfo(slot->CopyPath()).dir(), dir);
    EXPECT_FALSE(slot->HasCopy());
    ASSERT_TRUE(slot->Write("first"));
    ASSERT_TRUE(slot->Write("second"));
    EXPECT_EQ(ReadBytes(slot->CopyPath()), "second");
    // A write cut short by a crash leaves its temporary file beside the copy.
    ASSERT_TRUE(WriteBytes(slot->CopyPath() + QStringLiteral(".aB3xYz"), "partial"));
    slot->RemoveCopy();
    EXPECT_FALSE(slot->HasCopy());
    ASSERT_EQ(Names(dir).size(), 1) << Names(dir).join(u' ').toStdString();  // the lock
    slot.reset();
    EXPECT_TRUE(Names(dir).isEmpty()) << Names(dir).join(u' ').toStdString();
}

TEST_F(RecoveryFiles, ProgramsRunningAtOnceHaveSlotsOfTheirOwn) {
    std::unique_ptr<TRecoverySlot> first = TRecoverySlot::Create(folder);
    std::unique_ptr<TRecoverySlot> second = TRecoverySlot::Create(folder);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->CopyPath(), second->CopyPath());
    ASSERT_TRUE(first->Write("one"));
    ASSERT_TRUE(second->Write("two"));
    // A third program starting now finds no copy to take: both owners run.
    EXPECT_TRUE(TRecoverySlot::TakeOrphans(folder).empty());
    EXPECT_EQ(ReadBytes(first->CopyPath()), "one");
    EXPECT_EQ(ReadBytes(second->CopyPath()), "two");
}

TEST_F(RecoveryFiles, CopiesOfEndedProgramsAreTakenNewestFirstAndOnlyOnce) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir dir(folder);
    const QString old = LeaveCopy(dir, QStringLiteral("100-old"), "old", 3600);
    const QString newest = LeaveCopy(dir, QStringLiteral("200-new"), "new", 60);
    const QString killed = LeaveCopy(dir, QStringLiteral("300-killed"), "killed", 600);
    LeaveLockOfADeadProcess(dir.filePath(QStringLiteral("300-killed.lock")));
    // A running program's copy, locked by it.
    std::unique_ptr<TRecoverySlot> running = TRecoverySlot::Create(folder);
    ASSERT_TRUE(running && running->Write("running"));

    std::vector<std::unique_ptr<TRecoverySlot>> orphans = TRecoverySlot::TakeOrphans(folder);
    std::vector<QString> paths;
    for (const auto& o : orphans) paths.push_back(o->CopyPath());
    EXPECT_EQ(paths, (std::vector<QString>{newest, killed, old}));
    // Locked now: a program started meanwhile does not take them too.
    EXPECT_TRUE(TRecoverySlot::TakeOrphans(folder).empty());
    orphans.clear();
    EXPECT_EQ(TRecoverySlot::TakeOrphans(folder).size(), 3u);
    EXPECT_EQ(ReadBytes(running->CopyPath()), "running");
}

TEST_F(RecoveryFiles, ALockWithoutACopyIsClearedUnlessItsProgramRuns) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir dir(folder);
    LeaveLockOfADeadProcess(dir.filePath(QStringLiteral("400-gone.lock")));
    std::unique_ptr<TRecoverySlot> running = TRecoverySlot::Create(folder);
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(TRecoverySlot::TakeOrphans(folder).empty());
    const QString runningLock =
        QFileInfo(running->CopyPath()).completeBaseName() + QStringLiteral(".lock");
    EXPECT_EQ(Names(dir), QStringList{runningLock});
}

TEST_F(RecoveryFiles, AFolderThatCannotBeMadeGivesNoSlot) {
    ASSERT_TRUE(WriteBytes(folder, "a file where the folder should be"));
    EXPECT_EQ(TRecoverySlot::Create(folder), nullptr);
    EXPECT_TRUE(TRecoverySlot::TakeOrphans(folder).empty());
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Copies hold the user's unsaved work: with a umask that lets everyone read new files, the
// folder, the copy and the lock are still the owner's alone, and a folder an earlier run
// left open to others is narrowed.
TEST_F(RecoveryFiles, FolderCopiesAndLocksAreTheOwnersAlone) {
    const mode_t oldMask = ::umask(0);
    std::unique_ptr<TRecoverySlot> slot = TRecoverySlot::Create(folder);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->Write("copy"));
    const QString lock = QDir(folder).filePath(QFileInfo(slot->CopyPath()).completeBaseName() +
                                               QStringLiteral(".lock"));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(slot->CopyPath()), 0600u);
    EXPECT_EQ(ModeOf(lock), 0600u);
    slot.reset();  // as a crash would leave it: the copy stays, its lock is free

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    std::vector<std::unique_ptr<TRecoverySlot>> orphans = TRecoverySlot::TakeOrphans(folder);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(lock), 0600u) << "the lock taken again";
    orphans.clear();

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    std::unique_ptr<TRecoverySlot> next = TRecoverySlot::Create(folder);
    ::umask(oldMask);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // A folder missing with its parents: the parents are made as any folder is, the
    // recovery folder for its owner alone.
    const QString deeper = temp.filePath(QStringLiteral("a/b/recovery"));
    ASSERT_NE(TRecoverySlot::Create(deeper), nullptr);
    EXPECT_EQ(ModeOf(deeper), 0700u);
}

}  // namespace
