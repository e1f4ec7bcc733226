// The standard CSV reader: comma-separated values as spreadsheets write them (quoted
// fields with separators, line breaks and doubled quotes), read into a new table.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "files/TextEncoding.h"
#include "model/Table.h"
#include "platform/Progress.h"

enum class TCsvSeparator { Auto, Comma, Semicolon, Tab };

struct TCsvReadOptions {
    TTextEncoding encoding = TTextEncoding::Auto;
    TCsvSeparator separator = TCsvSeparator::Auto;
};

// The separator byte: the chosen one, or for Auto the one of comma, semicolon and tab that
// cuts the first records into the same number of fields, more than one (a comma when none
// does).
char CsvSeparatorByte(TCsvSeparator separator, QByteArrayView text);

// How much of the text CsvRecords keeps; a negative bound keeps all.
struct TCsvRecordBounds {
    qsizetype records = -1;  // the first records
    qsizetype fields = -1;   // the first fields of each record
    qsizetype length = -1;   // the first UTF-16 code units of each field, no pair cut
};

// The records of the text, each field decoded, within `bounds`: a record or field past them
// costs the time to cut it but no memory. A line break inside a quoted field becomes CR LF
// in the field.
std::vector<std::vector<QString>> CsvRecords(const TTextBytes& text, char separator,
                                             const TCsvRecordBounds& bounds = {});

// The table the file's bytes make: record i, field j becomes the text of cell (j + 1, i + 1);
// default cells and sizes, one empty data row or column where the text has none. Throws
// TabulonError for a byte invalid in the encoding (naming `shownName` and the line) or a
// table past the limits.
// `progress` is told the bytes of the records filled in (from several threads at once) of
// the text's size; what it throws ends the reading with nothing made.
TTable ReadCsvBytes(QByteArray bytes, const QString& title, const TCsvReadOptions& options,
                    const QString& shownName, const TProgress& progress = {});

// Reads the file as above, titled by its name without the last extension. Throws
// TabulonError "ファイル %s は開けません" (with the full path) when it cannot be read.
TTable ReadCsvFile(const QString& path, const TCsvReadOptions& options);
