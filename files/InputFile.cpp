#include "files/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

#include "model/Limits.h"
#include "platform/Errors.h"
#include "platform/FileErrors.h"
#include "platform/LargePages.h"

namespace {

QString CannotOpenMessage(const QString& shownName) {
    return QStringLiteral("ファイル %1 は開けません").arg(shownName);
}

}  // namespace

TInputFile::TInputFile(const QString& path, const QString& shownName)
    : path_(path), shownName_(shownName) {
    // Without O_NONBLOCK, opening a pipe that no program writes to waits for one for ever;
    // with it the open returns and the pipe is refused below.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
    try {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) Fail(errno);
        if (S_ISDIR(st.st_mode)) Fail(EISDIR);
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

qint64 TInputFile::Read(char* data, qint64 size) {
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
    if (::lseek(fd_, 0, SEEK_SET) != 0) Fail(errno);
    read_ = 0;
}

QByteArray ReadInputFile(const QString& path, const QString& shownName) {
    TInputFile file(path, shownName);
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
