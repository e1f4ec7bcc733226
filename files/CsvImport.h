// CSV import: each line of the text becomes a table row, each field of the comma-text rule
// a cell text; every format is reset and the title is the file's name. The text is code
// page 932 unless its bytes show UTF-8 or UTF-16 (see TextEncoding).
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "model/Table.h"
#include "platform/Progress.h"

// The fields of one line by the comma-text rule: blanks (bytes 1 to 32) and commas
// separate, double quotes quote.
std::vector<QByteArray> SplitCommaText(QByteArrayView line);

// The lines of the text, cut at CR LF, CR and LF; the first NUL ends the text.
std::vector<QByteArrayView> SplitCsvLines(QByteArrayView text);

// The title a CSV file gives: its name without folder and without the part from the last dot.
QString CsvTitle(const QString& path);

// Replaces the table by the text: title, counts (sizes kept by position), default cells
// and the field texts. A text without lines or fields still keeps one empty data row or
// column, so the header row and column survive. `progress` is told the bytes of the lines
// filled in; what it throws leaves `table` unfinished, to be dropped by the caller.
void ImportCsvBytes(const QByteArray& bytes, const QString& title, TTable& table,
                    const TProgress& progress = {});

// Reads the file and imports it. Throws TabulonError "ファイル %s は開けません" (with the
// full path) before anything changes when the file cannot be read.
void ImportCsvFile(const QString& path, TTable& table, const TProgress& progress = {});
