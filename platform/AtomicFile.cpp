#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>

#include "platform/Errors.h"

namespace {

AtomicWriteResult WriteSynced(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows in write()'s result; a buffered
    // QSaveFile can report success for a file it only partly wrote.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return AtomicWriteResult::CannotCreate;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return AtomicWriteResult::WriteFailed;  // the temporary file is discarded
        done += static_cast<qsizetype>(n);
    }
    return file.commit() ? AtomicWriteResult::Ok : AtomicWriteResult::WriteFailed;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<qsizetype>(n);
    }
    return true;
}

// The same rules as the synced write (an existing target that is a directory or cannot be
// written fails; a link is followed and the file it names replaced, with its permissions
// kept), without waiting for the disk.
AtomicWriteResult WriteUnsynced(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return AtomicWriteResult::CannotCreate;
    const QByteArray target =
        QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());
    struct stat existing {};
    const bool replaces = ::stat(target.constData(), &existing) == 0;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // 0666 before the umask, as any new file gets.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return AtomicWriteResult::CannotCreate;
    }
    if (fd < 0) return AtomicWriteResult::CannotCreate;
    bool ok = (!replaces || ::fchmod(fd, existing.st_mode & 07777) == 0) && WriteAll(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temporary.constData(), target.constData()) == 0)
        return AtomicWriteResult::Ok;
    ::unlink(temporary.constData());
    return AtomicWriteResult::WriteFailed;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                      AtomicDurability durability) {
    return durability == AtomicDurability::Synced ? WriteSynced(path, bytes)
                                                  : WriteUnsynced(path, bytes);
}

void WriteDocumentFile(const QString& path, const QByteArray& bytes) {
    switch (WriteFileAtomically(path, bytes)) {
        case AtomicWriteResult::Ok:
            return;
        case AtomicWriteResult::CannotCreate:
            throw TabulonError(QStringLiteral("ファイル %1 を作成できません").arg(path));
        case AtomicWriteResult::WriteFailed:
            throw TabulonError(QStringLiteral("ストリームへの書き込みエラー"));
    }
}
