// The export run: the pages of the table's page plan made on all cores, encoded by the
// chosen format and written as files, in page order.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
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

// Where a run meets code that cannot take an exception or leave a thread running; what a
// point throws stands for the failure there. Lets tests fail those places on demand; the
// program passes none, and then nothing is called.
struct TExportFaultPoints {
    // Before each worker thread starts, with its index: the system refusing that thread.
    std::function<void(int worker)> beforeThreadStart;
    // Given to the JPEG encoders a run makes for its file format (TJpegEncoder's probe); a
    // run handed an encoder encodes with that encoder as it is.
    std::function<void(std::size_t bytes)> beforeBufferGrowth;
};

// Writes the pages as files of `encoder`'s format into `directory`, named from
// `titleField` with the encoder's extension. Each worker thread encodes with its own copy
// of `encoder`. Throws TabulonError at the first failure (std::bad_alloc when memory runs
// out); the files written before it stay. A run stopped by `progress` leaves the files
// completed so far and no partial file, and returns them with `cancelled` set. The table
// is only read, and must not change during the call.
// The pages have the size, headings and shrink rule of `layout`. Split pages are recorded
// and left-over pages reported in `stale` as by the overload on TFileChoices below.
// `faults`, when given, is called at its points during the run.
TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const TPageLayout& layout, const TPageEncoder& encoder,
                          const QString& directory, const TRunProgress& progress = {},
                          const TExportFaultPoints* faults = nullptr);

// The same on the default pages (480 × 272, no headings, the table stretched to shrink).
inline TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                                 TPageOrder order, const TPageEncoder& encoder,
                                 const QString& directory, const TRunProgress& progress = {},
                                 const TExportFaultPoints* faults = nullptr) {
    return ExportPages(table, titleField, mode, order, TPageLayout{}, encoder, directory, progress,
                       faults);
}

// Writes the pages of `layout` in the chosen file format into `directory`: a file for each
// page, its number padded when `files` asks for it, or one PDF document named title and
// ".pdf" that holds them all. Failures, cancelling and the table as above; a cancelled PDF
// run leaves no document. A run of split pages is recorded in the program's data folder
// (PageRecord.h); a complete one reports in `stale` the files an earlier recorded run left
// beyond its last page. `faults` as above.
TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const TPageLayout& layout, const TFileChoices& files,
                          const QString& directory, const TRunProgress& progress = {},
                          const TExportFaultPoints* faults = nullptr);

// The same on the default pages.
inline TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                                 TPageOrder order, const TFileChoices& files,
                                 const QString& directory, const TRunProgress& progress = {},
                                 const TExportFaultPoints* faults = nullptr) {
    return ExportPages(table, titleField, mode, order, TPageLayout{}, files, directory, progress,
                       faults);
}

// The message of a run whose worker threads cannot be started.
QString ThreadStartFailedMessage();
