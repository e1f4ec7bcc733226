// One output run from a table: pages made by the chosen mode and order and handed on
// one at a time, to files or to the preview's page list.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "model/Table.h"
#include "output/OutputTypes.h"

struct TOutputResult {
    std::vector<QString> written;  // files written, in page order
};

// Writes the pages as JPEG files into `directory`, named from `titleField`. Throws
// TabulonError at the first failure; the files written before it stay.
TOutputResult ExportPages(const TTable& table, const QString& titleField, TOutputMode mode,
                          TPageOrder order, const QString& directory);

// Makes the pages of a preview run into `pageList` (emptied first); nothing is written.
void PreviewPages(const TTable& table, TOutputMode mode, TPageOrder order,
                  std::vector<QImage>& pageList);
