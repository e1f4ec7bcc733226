#include "files/RecoveryFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <cerrno>

#include "platform/AtomicFile.h"

namespace {

const QString kCopySuffix = QStringLiteral(".tbn");
const QString kLockSuffix = QStringLiteral(".lock");

// Copies hold the user's unsaved work: the folder is its owner's alone (0700) and so is
// every file in it (0600), whatever the umask. A folder made by an earlier version with wider
// permissions is narrowed when it is this user's; one of another user is left as it is.
bool NarrowFolder(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700)
        return ::chmod(path.constData(), 0700) == 0;
    return true;
}

QByteArray FolderPath(const QString& folder) {
    return QFile::encodeName(QDir(folder).absolutePath());
}

bool MakePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(QFileInfo(QDir(folder).absolutePath()).absolutePath())) return false;
    const QByteArray path = FolderPath(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    return NarrowFolder(path);
}

// A lock held by a running program is never taken, however old it is; a lock of a program
// that is gone is.
std::unique_ptr<QLockFile> TryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    // The lock file is made as any new file; it is narrowed like the copies.
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return lock;
}

QString LockPathFor(const QFileInfo& copy) {
    return copy.dir().filePath(copy.completeBaseName() + kLockSuffix);
}

}  // namespace

TRecoverySlot::TRecoverySlot(QString copyPath, std::unique_ptr<QLockFile> lock)
    : copyPath_(std::move(copyPath)), lock_(std::move(lock)) {}

TRecoverySlot::~TRecoverySlot() = default;

std::unique_ptr<TRecoverySlot> TRecoverySlot::Create(const QString& folder) {
    if (!MakePrivateFolder(folder)) return nullptr;
    const QDir dir(folder);
    // The process id tells the copies of programs running at once apart; the random part
    // keeps a later program that gets the same id from meeting a copy left under it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = QString::number(QCoreApplication::applicationPid()) + u'-' +
                             QString::number(QRandomGenerator::global()->generate(), 36);
        const QString copyPath = dir.filePath(name + kCopySuffix);
        if (QFileInfo::exists(copyPath)) continue;
        if (std::unique_ptr<QLockFile> lock = TryLock(dir.filePath(name + kLockSuffix)))
            return std::unique_ptr<TRecoverySlot>(new TRecoverySlot(copyPath, std::move(lock)));
    }
    return nullptr;
}

std::vector<std::unique_ptr<TRecoverySlot>> TRecoverySlot::TakeOrphans(const QString& folder) {
    std::vector<std::unique_ptr<TRecoverySlot>> orphans;
    const QDir dir(folder);
    if (!dir.exists()) return orphans;
    NarrowFolder(FolderPath(folder));
    const QFileInfoList copies =
        dir.entryInfoList({u'*' + kCopySuffix}, QDir::Files, QDir::Time);  // newest first
    for (const QFileInfo& copy : copies) {
        if (std::unique_ptr<QLockFile> lock = TryLock(LockPathFor(copy)))
            orphans.push_back(std::unique_ptr<TRecoverySlot>(
                new TRecoverySlot(copy.absoluteFilePath(), std::move(lock))));
    }
    for (const QFileInfo& lockFile : dir.entryInfoList({u'*' + kLockSuffix}, QDir::Files)) {
        const QString copyPath = dir.filePath(lockFile.completeBaseName() + kCopySuffix);
        if (QFileInfo::exists(copyPath)) continue;
        // Unlocking a lock taken here removes its file.
        if (std::unique_ptr<QLockFile> lock = TryLock(lockFile.absoluteFilePath()))
            TRecoverySlot(copyPath, std::move(lock)).RemoveCopy();
    }
    return orphans;
}

bool TRecoverySlot::HasCopy() const { return QFileInfo::exists(copyPath_); }

bool TRecoverySlot::Write(const QByteArray& bytes) const {
    return WriteFileAtomically(copyPath_, bytes, AtomicDurability::Synced,
                               AtomicAccess::OwnerOnly) == AtomicWriteResult::Ok;
}

void TRecoverySlot::RemoveCopy() const {
    QFile::remove(copyPath_);
    // A write cut short by a crash can leave its temporary file, named after the copy.
    const QFileInfo copy(copyPath_);
    const QDir dir = copy.dir();
    for (const QString& left : dir.entryList({copy.fileName() + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(dir.filePath(left));
}
