// The export run: the pages of the table's page plan made on all cores, encoded by the
// chosen format and written as files, in page order.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/Table.h"
#include "output/OutputTypes.h"
#include "output/PageEncoder.h"

struct TOutputResult {
    std::vector<QString> written;  // files written, in page order
    bool cancelled = false;        // the progress callback stopped the run before its end
    std::int64_t pages = 0;        // pages written, in their files or their document
    // Page files an earlier run of the same title wrote beyond this run's last page and that
    // are still as it wrote them (see StalePageFiles); left in place for the caller to ask
    // about.
    QStringList stale;
};

// Told after each page is written, in page order, on the thread that runs the export:
// `done` pages of `total` are complete. Returning false stops the run after that page.
using TRunProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Writes the pages as files of `encoder`'s format into `directory`, named from
// `titleField` with the encoder's extension. Each worker thread encodes with its own copy
// of `encoder`. Throws TabulonError at the first failure (std::bad_alloc when memory runs
// out); the files written before it stay. A run stopped by `progress` leaves the files
// completed so far and no partial file, and returns them with `cancelled` set. The table
// is only read, and must not change during the call.
// The pages have the size, headings and shrink rule of `layout`. Split pages are recorded
// and left-over pages reported in `stale` as by the overload on TFileChoices below.
TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const TPageLayout& layout, const TPageEncoder& encoder,
                          const QString& directory, const TRunProgress& progress = {});

// The same on the default pages (480 × 272, no headings, the table stretched to shrink).
inline TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                                 TPageOrder order, const TPageEncoder& encoder,
                                 const QString& directory, const TRunProgress& progress = {}) {
    return ExportPages(table, titleField, mode, order, TPageLayout{}, encoder, directory, progress);
}

// Writes the pages of `layout` in the chosen file format into `directory`: a file for each
// page, its number padded when `files` asks for it, or one PDF document named title and
// ".pdf" that holds them all. Failures, cancelling and the table as above; a cancelled PDF
// run leaves no document. A run of split pages is recorded in the program's data folder
// (PageRecord.h); a complete one reports in `stale` the files an earlier recorded run left
// beyond its last page.
TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const TPageLayout& layout, const TFileChoices& files,
                          const QString& directory, const TRunProgress& progress = {});

// The same on the default pages.
inline TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                                 TPageOrder order, const TFileChoices& files,
                                 const QString& directory, const TRunProgress& progress = {}) {
    return ExportPages(table, titleField, mode, order, TPageLayout{}, files, directory, progress);
}

// The message of a run whose worker threads cannot be started.
QString ThreadStartFailedMessage();

// Called before each worker thread of an export starts, with its index; what it throws is
// taken as the system refusing that thread. Empty in the program; set by tests only while
// no run is going.
extern std::function<void(int worker)> BeforeExportThreadStart;
