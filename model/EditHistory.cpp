/*
 * Keeps all steps in one deque, where undone_ marks how many at the back are undone, so undo and
 * redo only move that border once the step has changed the table. bytes_ is a running sum of the
 * kept steps' Bytes() and has to follow wherever a step comes, goes or grows. Undo, redo and Clear
 * forget the merge key, so the step added next stands on its own.
 */
#include "model/EditHistory.h"

#include <utility>

void TEditHistory::Add(TEditStep&& step, TTable& table, const QString& mergeKey) {
    if (step.Empty()) return;
    const bool merge =
        !mergeKey.isEmpty() && mergeKey == mergeKey_ && undone_ == 0 && !steps_.empty();
    if (!merge) {
        if (!step.Effective()) {
            // Nothing to undo: the steps undone before stay ready to be redone.
            table.ReturnToRevision(step.RevisionBefore());
            mergeKey_.clear();  // nothing kept that a next step could join
            return;
        }
        while (undone_ > 0) {
            bytes_ -= steps_.back().Bytes();
            steps_.pop_back();
            --undone_;
        }
        bytes_ += step.Bytes();
        steps_.push_back(std::move(step));
    } else {
        // Taken off and counted anew, as joining changes the step's size.
        bytes_ -= steps_.back().Bytes();
        steps_.back().Merge(std::move(step));
        bytes_ += steps_.back().Bytes();
    }
    mergeKey_ = mergeKey;
    // The newest step stays even when it alone is past the budget.
    while (steps_.size() > 1 && (steps_.size() > kMaxSteps || bytes_ > kMaxBytes)) {
        bytes_ -= steps_.front().Bytes();
        steps_.pop_front();
    }
}

void TEditHistory::Clear() {
    steps_.clear();
    undone_ = 0;
    bytes_ = 0;
    mergeKey_.clear();
}

const TEditStep& TEditHistory::Undo(TTable& table) {
    const TEditStep& step = NextUndo();
    step.Undo(table);
    // Counted only after the step is taken back: if that throws, the same step is still the next
    // to undo.
    ++undone_;
    mergeKey_.clear();
    return step;
}

const TEditStep& TEditHistory::Redo(TTable& table) {
    const TEditStep& step = NextRedo();
    step.Redo(table);
    --undone_;
    mergeKey_.clear();
    return step;
}

const TEditStep& TEditHistory::UndoBuilt(TTable& table, TBuiltLines& built) {
    const TEditStep& step = NextUndo();
    step.UndoBuilt(table, built);
    ++undone_;
    mergeKey_.clear();
    return step;
}

const TEditStep& TEditHistory::RedoBuilt(TTable& table, TBuiltLines& built) {
    const TEditStep& step = NextRedo();
    step.RedoBuilt(table, built);
    --undone_;
    mergeKey_.clear();
    return step;
}
