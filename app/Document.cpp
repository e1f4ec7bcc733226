#include "app/Document.h"

#include <QPointer>
#include <algorithm>

#include "app/BackgroundJob.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"

TDocument::TDocument() {
    table_.InitCellInfo();
    table_.MarkSaved();  // every run starts with an unchanged table
}

void TDocument::RefuseWhileHeld() const {
    if (Held()) throw TBusyError();
}

void TDocument::InCounts(int cols, int rows, const std::function<void()>& change) {
    if (countsChange_)
        countsChange_(cols, rows, change);
    else
        change();
}

void TDocument::Record(TEditStep&& step, const QString& mergeKey) {
    try {
        history_.Add(std::move(step), table_, mergeKey);  // keeps `step` whole if it fails
    } catch (...) {
        // No memory left to keep the step: its change is taken back, so that nothing in
        // the table is beyond undo.
        Abandon(step);
        throw;
    }
    emit historyChanged();
}

void TDocument::Abandon(const TEditStep& step) {
    InCounts(step.ColsBefore(), step.RowsBefore(), [&] { step.Undo(table_); });
    emit stepAbandoned();
}

void TDocument::ClearHistory() {
    history_.Clear();
    emit historyChanged();
}

void TDocument::ReleaseOld(std::shared_ptr<TOld> old) {
    if (!release_) return;
    // The texts and steps go where release_ frees them: mostly made by the jobs, whose
    // thread makes the next ones from the memory it frees. The columns' memory, which the
    // table's own growth made here and makes again, comes back here to be freed.
    release_([document = QPointer<TDocument>(this), old]() mutable {
        if (!old) return;
        TCellInfoArray& cells = old->table.CellInfo;
        for (int col = 0; col < cells.ColCount(); ++col) cells[col].clear();
        old->history = TEditHistory();
        if (document)
            QMetaObject::invokeMethod(
                document.data(), [columns = std::move(old)] {}, Qt::QueuedConnection);
        old.reset();
    });
}

void TDocument::Change(const QString& label, const TWrite& write, const QString& mergeKey) {
    RefuseWhileHeld();
    TEditStep step(label, table_);
    write(step, table_);
    Record(std::move(step), mergeKey);
}

void TDocument::ChangeCounts(const QString& label, int cols, int rows, const TWrite& write) {
    RefuseWhileHeld();
    TEditStep step(label, table_);
    InCounts(cols, rows, [&] { write(step, table_); });
    Record(std::move(step));
}

void TDocument::GrowAndChange(const QString& label, int cols, int rows, const QString& refusal,
                              const TWrite& write) {
    RefuseWhileHeld();
    TEditStep step(label, table_);
    if (cols > table_.Grid.ColCount() || rows > table_.Grid.RowCount()) {
        const int newCols = std::max(cols, table_.Grid.ColCount());
        const int newRows = std::max(rows, table_.Grid.RowCount());
        InCounts(newCols, newRows, [&] { step.GrowTo(table_, newCols, newRows, refusal); });
    }
    try {
        write(step, table_);
    } catch (...) {
        Abandon(step);  // the table does not stay grown without its cells
        throw;
    }
    Record(std::move(step));
}

std::optional<std::vector<TCellRange>> TDocument::Undo() {
    RefuseWhileHeld();
    if (!history_.CanUndo()) return std::nullopt;
    const TEditStep& step = history_.NextUndo();
    std::vector<TCellRange> ranges = step.Ranges();
    InCounts(step.ColsBefore(), step.RowsBefore(), [this] { history_.Undo(table_); });
    emit historyChanged();
    return ranges;
}

std::optional<std::vector<TCellRange>> TDocument::Redo() {
    RefuseWhileHeld();
    if (!history_.CanRedo()) return std::nullopt;
    const TEditStep& step = history_.NextRedo();
    std::vector<TCellRange> ranges = step.Ranges();
    InCounts(step.ColsAfter(), step.RowsAfter(), [this] { history_.Redo(table_); });
    emit historyChanged();
    return ranges;
}

std::optional<TLinesPlan> TDocument::UndoPlan() const {
    if (!history_.CanUndo()) return std::nullopt;
    return history_.NextUndo().UndoPlan();
}

std::optional<TLinesPlan> TDocument::RedoPlan() const {
    if (!history_.CanRedo()) return std::nullopt;
    return history_.NextRedo().RedoPlan();
}

std::vector<TCellRange> TDocument::UndoBuilt(TBuiltLines& built) {
    RefuseWhileHeld();
    if (!history_.CanUndo()) ThrowGridIndexOutOfRange();
    const TEditStep& step = history_.NextUndo();
    std::vector<TCellRange> ranges = step.Ranges();
    InCounts(step.ColsBefore(), step.RowsBefore(), [&] { history_.UndoBuilt(table_, built); });
    emit historyChanged();
    return ranges;
}

std::vector<TCellRange> TDocument::RedoBuilt(TBuiltLines& built) {
    RefuseWhileHeld();
    if (!history_.CanRedo()) ThrowGridIndexOutOfRange();
    const TEditStep& step = history_.NextRedo();
    std::vector<TCellRange> ranges = step.Ranges();
    InCounts(step.ColsAfter(), step.RowsAfter(), [&] { history_.RedoBuilt(table_, built); });
    emit historyChanged();
    return ranges;
}

void TDocument::Replace(TTable&& table) {
    RefuseWhileHeld();
    // The old table and its steps go as a whole, freed where release_ frees them: a table
    // of a million cells opened over is not freed on the loop.
    auto old = std::make_shared<TOld>();
    InCounts(table.Grid.ColCount(), table.Grid.RowCount(), [this, &table, &old] {
        old->table = std::move(table_);
        table_ = std::move(table);
    });
    filePath_.clear();
    emit replaced();
    // The table is what the file holds.
    table_.MarkSaved();
    std::swap(old->history, history_);
    ClearHistory();
    ReleaseOld(std::move(old));
}

void TDocument::Restore(TTable&& table) {
    Replace(std::move(table));
    table_.MarkChanged();
    emit fileStateChanged();
}

void TDocument::MakeNew() {
    RefuseWhileHeld();
    // Rows first, then columns: each move of the current cell reads the old table.
    const int count = TGridShape::kInitialCount;
    InCounts(table_.Grid.ColCount(), count, [] {});
    // The new table keeps the old one's first columns with their room, into which a paste
    // or typing grows again without new memory.
    InCounts(count, count, [this] { table_.MakeNew(); });
    filePath_.clear();
    emit madeNew();
    table_.MarkSaved();
    ClearHistory();
}

void TDocument::Save(const QString& path) {
    Save(path, [](const TTable& table, const QString& target) {
        WriteWorkFile(table, target);
        return true;
    });
}

bool TDocument::Save(const QString& path, const TTableWrite& write) {
    RefuseWhileHeld();
    lastNames_.save = path;
    if (!write(table_, path)) return false;
    table_.MarkSaved();
    filePath_ = path;
    // What is typed after saving is a step of its own, so that undo can stop at the save.
    history_.EndMerge();
    emit fileStateChanged();
    return true;
}

void TDocument::SetFilePath(const QString& path) {
    filePath_ = path;
    emit fileStateChanged();
}
