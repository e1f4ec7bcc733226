// The work file reader: reads a work file as a stream of XML parser events into a table.
#pragma once

#include <QByteArray>
#include <QString>

#include "model/Table.h"
#include "platform/Progress.h"

// The places where the XML parser calls back into the reader. Whatever fails in one of them
// (out of memory, a file that cannot be read) is kept while the parser is stopped, and
// raised again by the reader once the parser has returned: no exception unwinds through
// the parser's own frames.
enum class WorkFileCallback {
    Read,
    StartElement,
    EndElement,
    Characters,
    Comment,
    ProcessingInstruction,
    CData,
    Reference,
    GetEntity,
    Error,
};

// Called on entering each of those callbacks; what it throws fails the callback as its own
// work would. Lets tests make any callback fail (as an allocation failure would) without
// running out of memory; null, the program's reading, calls nothing.
using WorkFileCallbackProbe = void (*)(WorkFileCallback callback);

// Loads the file's title, shape, sizes and cells into `table`: cells the file does not
// reach keep what `table` held at their position. The whole file is read and checked
// before `table` changes, so on failure (TabulonError with the message for the user)
// `table` is exactly as it was. `probe`, when given, is called as above; `progress` is told
// the bytes read of the file's size (0 for a pipe), and what it throws (TJobCancelled) ends
// the reading as a failure does, `table` unchanged.
void ReadWorkFile(const QString& path, TTable& table, WorkFileCallbackProbe probe = nullptr,
                  const TProgress& progress = {});

// The same for bytes already in memory.
void ReadWorkFileBytes(const QByteArray& bytes, TTable& table,
                       WorkFileCallbackProbe probe = nullptr, const TProgress& progress = {});
