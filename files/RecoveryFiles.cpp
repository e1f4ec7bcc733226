#include "files/RecoveryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include "platform/AtomicFile.h"

namespace {

const QString kCopySuffix = QStringLiteral(".tbn");
const QString kLockSuffix = QStringLiteral(".lock");

// A lock held by a running program is never taken, however old it is; a lock of a program
// that is gone is.
std::unique_ptr<QLockFile> TryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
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
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) return nullptr;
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
    return WriteFileAtomically(copyPath_, bytes, AtomicDurability::Synced) == AtomicWriteResult::Ok;
}

void TRecoverySlot::RemoveCopy() const {
    QFile::remove(copyPath_);
    // A write cut short by a crash can leave its temporary file, named after the copy.
    const QFileInfo copy(copyPath_);
    const QDir dir = copy.dir();
    for (const QString& left : dir.entryList({copy.fileName() + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(dir.filePath(left));
}
