// The document's recovery copy: while the table has unsaved changes a copy of it is kept
// on the disk, so that a crash, a killed program or a power cut loses at most the last few
// seconds; the next start offers it back.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/Table.h"

class QThread;
class TDialogs;
class TDocument;
class TRecoverySlot;

struct TRecoveryTiming {
    // How often the table is looked at for changes and for a save.
    std::chrono::milliseconds check{1000};
    // From the first change seen to the writing of a copy that holds it; further changes
    // do not put it off, so a copy is never older than this, the check and the write.
    std::chrono::milliseconds delay{4000};
    // After a write that failed, before the next one is tried.
    std::chrono::milliseconds retry{60000};
    // How long the window is held up at a time while the table is copied for the writer.
    std::chrono::milliseconds slice{20};
};

class TRecoveryCopy : public QObject {
    Q_OBJECT
  public:
    // Copies of `document`'s table go to `folder`, where copies left by other runs are
    // found; the question whether to take one back is asked through `dialogs`.
    TRecoveryCopy(TDocument& document, std::function<TDialogs&()> dialogs, QString folder,
                  TRecoveryTiming timing = {});
    // Waits for a write under way; the copy stays, as it does after a crash.
    ~TRecoveryCopy() override;

    // The folder in the program's own data folder.
    static QString DefaultFolder();

    // At start: offers the newest copy left by a run that did not end cleanly (further ones
    // are offered at the next starts, one at a time), then keeps this run's copy.
    void Start();
    // The program ends cleanly: its copy goes.
    void Finish();

    // Where this run's copy is written; empty while it has no place there yet.
    QString CopyPath() const;
    bool Writing() const { return copying_ != nullptr || worker_ != nullptr; }

  signals:
    // A write of the copy ended, written or failed.
    void WriteEnded(bool written);

  private:
    // A state of a table: which table, and its revision. A revision alone does not name one,
    // for a table opened in place of another may carry the same number.
    struct TTableState {
        std::uint64_t identity = 0;
        std::uint64_t revision = 0;
        bool operator==(const TTableState&) const = default;
    };
    static TTableState StateOf(const TTable& table) { return {table.Identity(), table.Revision()}; }

    void Offer(std::unique_ptr<TRecoverySlot> orphan);
    void Check();
    void BeginWrite();
    void CopySlice();
    void EndCopying();
    void EndWrite(bool written, TTableState state);
    void WaitForWrite();

    TDocument& document_;
    std::function<TDialogs&()> dialogs_;
    QString folder_;
    TRecoveryTiming timing_;
    QTimer checkTimer_;
    std::unique_ptr<TRecoverySlot> slot_;
    // The table being copied for the writer, column by column, the columns done and the
    // shape taken when the copy began: a copy goes no further than that shape, whatever
    // the table shown does meanwhile.
    std::shared_ptr<TTable> copying_;
    int copiedCols_ = 0;
    int copyCols_ = 0;
    int copyRows_ = 0;
    QThread* worker_ = nullptr;
    // The table state the copy on the disk holds, and the one being copied or written.
    std::optional<TTableState> written_;
    std::optional<TTableState> inFlight_;
    std::uint64_t writeId_ = 0;
    // Running from the first change the copy does not hold yet.
    QElapsedTimer changedSince_;
    // Running from the last failed write.
    QElapsedTimer failedAt_;
    bool finished_ = false;
};
