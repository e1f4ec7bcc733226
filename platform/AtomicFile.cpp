#include "platform/AtomicFile.h"

#include <QSaveFile>

AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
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
