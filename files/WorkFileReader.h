// The work file reader: reads a work file as a stream of XML parser events into a table.
#pragma once

#include <QByteArray>
#include <QString>

#include "model/Table.h"

// Loads the file's title, shape, sizes and cells into `table`: cells the file does not
// reach keep what `table` held at their position. The whole file is read and checked
// before `table` changes, so on failure (TabulonError with the message for the user)
// `table` is exactly as it was.
void ReadWorkFile(const QString& path, TTable& table);

// The same for bytes already in memory.
void ReadWorkFileBytes(const QByteArray& bytes, TTable& table);
