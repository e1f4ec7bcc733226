// Writing a whole file so that a failure never leaves a damaged or half-written file
// behind: the bytes go to a temporary file beside the target, which replaces the target
// only when every byte was written.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

#include "platform/Progress.h"

enum class AtomicWriteResult { Ok, CannotCreate, WriteFailed };

// How far a written file is taken: Synced waits until the bytes are on the disk before
// the file takes the target's name, so that even a power failure leaves the old or the
// new file; Unsynced leaves that to the system, for files that can be made again (after a
// power failure the file may be empty, but a failing write still never leaves a partial
// file under the target's name).
enum class AtomicDurability { Synced, Unsynced };

// Who may read the file: Shared gives a new file what any new file gets (0666 less the
// umask) and a replaced file its old permissions; OwnerOnly gives the file 0600 whatever the
// umask, for copies of the user's unsaved work.
enum class AtomicAccess { Shared, OwnerOnly };

// What a write came to, and the system's error number (errno) when it failed.
struct TAtomicWrite {
    AtomicWriteResult result = AtomicWriteResult::Ok;
    int systemError = 0;
    // Compared with a result alone, as callers that need no reason do.
    bool operator==(AtomicWriteResult other) const { return result == other; }
};

// The system call that writes bytes to the file, as ::write; tests pass one that fails
// partway, as a full disk would.
using TWriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// A file written in pieces with the same rules: Open, Write as often as needed, Commit. A
// writer destroyed without a successful Commit removes its temporary file, and the target
// stays as it was. After a failure Outcome() says why, and every later call fails too.
class TAtomicFileWriter {
  public:
    TAtomicFileWriter(const QString& path, AtomicDurability durability,
                      AtomicAccess access = AtomicAccess::Shared, TWriteCall write = {});
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    bool Open();
    // Every byte or a failure: a short write is carried on or reported, never passed over.
    bool Write(const char* data, qint64 size);
    bool Commit();
    const TAtomicWrite& Outcome() const { return outcome_; }

  private:
    bool Fail(AtomicWriteResult result, int error);
    void Discard();

    QString path_;
    AtomicDurability durability_;
    AtomicAccess access_;
    TWriteCall write_;
    QByteArray target_;
    QByteArray temporary_;
    int fd_ = -1;
    TAtomicWrite outcome_;
};

TAtomicWrite WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                 AtomicDurability durability = AtomicDurability::Synced,
                                 AtomicAccess access = AtomicAccess::Shared);

// Writes a document the user saves: synced, and a failure throws the program's own message
// for a file that cannot be created or written, followed by the reason. The bytes go out in
// pieces, `progress` told the bytes written after each; what it throws (TJobCancelled)
// removes the temporary file and leaves the target as it was.
void WriteDocumentFile(const QString& path, const QByteArray& bytes,
                       const TProgress& progress = {});
