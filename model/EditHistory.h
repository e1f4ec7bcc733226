// The steps of changes that can be undone and redone, newest last. A new step drops the
// steps that were undone before it. The history holds a bounded number of steps and of bytes;
// past either bound the oldest steps go.
#pragma once

#include <QString>
#include <cstddef>
#include <deque>

#include "model/EditStep.h"

class TEditHistory {
  public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

    // Keeps a step made on `table`. A step with the same non-empty `mergeKey` as the step
    // added just before (with no undo, redo or other step in between) joins that step, so
    // that, for instance, a title typed letter by letter is undone at once. A step of its
    // own that left the table as it was (bold written over bold, empty cells cleared) is not
    // kept, and the table's record of changes goes back to where it was before it. An entry
    // taken back by hand (a title typed and erased) stays a change, as it was made.
    void Add(TEditStep&& step, TTable& table, const QString& mergeKey = {});
    // The next step added starts a step of its own whatever its merge key.
    void EndMerge() { mergeKey_.clear(); }
    void Clear();

    bool CanUndo() const { return undone_ < steps_.size(); }
    bool CanRedo() const { return undone_ > 0; }
    // The step an undo (redo) would take back (make again); only while there is one.
    const TEditStep& NextUndo() const { return steps_[steps_.size() - undone_ - 1]; }
    const TEditStep& NextRedo() const { return steps_[steps_.size() - undone_]; }
    // Take back (make again) that step on the table and return it.
    const TEditStep& Undo(TTable& table);
    const TEditStep& Redo(TTable& table);
    // The same by moving in lines built from that step's UndoPlan (RedoPlan).
    const TEditStep& UndoBuilt(TTable& table, TBuiltLines& built);
    const TEditStep& RedoBuilt(TTable& table, TBuiltLines& built);

    std::size_t Bytes() const { return bytes_; }

  private:
    std::deque<TEditStep> steps_;
    std::size_t undone_ = 0;  // how many of the newest steps are undone
    std::size_t bytes_ = 0;
    QString mergeKey_;
};
