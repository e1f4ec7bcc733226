#include "files/InputFile.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/Limits.h"
#include "platform/Errors.h"
#include "platform/FileErrors.h"
#include "platform/LargePages.h"

namespace {

QString CannotOpenMessage(const QString& shownName) {
    return QCoreApplication::translate("InputFile", "ファイル %1 は開けません").arg(shownName);
}

}  // namespace

TInputFile::TInputFile(const QString& path, const QString& shownName,
                       std::chrono::milliseconds idleTimeout)
    : path_(path), shownName_(shownName) {
    // Without O_NONBLOCK, opening a pipe that no program writes to waits for one for ever;
    // with it the open returns, and such a pipe reads as empty.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
    try {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) Fail(errno);
        if (S_ISDIR(st.st_mode)) Fail(EISDIR);
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            // A pipe can be read only once; what it sends is kept to be read again.
            isStream_ = true;
            ReadStream(idleTimeout);
            size_ = streamed_.size();
            return;
        }
        if (!S_ISREG(st.st_mode)) Fail(kNotARegularFile);
        // A regular file never makes a read wait; it is read as any file is.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(errno);
        size_ = st.st_size;
        Limits::CheckFileSize(shownName_, size_);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

TInputFile::~TInputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TInputFile::Fail(int error) const {
    throw TabulonError(
        WithReason(CannotOpenMessage(shownName_), FileErrorReason(error, FileAction::Read, path_)));
}

void TInputFile::ReadStream(std::chrono::milliseconds idleTimeout) {
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // One byte past the limit is enough to know the stream is too large: a writer that
        // never ends is stopped there.
        const qint64 room =
            std::min<qint64>(piece.size(), Limits::kMaxFileBytes + 1 - streamed_.size());
        const ssize_t n = ::read(fd_, piece.data(), static_cast<std::size_t>(room));
        if (n > 0) {
            streamed_.append(piece.constData(), static_cast<qsizetype>(n));
            Limits::CheckFileSize(shownName_, streamed_.size());
            continue;
        }
        if (n == 0) return;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) Fail(errno);
        // Nothing yet: wait for more or for the end, but not for ever.
        pollfd ready{fd_, POLLIN, 0};
        const int count = ::poll(&ready, 1, static_cast<int>(idleTimeout.count()));
        if (count == 0) Fail(ETIMEDOUT);
        if (count < 0 && errno != EINTR) Fail(errno);
    }
}

qint64 TInputFile::Read(char* data, qint64 size) {
    if (isStream_) {
        const qint64 n = std::min(size, static_cast<qint64>(streamed_.size()) - read_);
        std::memcpy(data, streamed_.constData() + read_, static_cast<std::size_t>(n));
        read_ += n;
        return n;
    }
    // One byte past the limit is enough to know the file is too large (reading past it
    // throws, so there is always room for one).
    size = std::min(size, Limits::kMaxFileBytes + 1 - read_);
    for (;;) {
        const ssize_t n = ::read(fd_, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        read_ += n;
        Limits::CheckFileSize(shownName_, read_);
        return n;
    }
}

void TInputFile::Rewind() {
    if (isStream_) {
        read_ = 0;
        return;
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) Fail(errno);
    read_ = 0;
}

QByteArray ReadInputFile(const QString& path, const QString& shownName,
                         std::chrono::milliseconds idleTimeout) {
    TInputFile file(path, shownName, idleTimeout);
    QByteArray bytes;
    // A file of known size is read into a block of its size; what a file that grew meanwhile
    // holds past that size is read on below, up to the limit.
    if (file.Size() > 0) {
        bytes = QByteArray(file.Size(), Qt::Uninitialized);
        AdviseLargePages(bytes.data(), static_cast<std::size_t>(file.Size()));
    }
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const qint64 n = file.Read(bytes.data() + filled, bytes.size() - filled);
        if (n == 0) break;
        filled += static_cast<qsizetype>(n);
    }
    bytes.truncate(filled);
    QByteArray more(64 * 1024, Qt::Uninitialized);
    for (qint64 n = file.Read(more.data(), more.size()); n > 0;
         n = file.Read(more.data(), more.size()))
        bytes.append(more.constData(), static_cast<qsizetype>(n));
    return bytes;
}
