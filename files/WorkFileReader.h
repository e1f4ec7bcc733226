// The work file reader: parses a work file with libxml2 and loads it into a table.
#pragma once

#include <QByteArray>
#include <QString>

#include "model/Table.h"

// Loads the file's title, shape, sizes and cells into `table`, which the caller passes as
// a copy of the open table: cells the file does not reach keep what they held. On failure
// throws TabulonError with the message for the user; `table` is then partly loaded and
// must be discarded, which is why the caller never passes the open table itself.
void ReadWorkFile(const QString& path, TTable& table);

// The same for bytes already in memory.
void ReadWorkFileBytes(const QByteArray& bytes, TTable& table);
