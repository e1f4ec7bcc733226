// Recovery copies on disk: a running program keeps at most one copy of its unsaved table, a
// work file, in a folder shared by every program started; a lock file beside it says the
// program that owns it still runs. A copy whose lock is free was left by a run that did not
// end cleanly.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QLockFile;

class TRecoverySlot {
  public:
    // A new slot of this program in `folder` (made when missing), its lock held for as long as
    // the slot lives. Null when the folder or the lock cannot be made. The folder, the copy
    // and the lock are for the user alone: 0700 and 0600, whatever the umask.
    static std::unique_ptr<TRecoverySlot> Create(const QString& folder);

    // The copies left by runs that ended without removing them, newest first, each now locked
    // by this program so that no other program started beside it takes it as well. A copy
    // whose lock a running program holds is left alone. Locks left without a copy (a run that
    // never wrote one) are cleared on the way.
    static std::vector<std::unique_ptr<TRecoverySlot>> TakeOrphans(const QString& folder);

    ~TRecoverySlot();  // releases the lock; the copy stays
    TRecoverySlot(const TRecoverySlot&) = delete;
    TRecoverySlot& operator=(const TRecoverySlot&) = delete;

    const QString& CopyPath() const { return copyPath_; }
    bool HasCopy() const;
    // Replaces the copy by `bytes` as a whole, on the disk before it takes the copy's name, so
    // that a crash or a power cut leaves the previous copy or this one. Safe on any thread
    // while the slot lives. False when it could not be written.
    bool Write(const QByteArray& bytes) const;
    // Removes the copy and whatever a write cut short left beside it.
    void RemoveCopy() const;

  private:
    TRecoverySlot(QString copyPath, std::unique_ptr<QLockFile> lock);

    QString copyPath_;
    std::unique_ptr<QLockFile> lock_;
};
