#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileErrors.h"
#include "tests/support/TestFiles.h"

namespace {

// Gives the file type and the permission bits together, so callers mask with 07777 or use
// S_ISFIFO. A failed stat is recorded and returns 0, since a fatal assertion cannot be used in a
// function that returns a value.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

QStringList Names(const QString& folder) {
    // System adds pipes, which Files alone leaves out; folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::System);
}

// The process's umask for the life of the object.
class Umask {
  public:
    // umask() sets the new mask and returns the previous one, which the destructor puts back. The
    // mask belongs to the whole process, so without that it would carry over into later tests.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

  private:
    mode_t old_;
};

// A file holding `bytes` and an empty folder, side by side.
void MakeFileAndFolder(const QString& file, const QByteArray& bytes, const QString& folder) {
    ASSERT_TRUE(WriteBytes(file, bytes));
    ASSERT_TRUE(QDir().mkdir(folder));
}

TEST(AtomicFile, ADocumentThatCannotBeWrittenSaysWhyAndNothingIsReplaced) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.tbn"));
    const QString folder = dir.filePath(QStringLiteral("folder.tbn"));
    ASSERT_NO_FATAL_FAILURE(MakeFileAndFolder(plain, "kept", folder));
    const QString pipe = dir.filePath(QStringLiteral("pipe.tbn"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("none/t.tbn")), QStringLiteral("フォルダがありません")},
        {plain + QStringLiteral("/t.tbn"),
         QStringLiteral("パスの途中にフォルダでないものがあります")},
        {folder, QStringLiteral("フォルダです")},
        {pipe, QStringLiteral("通常のファイルではありません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            WriteDocumentFile(c.path, "new");
            ADD_FAILURE() << "written";
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("ファイル %1 を作成できません: %2").arg(c.path, c.reason));
        }
    }
    EXPECT_EQ(ReadBytes(plain), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(S_ISFIFO(ModeOf(pipe))) << "a pipe is never replaced by a file";
    EXPECT_EQ(Names(dir.path()).size(), 2) << Names(dir.path()).join(u' ').toStdString();
}

// A link is followed: the file it names gets the bytes (or is made, when the link points at
// nothing yet) and the link stays a link; one that names a folder fails as the folder would.
TEST(AtomicFile, ALinkIsFollowedAndStaysALink) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file.tbn"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_NO_FATAL_FAILURE(MakeFileAndFolder(file, "old", folder));
    struct Case {
        const char* link;
        QString target;
        AtomicWriteResult result;
        int error;
    };
    const Case cases[] = {
        {"to-file.tbn", file, AtomicWriteResult::Ok, 0},
        {"to-nothing.tbn", dir.filePath(QStringLiteral("later.tbn")), AtomicWriteResult::Ok, 0},
        {"to-folder.tbn", folder, AtomicWriteResult::CannotCreate, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = dir.filePath(QString::fromLatin1(c.link));
        ASSERT_EQ(
            ::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(link).constData()),
            0);
        const TAtomicWrite outcome = WriteFileAtomically(link, "new");
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.systemError, c.error);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (c.result == AtomicWriteResult::Ok) {
            EXPECT_EQ(ReadBytes(c.target), QByteArray("new"));
        }
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The files, no temporary one left (the link to the folder is no file).
    EXPECT_EQ(Names(dir.path()),
              (QStringList{QStringLiteral("file.tbn"), QStringLiteral("later.tbn"),
                           QStringLiteral("to-file.tbn"), QStringLiteral("to-nothing.tbn")}));
}

// Run as a user other than the superuser (who may write any file): a file that user may not
// write fails with the system's reason and keeps its bytes, in a folder the user may write.
TEST(AtomicFile, AFileTheUserMayNotWriteIsLeftAsItWas) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString kept = dir.filePath(QStringLiteral("kept.tbn"));
    ASSERT_TRUE(WriteBytes(kept, "kept"));
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0444), 0);
    const auto attempt = [&kept] {
        const TAtomicWrite outcome = WriteFileAtomically(kept, "new");
        return outcome.result == AtomicWriteResult::CannotCreate && outcome.systemError == EACCES;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(attempt());
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // nobody, on every Debian system
            if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(2);
            ::_exit(attempt() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become another user";
    }
    EXPECT_EQ(ReadBytes(kept), QByteArray("kept"));
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("kept.tbn")});
}

// A write the system cuts short is carried on; one that fails (a full disk) fails the whole
// file with the system's reason, and the target stays as it was.
TEST(AtomicFile, ShortWritesAreCarriedOnAndAFailedOneIsReported) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.bin"));
    ASSERT_TRUE(WriteBytes(path, "old"));
    const QByteArray bytes(100000, 'x');
    int calls = 0;
    // At most 1000 bytes a call: many short writes.
    TAtomicFileWriter shortWrites(path, AtomicDurability::Unsynced, AtomicAccess::Shared,
                                  [&calls](int fd, const void* data, std::size_t size) {
                                      ++calls;
                                      return ::write(fd, data, std::min<std::size_t>(size, 1000));
                                  });
    ASSERT_TRUE(shortWrites.Open());
    ASSERT_TRUE(shortWrites.Write(bytes.constData(), bytes.size()));
    ASSERT_TRUE(shortWrites.Commit());
    EXPECT_EQ(ReadBytes(path), bytes);
    // 100000 / 1000 = 100, so each call offered at least 1000 bytes and none was wasted.
    EXPECT_EQ(calls, 100);

    // 4096 bytes go in, then the disk is full.
    qint64 room = 4096;
    {
        TAtomicFileWriter full(path, AtomicDurability::Synced, AtomicAccess::Shared,
                               [&room](int fd, const void* data, std::size_t size) -> ssize_t {
                                   // errno has to be set along with -1, because the writer reports
                                   // it as systemError. The return type is spelled out since -1
                                   // and n have different types.
                                   if (room == 0) {
                                       errno = ENOSPC;
                                       return -1;
                                   }
                                   const ssize_t n =
                                       ::write(fd, data, std::min<qint64>(size, room));
                                   // A real error returns -1, which must not add to the room left.
                                   if (n > 0) room -= n;
                                   return n;
                               });
        ASSERT_TRUE(full.Open());
        // Either call may report the failure. If bytes are passed straight on, "new" leaves 4093
        // of the 4096, the next write takes those 4093 and the one after it fails.
        EXPECT_FALSE(full.Write("new", 3) && full.Write(bytes.constData(), bytes.size()));
        EXPECT_EQ(full.Outcome().result, AtomicWriteResult::WriteFailed);
        EXPECT_EQ(full.Outcome().systemError, ENOSPC);
        EXPECT_FALSE(full.Commit()) << "nothing is committed after a failure";
    }
    // These are the first writer's bytes, not "old": its commit stands and the failed file has
    // changed nothing.
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("t.bin")}) << "no temporary file left";
    EXPECT_EQ(FileErrorReason(ENOSPC, FileAction::Create, path),
              QStringLiteral("ディスクがいっぱいです"));
}

// Whatever the umask: a copy of unsaved work is its owner's alone; any other new file gets
// what the umask leaves of 0666, and a replaced file keeps its permissions.
TEST(AtomicFile, PermissionsOfNewAndReplacedFiles) {
    QTemporaryDir dir;
    // With a mask of 0 the system takes no permission away, so 0600 can come only from the writer
    // itself, and a new shared file shows the full 0666.
    const Umask permissive(0);
    const QString own = dir.filePath(QStringLiteral("own.tbn"));
    const QString shared = dir.filePath(QStringLiteral("shared.tbn"));
    const QString replaced = dir.filePath(QStringLiteral("replaced.tbn"));
    ASSERT_TRUE(WriteBytes(replaced, "old"));
    // 0640 differs from both 0600 and 0666, so it can only have been carried over from the
    // replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(replaced).constData(), 0640), 0);
    ASSERT_TRUE(WriteBytes(own, "wide"));
    // The private file starts out open to everyone: OwnerOnly must narrow an existing file too,
    // not keep its permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0666), 0);
    for (const AtomicDurability durability :
         {AtomicDurability::Synced, AtomicDurability::Unsynced}) {
        EXPECT_EQ(WriteFileAtomically(own, "a", durability, AtomicAccess::OwnerOnly).result,
                  AtomicWriteResult::Ok);
        EXPECT_EQ(WriteFileAtomically(shared, "b", durability).result, AtomicWriteResult::Ok);
        EXPECT_EQ(WriteFileAtomically(replaced, "c", durability).result, AtomicWriteResult::Ok);
        EXPECT_EQ(ModeOf(own) & 07777, 0600u);
        EXPECT_EQ(ModeOf(shared) & 07777, 0666u);
        EXPECT_EQ(ModeOf(replaced) & 07777, 0640u);
        // Removed so that the next round creates it anew; otherwise it would be a replaced file
        // that keeps its permissions.
        ASSERT_TRUE(QFile::remove(shared));
    }
    EXPECT_EQ(ReadBytes(own), QByteArray("a"));
}

TEST(FileErrorReason, AnErrorWithoutATextOfItsOwnGivesTheSystemsText) {
    const QString reason = FileErrorReason(EOVERFLOW, FileAction::Read, QStringLiteral("/x"));
    EXPECT_EQ(
        reason,
        QStringLiteral("システムエラー %1 (%2)").arg(EOVERFLOW).arg(qt_error_string(EOVERFLOW)));
    // With an empty system text the comparison above would still hold, but the message would end
    // in empty brackets.
    EXPECT_FALSE(qt_error_string(EOVERFLOW).isEmpty());
}

}  // namespace
