// Writing a whole file so that a failure never leaves a damaged or half-written file
// behind: the bytes go to a temporary file beside the target, which replaces the target
// only when every byte was written.
#pragma once

#include <QByteArray>
#include <QString>

enum class AtomicWriteResult { Ok, CannotCreate, WriteFailed };

// How far a written file is taken: Synced waits until the bytes are on the disk before
// the file takes the target's name, so that even a power failure leaves the old or the
// new file; Unsynced leaves that to the system, for files that can be made again (after a
// power failure the file may be empty, but a failing write still never leaves a partial
// file under the target's name).
enum class AtomicDurability { Synced, Unsynced };

AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                      AtomicDurability durability = AtomicDurability::Synced);

// Writes a document the user saves: synced, and a failure throws the program's own message
// for a file that cannot be created or written.
void WriteDocumentFile(const QString& path, const QByteArray& bytes);
