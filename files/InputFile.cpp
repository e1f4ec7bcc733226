#include "files/InputFile.h"

#include <QFile>

#include "model/Limits.h"
#include "platform/Errors.h"
#include "platform/LargePages.h"

QByteArray ReadInputFile(const QString& path, const QString& shownName) {
    const auto cannotOpen = [&shownName] {
        throw TabulonError(QStringLiteral("ファイル %1 は開けません").arg(shownName));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) cannotOpen();
    const qint64 size = file.size();
    Limits::CheckFileSize(shownName, size);
    QByteArray bytes;
    if (size > 0) {
        // A file of known size is read into a block of its size in one go; what a file that
        // grew meanwhile holds past that size is read on below.
        bytes = QByteArray(size, Qt::Uninitialized);
        AdviseLargePages(bytes.data(), static_cast<std::size_t>(size));
        const qint64 got = file.read(bytes.data(), size);
        if (got < 0) cannotOpen();
        bytes.truncate(got);
    }
    bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) cannotOpen();
    Limits::CheckFileSize(shownName, bytes.size());
    return bytes;
}
