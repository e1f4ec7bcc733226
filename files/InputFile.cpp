#include "files/InputFile.h"

#include <QFile>

#include "model/Limits.h"
#include "platform/Errors.h"

QByteArray ReadInputFile(const QString& path, const QString& shownName) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TabulonError(QStringLiteral("ファイル %1 は開けません").arg(shownName));
    Limits::CheckFileSize(shownName, file.size());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TabulonError(QStringLiteral("ファイル %1 は開けません").arg(shownName));
    return bytes;
}
