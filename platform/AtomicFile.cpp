#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/Errors.h"
#include "platform/FileErrors.h"

TAtomicFileWriter::TAtomicFileWriter(const QString& path, AtomicDurability durability,
                                     AtomicAccess access, TWriteCall write)
    : path_(path), durability_(durability), access_(access), write_(std::move(write)) {
    if (!write_)
        write_ = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
}

TAtomicFileWriter::~TAtomicFileWriter() { Discard(); }

// Keeps the first failure only: a Write after a failed Open reports EBADF here, but the outcome
// still holds Open's error. The caller's errno arrives by value, so the close and unlink in
// Discard cannot change it.
bool TAtomicFileWriter::Fail(AtomicWriteResult result, int error) {
    if (outcome_.result == AtomicWriteResult::Ok) outcome_ = {result, error};
    Discard();
    return false;
}

// Can run any number of times, since each resource is marked as gone once released. After a
// successful Commit both are already cleared, and the destructor removes nothing.
void TAtomicFileWriter::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    temporary_.clear();
}

// An existing target that is a folder, a device or a pipe, or cannot be written, fails; a
// link is followed and the file it names replaced.
bool TAtomicFileWriter::Open() {
    if (outcome_.result != AtomicWriteResult::Ok) return false;
    // One look at the name itself: most files written are new, or plain files replaced.
    const QByteArray name = QFile::encodeName(path_);
    struct stat existing {};
    bool replaces = ::lstat(name.constData(), &existing) == 0;
    if (replaces && S_ISLNK(existing.st_mode)) {
        target_ = QFile::encodeName(QFileInfo(path_).symLinkTarget());
        replaces = ::stat(target_.constData(), &existing) == 0;
    } else {
        target_ = QFile::encodeName(QFileInfo(path_).absoluteFilePath());
    }
    if (replaces) {
        if (S_ISDIR(existing.st_mode)) return Fail(AtomicWriteResult::CannotCreate, EISDIR);
        if (::access(name.constData(), W_OK) != 0)
            return Fail(AtomicWriteResult::CannotCreate, EACCES);
        // A device or a pipe under the name is never replaced by a file (nor written into).
        if (!S_ISREG(existing.st_mode))
            return Fail(AtomicWriteResult::CannotCreate, kNotARegularFile);
    }
    const bool ownerOnly = access_ == AtomicAccess::OwnerOnly;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = target_ + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // 0666 before the umask, as any new file gets, unless the owner alone may read it.
        fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     ownerOnly ? 0600 : 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int error = errno;
            temporary_.clear();
            return Fail(AtomicWriteResult::CannotCreate, error);
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return Fail(AtomicWriteResult::CannotCreate, EEXIST);
    }
    // Set explicitly: the umask may have given more than asked, or less.
    const mode_t mode = ownerOnly ? 0600 : replaces ? (existing.st_mode & 07777) : mode_t{0};
    if ((ownerOnly || replaces) && ::fchmod(fd_, mode) != 0)
        return Fail(AtomicWriteResult::CannotCreate, errno);
    return true;
}

bool TAtomicFileWriter::Write(const char* data, qint64 size) {
    if (fd_ < 0) return Fail(AtomicWriteResult::WriteFailed, EBADF);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = write_(fd_, data + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing and names no error has found no room.
        if (n <= 0) return Fail(AtomicWriteResult::WriteFailed, n < 0 ? errno : ENOSPC);
        // A short write advances the position: of 10 bytes with 4 taken, the next call gets data +
        // 4 and size 6. Size 0 never enters the loop and succeeds.
        done += n;
    }
    return true;
}

bool TAtomicFileWriter::Commit() {
    if (fd_ < 0) return Fail(AtomicWriteResult::WriteFailed, EBADF);
    if (durability_ == AtomicDurability::Synced && ::fsync(fd_) != 0)
        return Fail(AtomicWriteResult::WriteFailed, errno);
    const int fd = fd_;
    // Given up before the close, so that Discard does not close the same descriptor again when
    // close reports an error.
    fd_ = -1;
    if (::close(fd) != 0) return Fail(AtomicWriteResult::WriteFailed, errno);
    // Both names lie in one folder, so rename swaps the file in as a single step. On failure the
    // temporary name is still set, and Fail removes that file.
    if (std::rename(temporary_.constData(), target_.constData()) != 0)
        return Fail(AtomicWriteResult::WriteFailed, errno);
    temporary_.clear();
    return true;
}

TAtomicWrite WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                 AtomicDurability durability, AtomicAccess access) {
    TAtomicFileWriter writer(path, durability, access);
    // Commit's result can be dropped because the writer's outcome records it too.
    if (writer.Open() && writer.Write(bytes.constData(), bytes.size())) writer.Commit();
    return writer.Outcome();
}

namespace {

// A piece small enough that a stop is seen within a few milliseconds of a slow disk.
constexpr qint64 kDocumentPiece = qint64{1} << 20;

TAtomicWrite WriteInPieces(const QString& path, const QByteArray& bytes,
                           const TProgress& progress) {
    if (!progress) return WriteFileAtomically(path, bytes);
    TAtomicFileWriter writer(path, AtomicDurability::Synced);
    if (writer.Open()) {
        qint64 done = 0;
        bool written = true;
        while (written && done < bytes.size()) {
            const qint64 piece = std::min(kDocumentPiece, bytes.size() - done);
            written = writer.Write(bytes.constData() + done, piece);
            done += piece;
            if (written) progress(done, bytes.size());  // a throw here discards the file
        }
        if (written) writer.Commit();
    }
    return writer.Outcome();
}

}  // namespace

void WriteDocumentFile(const QString& path, const QByteArray& bytes, const TProgress& progress) {
    const TAtomicWrite outcome = WriteInPieces(path, bytes, progress);
    if (outcome.result == AtomicWriteResult::Ok) return;
    const QString reason = FileErrorReason(outcome.systemError, FileAction::Create, path);
    throw TabulonError(WithReason(
        outcome.result == AtomicWriteResult::CannotCreate
            ? QCoreApplication::translate("AtomicFile", "ファイル %1 を作成できません").arg(path)
            : QCoreApplication::translate("AtomicFile", "ストリームへの書き込みエラー"),
        reason));
}
