// The table the user works on, with what belongs to it: the steps that can be undone and
// redone, whether it changed since it was last saved, opened or made new, the work file it
// belongs to and the names last chosen for its files. The table changes only through the document's
// commands, and every change is counted by the table's revision.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/EditHistory.h"
#include "model/EditStep.h"
#include "model/Table.h"
#include "platform/CellRange.h"

class TDocument : public QObject {
    Q_OBJECT
  public:
    // Writes into the table through the step, which keeps what it needs to be undone.
    using TWrite = std::function<void(TEditStep& step, TTable& table)>;
    // Runs `change`, which gives the table `cols` columns and `rows` rows, for whoever
    // shows the table, so that what it shows (its current cell) stays inside the table.
    using TCountsChange =
        std::function<void(int cols, int rows, const std::function<void()>& change)>;

    // The names last chosen in the file dialogs, offered again.
    struct TLastNames {
        QString save;       // work file saved
        QString open;       // work file opened
        QString csv;        // CSV file imported
        QString csvExport;  // CSV file exported
    };

    // A fresh table, unchanged, with no steps.
    TDocument();

    const TTable& Table() const { return table_; }
    // The table changed since it was last saved, opened, imported or made new.
    bool Modified() const { return table_.Modified(); }
    const TEditHistory& History() const { return history_; }
    TLastNames& LastNames() { return lastNames_; }
    // The work file the table was opened from or last saved as, where saving in place
    // writes; empty for a new, imported or recovered table, which has no file of its own.
    const QString& FilePath() const { return filePath_; }
    // The table read from the work file `path` belongs to it from here on.
    void SetFilePath(const QString& path);

    // Counts changes go through `countsChange` from here on.
    void ShowCountsThrough(TCountsChange countsChange) { countsChange_ = std::move(countsChange); }
    // Calls `free` wherever and whenever it likes, while the document lives.
    using TRelease = std::function<void(std::function<void()> free)>;
    // The cell texts and steps of a table replaced (Replace, Restore) are freed through
    // `release` from here on (see TBackgroundJob::Post); the memory of its columns then
    // comes back to be freed on the document's thread. Without one all is freed at once,
    // here. MakeNew frees here and keeps the first columns' memory for the new table.
    void ReleaseThrough(TRelease release) { release_ = std::move(release); }

    // One step named `label`: `write` makes it, and the step is kept for undo, joining the
    // step before it under the same non-empty `mergeKey` (see TEditHistory::Add).
    void Change(const QString& label, const TWrite& write, const QString& mergeKey = {});
    // One step that gives the table `cols` columns and `rows` rows: `write` runs inside
    // the counts change.
    void ChangeCounts(const QString& label, int cols, int rows, const TWrite& write);
    // One step that first grows the table to `cols` × `rows` where it is smaller (refused
    // with a message that begins with `refusal` past the limits), then writes through
    // `write`; a write that fails takes the growth back with it.
    void GrowAndChange(const QString& label, int cols, int rows, const QString& refusal,
                       const TWrite& write);
    // The next step starts a step of its own whatever its merge key.
    void EndMerge() { history_.EndMerge(); }

    // Takes back (makes again) the next step: the cells it wrote; nothing when there was
    // no step to take.
    std::optional<std::vector<TCellRange>> Undo();
    std::optional<std::vector<TCellRange>> Redo();
    // The lines to build apart from the table for the next undo (redo), when it is a step of
    // whole lines (see TEditStep::UndoPlan); nothing otherwise.
    std::optional<TLinesPlan> UndoPlan() const;
    std::optional<TLinesPlan> RedoPlan() const;
    // The next undo (redo) made by moving in lines built from its plan on the table as it is;
    // what they replaced is left in `built`.
    std::vector<TCellRange> UndoBuilt(TBuiltLines& built);
    std::vector<TCellRange> RedoBuilt(TBuiltLines& built);

    // Replaces title, shape and cells by a table read in full; the new table is unchanged,
    // has no steps and no file yet (SetFilePath gives it the one it was read from).
    void Replace(TTable&& table);
    // Takes a table recovered after a crash in place of the open one; nothing of it is saved
    // yet, so it counts as changed.
    void Restore(TTable&& table);
    // The new table (TTable::MakeNew), unchanged, without steps and without a file.
    void MakeNew();
    // Writes the table as the work file `path`, which becomes the name saved under and the
    // table's file; a failed write throws and the table stays changed, with its file as it
    // was.
    void Save(const QString& path);
    // The same through `write`, which writes the table to the path and tells false when the
    // user stopped it: the table then stays changed, the file as it was.
    using TTableWrite = std::function<bool(const TTable& table, const QString& path)>;
    bool Save(const QString& path, const TTableWrite& write);

    // While one is held, the table is read on another thread: every command that would
    // change it (or its steps) is refused with TBusyError, and Table() stays as it is.
    class THold {
      public:
        explicit THold(TDocument& document) : document_(document) { ++document_.holds_; }
        ~THold() { --document_.holds_; }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

      private:
        TDocument& document_;
    };
    bool Held() const { return holds_ > 0; }

  signals:
    // The table was replaced by another one: everything shown of it is old.
    // Emitted before the new table counts as saved, so that the one who shows it may still
    // make the title what it shows.
    void replaced();
    // The table was made new (MakeNew); emitted as `replaced` is.
    void madeNew();
    // A step was kept, taken back, made again or the steps were cleared.
    void historyChanged();
    // A step that could not be kept was taken back: the table is as it was before it.
    void stepAbandoned();
    // The table's file or whether it has changes since it was saved may be other than
    // before: a save, a file given to the table, a recovered table.
    void fileStateChanged();

  private:
    // Keeps a step made on the table; when it cannot be kept, takes it back and throws.
    void Record(TEditStep&& step, const QString& mergeKey = {});
    void Abandon(const TEditStep& step);
    void ClearHistory();
    void InCounts(int cols, int rows, const std::function<void()>& change);
    // Lets go of the old table and steps, kept in `old`, through release_.
    struct TOld {
        TTable table;
        TEditHistory history;
    };
    void ReleaseOld(std::shared_ptr<TOld> old);
    // Throws TBusyError while the table is held.
    void RefuseWhileHeld() const;

    TTable table_;
    TEditHistory history_;
    TLastNames lastNames_;
    QString filePath_;
    TCountsChange countsChange_;
    TRelease release_;
    int holds_ = 0;
};
