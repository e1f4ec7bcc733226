#include "output/PageRecord.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>

#include "platform/AtomicFile.h"

namespace {

// A record larger than its budget of pages could make is not one this program wrote.
constexpr qint64 kMaxRecordBytes = qint64{64} << 20;

// The folder as the record names it: the same folder under any spelling.
QString FolderKey(const QString& directory) {
    const QFileInfo info(directory);
    const QString canonical = info.canonicalFilePath();
    // The canonical path resolves links and "..", but is empty for a folder that does not exist,
    // hence the cleaned absolute path instead. Reading and writing must both use this key, or a
    // run would not be found again.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The runs of the record, the newest first; empty when it is missing or damaged.
QJsonArray ReadRuns(const QString& recordPath) {
    QFile file(recordPath);
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Needs no error checks: text that cannot be parsed gives a null document, and a missing or
    // wrongly typed value becomes an empty array.
    return document.object().value(QStringLiteral("runs")).toArray();
}

bool IsRunOf(const QJsonValue& run, const QString& folder, const QString& fileTitle,
             const QString& extension) {
    const QJsonObject o = run.toObject();
    // All three must agree, so the same title exported as "jpg" and as "png" makes two separate
    // runs.
    return o.value(QStringLiteral("folder")).toString() == folder &&
           o.value(QStringLiteral("title")).toString() == fileTitle &&
           o.value(QStringLiteral("extension")).toString() == extension;
}

// A page of the record: [name, number, size, modified]; nothing when it is not one.
std::optional<TRecordedPage> PageOf(const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    if (a.size() != 4 || !a[0].isString() || !a[1].isDouble() || !a[2].isDouble() ||
        !a[3].isDouble())
        return std::nullopt;
    TRecordedPage page;
    page.name = a[0].toString();
    // A number that is not whole, such as 2.5, becomes -1, and the test below then refuses it as a
    // page number or size. `modified` is not tested there, as a time before 1970 is negative.
    page.number = a[1].toInteger(-1);
    page.size = a[2].toInteger(-1);
    page.modified = a[3].toInteger(-1);
    // A name that leaves its folder is nothing this program wrote.
    if (page.name.isEmpty() || page.name.contains(u'/') || page.name == u"." ||
        page.name == u".." || page.number < 0 || page.size < 0)
        return std::nullopt;
    return page;
}

QJsonArray PagesArray(const std::vector<TRecordedPage>& pages, std::int64_t budget) {
    QJsonArray array;
    for (const TRecordedPage& page : pages) {
        // Pages past the budget are left out from the end of the list. RunPagesToRecord puts the
        // pages just written first, so the older ones go first.
        if (array.size() >= budget) break;
        // The casts pick one QJsonValue constructor; where std::int64_t is `long`, the call would
        // be ambiguous without them.
        array.append(QJsonArray{page.name, static_cast<qint64>(page.number),
                                static_cast<qint64>(page.size),
                                static_cast<qint64>(page.modified)});
    }
    return array;
}

}  // namespace

QString PageRecordPath() {
    // This location does not depend on the application's name, so programs with different names
    // share one record.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tabulon/pages.json"));
}

std::optional<TRecordedPage> PageOnDisk(const QString& directory, const QString& name,
                                        std::int64_t number) {
    // Asked of every page a run writes: one look at the name, and the modification time in
    // milliseconds as the file system gives it, with no time zone to consult.
    struct stat st {};
    if (::lstat(QFile::encodeName(QDir(directory).filePath(name)).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return std::nullopt;
    TRecordedPage page;
    page.name = name;
    page.number = number;
    page.size = st.st_size;
    page.modified = std::int64_t{st.st_mtim.tv_sec} * 1000 + st.st_mtim.tv_nsec / 1000000;
    return page;
}

bool IsUnchanged(const QString& directory, const TRecordedPage& page) {
    const std::optional<TRecordedPage> now = PageOnDisk(directory, page.name, page.number);
    // Size and modification time in milliseconds stand for the content, which is not read. A page
    // that is gone, or is now a link or a folder, counts as changed.
    return now && now->size == page.size && now->modified == page.modified;
}

std::vector<TRecordedPage> RecordedPages(const QString& recordPath, const QString& directory,
                                         const QString& fileTitle, const QString& extension) {
    const QString folder = FolderKey(directory);
    std::vector<TRecordedPage> pages;
    for (const QJsonValue& run : ReadRuns(recordPath)) {
        if (!IsRunOf(run, folder, fileTitle, extension)) continue;
        for (const QJsonValue& value : run.toObject().value(QStringLiteral("pages")).toArray())
            if (const std::optional<TRecordedPage> page = PageOf(value);
                page && IsUnchanged(directory, *page))
                pages.push_back(*page);
        // RecordPages keeps one run for each key, so the search ends at the first match, even if
        // none of its pages is left.
        break;
    }
    return pages;
}

void RecordPages(const QString& recordPath, const QString& directory, const QString& fileTitle,
                 const QString& extension, const std::vector<TRecordedPage>& pages) {
    const QString folder = FolderKey(directory);
    QJsonArray runs;
    std::int64_t budget = kMaxRecordedPages;
    QJsonObject newest{{QStringLiteral("folder"), folder},
                       {QStringLiteral("title"), fileTitle},
                       {QStringLiteral("extension"), extension},
                       {QStringLiteral("pages"), PagesArray(pages, budget)}};
    // The newest run is charged for the pages it really stored; the older runs share the rest.
    budget -= newest.value(QStringLiteral("pages")).toArray().size();
    runs.append(newest);
    for (const QJsonValue& run : ReadRuns(recordPath)) {
        if (runs.size() >= kMaxRecordedRuns || budget <= 0) break;
        // The old entry of the same run is replaced, not merged, so `pages` must already hold
        // whatever is to be kept of it, as RunPagesToRecord's result does.
        if (!run.isObject() || IsRunOf(run, folder, fileTitle, extension)) continue;
        const QJsonArray kept = run.toObject().value(QStringLiteral("pages")).toArray();
        // Older runs are kept whole or not at all, and one that is too large does not end the
        // loop. With 4 pages of budget left, a run of 5 is passed over and an older one of 3 still
        // goes in.
        if (kept.isEmpty() || kept.size() > budget) continue;
        budget -= kept.size();
        runs.append(run);
    }
    const QFileInfo info(recordPath);
    // Without its folder the record cannot be written; the function returns without telling the
    // caller.
    if (!QDir().mkpath(info.absolutePath())) return;
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("runs"), runs}}).toJson(QJsonDocument::Compact);
    // A record the next export cannot trust is no worse than none: no disk wait for it.
    // Where the user exports, and under which titles, is the user's own business.
    WriteFileAtomically(recordPath, bytes, AtomicDurability::Unsynced, AtomicAccess::OwnerOnly);
}
