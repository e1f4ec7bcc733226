// One output run from a table: pages made by the chosen mode and order and handed on
// one at a time, to files or to the preview's page list.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Table.h"
#include "output/OutputTypes.h"

struct TOutputResult {
    std::vector<QString> written;  // files written, in page order
    bool cancelled = false;        // the progress callback stopped the run before its end
};

// Told after each page is written, in page order, on the thread that runs the export:
// `done` pages of `total` are complete. Returning false stops the run after that page.
using TRunProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Writes the pages as JPEG files into `directory`, named from `titleField`. Throws
// TabulonError at the first failure; the files written before it stay. A run stopped by
// `progress` leaves the files completed so far and no partial file, and returns them
// with `cancelled` set. The table is only read, and must not change during the call.
TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const QString& directory,
                          const TRunProgress& progress = {});

// Makes the pages of a preview run into `pageList` (emptied first); nothing is written.
void PreviewPages(const TTable& table, TOutputMode mode, TPageOrder order,
                  std::vector<QImage>& pageList);
