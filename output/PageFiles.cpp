#include "output/PageFiles.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"

QString OutputTitle(const QString& titleField) {
    qsizetype start = 0;
    qsizetype end = titleField.size();
    while (start < end && titleField[start].unicode() <= 32) ++start;
    while (end > start && titleField[end - 1].unicode() <= 32) --end;
    const QString title = titleField.mid(start, end - start);
    return title.isEmpty() ? QStringLiteral("無題") : title;
}

QString PageFileName(const QString& title, TOutputMode mode, int number, const QString& extension) {
    QString safe = title;
    safe.replace(u'/', u'／').replace(u'\\', u'＼').replace(u':', u'：');
    if (mode == omFrameFirst || mode == omSizeFirst)
        return safe + u'_' + QString::number(number) + u'.' + extension;
    return safe + u'.' + extension;
}

void WritePageFile(const QString& path, const QByteArray& bytes) {
    // Pages can always be exported again: waiting for the disk after each of them would
    // make the disk, not the drawing and encoding, the measure of an export.
    if (bytes.isEmpty() ||
        WriteFileAtomically(path, bytes, AtomicDurability::Unsynced) != AtomicWriteResult::Ok)
        throw TabulonError(QStringLiteral("ファイル %1 を作成できません").arg(path));
}
