// The CSV writer: the table's data cells as comma-separated values the way spreadsheets
// read them (RFC 4180, CR LF after every record).
#pragma once

#include <QByteArray>
#include <QString>

#include "model/Table.h"
#include "platform/Progress.h"

enum class TCsvOutputEncoding { Utf8, ShiftJis };

// The file's bytes: UTF-8 behind a byte-order mark (which tells spreadsheets the encoding),
// or code page 932. A field holding a comma, semicolon, tab, quote or line break, or
// beginning or ending with a space, is quoted, its quotes doubled. Throws TabulonError
// naming the first cell whose text has a character without a Shift_JIS form. `progress` is
// told how far the making is (in records, from several threads at once).
QByteArray CsvBytes(const TTable& table, TCsvOutputEncoding encoding,
                    const TProgress& progress = {});

// Writes the file as a save does: beside the target, renamed over it only when complete.
// Throws TabulonError "ファイル %s を作成できません" or "ストリームへの書き込みエラー", or the
// message of CsvBytes before anything is written. What `progress` throws leaves the target
// as it was and no temporary file behind.
void WriteCsvFile(const TTable& table, const QString& path, TCsvOutputEncoding encoding,
                  const TProgress& progress = {});
