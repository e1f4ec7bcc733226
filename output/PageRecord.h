// The page files this program wrote, remembered from one export to the next in the
// program's data folder (never in the export folder): only a page the record names, still
// as it was written, is ever taken for a page of an earlier run. The window and the
// command-line tool share the record.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One page file as an export left it.
struct TRecordedPage {
    QString name;               // the file's name in its folder
    std::int64_t number = 0;    // its page number
    std::int64_t size = 0;      // bytes
    std::int64_t modified = 0;  // modification time, milliseconds since the epoch
};

// The runs the record keeps, the newest first, and the pages it keeps of all of them
// together; older runs, and a run's pages beyond the budget, are forgotten (and so never
// offered for removal).
constexpr int kMaxRecordedRuns = 32;
constexpr std::int64_t kMaxRecordedPages = 100000;

// The record: "pages.json" in the program's data folder. The window's data folder
// (QStandardPaths::AppDataLocation of the program "tabulon") is named here for both the
// window and the command-line tool, whose own application name differs.
QString PageRecordPath();

// The file `name` in `directory` as it stands now, numbered `number`; nothing when it is
// not a plain file (gone, a folder, a link).
std::optional<TRecordedPage> PageOnDisk(const QString& directory, const QString& name,
                                        std::int64_t number);

// Whether the page is in `directory` just as recorded: the same size and modification time.
bool IsUnchanged(const QString& directory, const TRecordedPage& page);

// The pages the record at `recordPath` holds for the run of `fileTitle` (the title as file
// names carry it) and `extension` in `directory` that are still unchanged, in the order
// recorded. Nothing when the record is missing, cannot be read or holds no such run.
std::vector<TRecordedPage> RecordedPages(const QString& recordPath, const QString& directory,
                                         const QString& fileTitle, const QString& extension);

// Makes `pages` the record's run of `fileTitle` and `extension` in `directory`, the newest,
// in place of what it held for them. A record that cannot be read is started afresh; one
// that cannot be written stays as it was: the record only ever narrows what is offered.
// When another program writes the record at the same time, the last write stands.
void RecordPages(const QString& recordPath, const QString& directory, const QString& fileTitle,
                 const QString& extension, const std::vector<TRecordedPage>& pages);
