#include "output/PageFiles.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileErrors.h"

QString OutputTitle(const QString& titleField) {
    qsizetype start = 0;
    qsizetype end = titleField.size();
    while (start < end && titleField[start].unicode() <= 32) ++start;
    while (end > start && titleField[end - 1].unicode() <= 32) --end;
    const QString title = titleField.mid(start, end - start);
    return title.isEmpty() ? QStringLiteral("無題") : title;
}

QString FileTitle(const QString& title) {
    QString safe = title;
    safe.replace(u'/', u'／').replace(u'\\', u'＼').replace(u':', u'：');
    return safe;
}

namespace {

bool IsSplit(TOutputMode mode) { return mode == omFrameFirst || mode == omSizeFirst; }

}  // namespace

QString PageFileName(const QString& title, TOutputMode mode, int number, const QString& extension,
                     int digits) {
    const QString safe = FileTitle(title);
    if (IsSplit(mode))
        return safe + u'_' + QString::number(number).rightJustified(digits, u'0') + u'.' +
               extension;
    return safe + u'.' + extension;
}

int PageNumberDigits(std::int64_t count) {
    return static_cast<int>(QString::number(std::max<std::int64_t>(count - 1, 0)).size());
}

void WritePageFile(const QString& path, const QByteArray& bytes) {
    // Pages can always be exported again: waiting for the disk after each of them would
    // make the disk, not the drawing and encoding, the measure of an export.
    const QString message = QStringLiteral("ファイル %1 を作成できません").arg(path);
    if (bytes.isEmpty()) throw TabulonError(message);
    const TAtomicWrite outcome = WriteFileAtomically(path, bytes, AtomicDurability::Unsynced);
    if (outcome.result != AtomicWriteResult::Ok)
        throw TabulonError(
            WithReason(message, FileErrorReason(outcome.systemError, FileAction::Create, path)));
}

QStringList StalePageFiles(const QString& directory, const QString& title, TOutputMode mode,
                           std::int64_t count, const QString& extension) {
    if (!IsSplit(mode)) return {};
    const QString prefix = FileTitle(title) + u'_';
    const QString suffix = u'.' + extension;
    const QDir dir(directory);
    // Exactly "title_<digits>.ext": the name is split at the known prefix and suffix, and
    // what lies between must be ASCII digits and nothing else.
    std::vector<std::pair<QString, QString>> found;  // (number without leading zeros, name)
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) ||
            !name.endsWith(suffix))
            continue;
        const QStringView digits =
            QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (!std::all_of(digits.begin(), digits.end(),
                         [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        qsizetype first = 0;
        while (first + 1 < digits.size() && digits[first] == u'0') ++first;
        found.emplace_back(digits.mid(first).toString(), name);
    }
    // Numbers compared as digit strings, so that no number is too long to count.
    const QString limit = QString::number(count);
    const auto less = [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    QStringList stale;
    for (const auto& [number, name] : found)
        if (!less(number, limit)) stale.append(dir.filePath(name));
    return stale;
}

void RemovePageFiles(const QStringList& paths) {
    for (const QString& path : paths)
        if (!QFile::remove(path) && QFile::exists(path))
            throw TabulonError(QStringLiteral("ファイル %1 を削除できません").arg(path));
}

TPageFilesSink::TPageFilesSink(const QString& directory, const QString& title, TOutputMode mode,
                               const QString& extension, int digits)
    : directory_(directory), title_(title), mode_(mode), extension_(extension), digits_(digits) {}

void TPageFilesSink::Put(std::int64_t number, const QByteArray& bytes) {
    const QString path = directory_ + u'/' +
                         PageFileName(title_, mode_, static_cast<int>(number), extension_, digits_);
    WritePageFile(path, bytes);
    written_.push_back(path);
}
