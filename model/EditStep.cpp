/*
 * Records changes to a table as objects that can each take themselves back and make themselves
 * again. A command of TEditStep builds such an object, makes room in the step's lists, changes the
 * table and only then hands the object to Add, which notes the table's revision and size. Undo
 * walks the changes backwards and Redo forwards, and both end by setting the table's revision to
 * the one recorded. Steps of a single change may also offer a plan, from which lines are built
 * beforehand and moved in by UndoBuilt or RedoBuilt.
 */
#include "model/EditStep.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

#include "model/LineChanges.h"
#include "model/ValueRuns.h"
#include "platform/GridShape.h"

namespace {

// All four bounds are inclusive, so in a table of 5 columns a Right of 4 passes and 5 is refused.
// An inverted range is refused too. ForEachCell indexes without checks, so this has to run before
// a change is applied.
void CheckRange(const TTable& table, const TCellRange& range) {
    if (range.Left < 0 || range.Top < 0 || range.Left > range.Right || range.Top > range.Bottom ||
        range.Right >= table.Grid.ColCount() || range.Bottom >= table.Grid.RowCount())
        ThrowGridIndexOutOfRange();
}

// The visiting order is relied on by the changes below: they store old values as a plain sequence
// without positions, and get them back by walking the same range again. For columns 1 to 2 and
// rows 1 to 2 it is (1,1), (1,2), (2,1), (2,2), column first.
template <typename Visit>
void ForEachCell(TTable& table, const TCellRange& range, Visit visit) {
    for (int col = range.Left; col <= range.Right; ++col) {
        std::vector<TCellInfo>& column = table.CellInfo[col];
        for (int row = range.Top; row <= range.Bottom; ++row)
            visit(column[static_cast<size_t>(row)]);
    }
}

// One field written into a range; only that field's old values are kept, as runs of equal
// values: a whole table made bold whose cells were all not bold keeps one run.
template <typename T>
class FieldChange final : public TTableChange {
  public:
    FieldChange(const TCellRange& range, T TCellInfo::*field, T after)
        : range_(range), field_(field), after_(std::move(after)) {}

    // Saves the old value and writes the new one in the same pass, so it may run only once per
    // object: a second run would append to before_ again. Later repeats go through Redo, which
    // leaves before_ alone.
    void Apply(TTable& table) {
        ForEachCell(table, range_, [this](TCellInfo& cell) {
            before_.Append(std::exchange(cell.*field_, after_));
        });
        // The cells are written directly, so the change has to be marked by hand, before
        // TEditStep::Add reads the revision.
        table.MarkChanged();
    }
    void Undo(TTable& table) const override {
        // A fresh reader starts at the first run each time, so the same change can be undone again
        // after a redo.
        typename TValueRuns<T>::Reader before(before_);
        ForEachCell(table, range_,
                    [&before, this](TCellInfo& cell) { cell.*field_ = before.Next(); });
    }
    void Redo(TTable& table) const override {
        ForEachCell(table, range_, [this](TCellInfo& cell) { cell.*field_ = after_; });
    }
    // Looks at runs rather than cells: one run differing from the new value is enough. Writing
    // bold over cells that were all bold leaves a single run equal to after_, so nothing has
    // changed.
    bool Effective() const override {
        for (const auto& run : before_.Runs())
            if (!(run.value == after_)) return true;
        return false;
    }
    std::size_t Bytes() const override {
        std::size_t bytes = before_.Bytes() + sizeof(*this);
        // Texts cleared from the table live on here alone.
        if constexpr (std::is_same_v<T, QString>)
            for (const auto& run : before_.Runs())
                bytes += static_cast<size_t>(run.value.size()) * 2;
        return bytes;
    }
    // Picking sizes or faces one after another in the same cells is one change.
    bool Absorb(const TTableChange& next) override {
        // The cast fails for a field of another value type, and comparing field_ tells apart
        // fields of the same type, such as Bold and Italic.
        const auto* same = dynamic_cast<const FieldChange*>(&next);
        if (!same || same->range_ != range_ || same->field_ != field_) return false;
        // Only the new value is taken over; before_ still holds what was there before the first
        // change. Size 9 set to 10 and then to 12 is undone to 9 and redone to 12.
        after_ = same->after_;
        return true;
    }

  private:
    TCellRange range_;
    T TCellInfo::*field_;
    T after_;
    TValueRuns<T> before_;  // column by column, as ForEachCell visits
};

// What a block of cells keeps of each cell: the text alone, as a paste of texts writes
// it, or the whole cell, text and look, as a paste with formats does.
struct TextSlot {
    using Value = QString;
    // Returns a reference into the cell, so BlockChange both reads the old value and writes the
    // new one through it.
    static QString& Of(TCellInfo& cell) { return cell.Text; }
    static std::size_t Bytes(const QString& text) { return static_cast<size_t>(text.size()) * 2; }
};
struct CellSlot {
    using Value = TCellInfo;
    static TCellInfo& Of(TCellInfo& cell) { return cell; }
    // Counts only the characters, two bytes each; the records themselves are counted in
    // BlockChange::Bytes.
    static std::size_t Bytes(const TCellInfo& cell) {
        return static_cast<size_t>(cell.Text.size() + cell.FontName.size()) * 2;
    }
};

// A block written from its top left cell, row by row as a paste gives it.
template <typename Slot>
class BlockChange final : public TTableChange {
  public:
    using Value = typename Slot::Value;
    BlockChange(int left, int top, std::vector<std::vector<Value>> block)
        : left_(left), top_(top), after_(std::move(block)) {}

    // The width is taken from the first row, so the rows must be equally long, which WriteTexts
    // and WriteCells check. A block of 2 rows and 3 columns at left 1, top 4 covers columns 1 to 3
    // and rows 4 to 5. An empty block would give an inverted range.
    TCellRange Range() const {
        const int rows = static_cast<int>(after_.size());
        const int cols = rows ? static_cast<int>(after_[0].size()) : 0;
        return {left_, top_, left_ + cols - 1, top_ + rows - 1};
    }
    void Apply(TTable& table) {
        const TCellRange range = Range();
        // Room for every old value is made before the first cell is written, so running out of
        // memory here leaves the table as it was.
        before_.reserve(static_cast<size_t>(range.CellCount()));
        // All old values are saved before Redo overwrites them.
        ForEachCell(table, range, [this](TCellInfo& cell) { before_.push_back(Slot::Of(cell)); });
        Redo(table);
        table.MarkChanged();
    }
    void Undo(TTable& table) const override {
        size_t i = 0;
        ForEachCell(table, Range(), [this, &i](TCellInfo& cell) { Slot::Of(cell) = before_[i++]; });
    }
    void Redo(TTable& table) const override {
        // Column by column, the way the cells lie in memory.
        const size_t cols = after_.empty() ? 0 : after_[0].size();
        for (size_t c = 0; c < cols; ++c) {
            std::vector<TCellInfo>& column = table.CellInfo[left_ + static_cast<int>(c)];
            for (size_t r = 0; r < after_.size(); ++r)
                Slot::Of(column[static_cast<size_t>(top_) + r]) = after_[r][c];
        }
    }
    // The two lists lie in different orders: before_ by column, after_ by row. The loops therefore
    // go column first, so that i steps through before_ in its own order; for a 2 by 2 block
    // before_[1] is compared with after_[1][0].
    bool Effective() const override {
        size_t i = 0;  // before_ runs column by column
        const size_t cols = after_.empty() ? 0 : after_[0].size();
        for (size_t c = 0; c < cols; ++c)
            for (size_t r = 0; r < after_.size(); ++r)
                if (!(before_[i++] == after_[r][c])) return true;
        return false;
    }
    std::size_t Bytes() const override {
        // Doubled because after_ holds as many values as before_ once the change is applied.
        std::size_t bytes = sizeof(*this) + 2 * before_.size() * sizeof(Value);
        for (const Value& value : before_) bytes += Slot::Bytes(value);
        for (const auto& row : after_)
            for (const Value& value : row) bytes += Slot::Bytes(value);
        return bytes;
    }

  private:
    int left_, top_;
    std::vector<std::vector<Value>> after_;
    std::vector<Value> before_;  // column by column, as ForEachCell visits
};
using TextsChange = BlockChange<TextSlot>;
using CellsChange = BlockChange<CellSlot>;

// Writes to the grid itself, not through the table's commands, as it serves undo and redo: the
// revision is set by TEditStep once all its changes are through.
void SetSize(TTable& table, bool column, int index, int size) {
    if (column)
        table.Grid.SetColWidth(index, size);
    else
        table.Grid.SetRowHeight(index, size);
}

// One column's width or one row's height.
class SizeChange final : public TTableChange {
  public:
    SizeChange(bool column, int index, int before, int after)
        : column_(column), index_(index), before_(before), after_(after) {}
    void Undo(TTable& table) const override { SetSize(table, column_, index_, before_); }
    void Redo(TTable& table) const override { SetSize(table, column_, index_, after_); }
    std::size_t Bytes() const override { return sizeof(*this); }
    bool Effective() const override { return before_ != after_; }
    // A line dragged wider move by move is one change.
    bool Absorb(const TTableChange& next) override {
        const auto* same = dynamic_cast<const SizeChange*>(&next);
        // Only the same line in the same direction joins. Column 3 dragged from 80 to 90 and on to
        // 100 becomes one change, undone to 80.
        if (!same || same->column_ != column_ || same->index_ != index_) return false;
        after_ = same->after_;
        return true;
    }

  private:
    bool column_;
    int index_, before_, after_;
};

// Every data column's width (every data row's height) at once.
class AllSizesChange final : public TTableChange {
  public:
    // Reads the old sizes from the table, so it must be built before the table is changed.
    AllSizesChange(const TTable& table, bool column, int after) : column_(column), after_(after) {
        const std::vector<int>& sizes = column ? table.Grid.ColWidths() : table.Grid.RowHeights();
        if (sizes.size() > 1) before_.assign(sizes.begin() + 1, sizes.end());
    }
    void Undo(TTable& table) const override {
        for (size_t i = 0; i < before_.size(); ++i)
            SetSize(table, column_, static_cast<int>(i) + 1, before_[i]);
    }
    void Redo(TTable& table) const override {
        for (size_t i = 0; i < before_.size(); ++i)
            SetSize(table, column_, static_cast<int>(i) + 1, after_);
    }
    std::size_t Bytes() const override { return sizeof(*this) + before_.size() * sizeof(int); }
    bool Effective() const override {
        for (int size : before_)
            if (size != after_) return true;
        return false;
    }

  private:
    bool column_;
    int after_;
    std::vector<int> before_;
};

// The widths (heights) of a span of columns (rows), each its own: a fit of many lines.
class SizesChange final : public TTableChange {
  public:
    SizesChange(const TTable& table, bool column, int first, std::vector<int> after)
        : column_(column), first_(first), after_(std::move(after)) {
        // A span outside the table is refused by the table before anything is kept.
        const std::vector<int>& sizes = column ? table.Grid.ColWidths() : table.Grid.RowHeights();
        // The test for a negative `first` comes before the cast, which would turn it into a huge
        // number. The span may end exactly at the last line: first 2 with 3 sizes fits a table of
        // 5 lines.
        if (first >= 0 && static_cast<std::size_t>(first) + after_.size() <= sizes.size())
            before_.assign(sizes.begin() + first, sizes.begin() + first + std::ssize(after_));
    }
    // Lets the caller pass the sizes on to the table after they were moved into this object.
    const std::vector<int>& After() const { return after_; }
    void Undo(TTable& table) const override { Set(table, before_); }
    void Redo(TTable& table) const override { Set(table, after_); }
    std::size_t Bytes() const override {
        return sizeof(*this) + (before_.size() + after_.size()) * sizeof(int);
    }
    bool Effective() const override { return before_ != after_; }

  private:
    void Set(TTable& table, const std::vector<int>& sizes) const {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            SetSize(table, column_, first_ + static_cast<int>(i), sizes[i]);
    }

    bool column_;
    int first_;
    std::vector<int> before_, after_;
};

// Holds both titles whole. When changes join, before_ stays the title from before the first
// letter, so one undo brings that back.
class TitleChange final : public TTableChange {
  public:
    TitleChange(QString before, QString after)
        : before_(std::move(before)), after_(std::move(after)) {}
    void Undo(TTable& table) const override { table.Title = before_; }
    void Redo(TTable& table) const override { table.Title = after_; }
    bool Effective() const override { return before_ != after_; }
    std::size_t Bytes() const override {
        return sizeof(*this) + static_cast<size_t>(before_.size() + after_.size()) * 2;
    }
    // A title typed letter by letter is one change.
    bool Absorb(const TTableChange& next) override {
        const auto* same = dynamic_cast<const TitleChange*>(&next);
        if (!same) return false;
        after_ = same->after_;
        return true;
    }

  private:
    QString before_, after_;
};

}  // namespace

// Has to be made before the first change, as it notes the revision and size to go back to. The
// values after start equal to those before, so a step that never gets a change leaves the revision
// where it was.
TEditStep::TEditStep(QString label, const TTable& table)
    : label_(std::move(label)),
      revisionBefore_(table.Revision()),
      revisionAfter_(table.Revision()),
      colsBefore_(table.Grid.ColCount()),
      rowsBefore_(table.Grid.RowCount()),
      colsAfter_(colsBefore_),
      rowsAfter_(rowsBefore_) {}

TEditStep::TEditStep(TEditStep&&) noexcept = default;
TEditStep& TEditStep::operator=(TEditStep&&) noexcept = default;
TEditStep::~TEditStep() = default;

void TEditStep::Reserve() {
    // Room for one more, grown by doubling: a step of many changes would otherwise copy its
    // lists once per change.
    const auto roomForOne = [](auto& list) {
        // Capacity goes 0, 4, 8, 16 and so on. Nothing happens while there is a free place, so
        // each command can call this cheaply.
        if (list.size() == list.capacity()) list.reserve(std::max<size_t>(4, 2 * list.capacity()));
    };
    roomForOne(changes_);
    roomForOne(ranges_);
}

// Reserved before the table changed, so keeping the change cannot fail.
void TEditStep::Add(std::unique_ptr<TTableChange> change, const TTable& table) {
    // Read after the table has changed; with several changes in a step the last one decides.
    revisionAfter_ = table.Revision();
    colsAfter_ = table.Grid.ColCount();
    rowsAfter_ = table.Grid.RowCount();
    Keep(std::move(change));
}

void TEditStep::Keep(std::unique_ptr<TTableChange> change) {
    // An absorbed change is destroyed on return, since its new value now lives in the change
    // before it. Only the latest change is asked, so two alike with another between them stay
    // separate.
    if (!changes_.empty() && changes_.back()->Absorb(*change)) return;
    bytes_ += change->Bytes();
    changes_.push_back(std::move(change));
}

// The range is checked and the lists get their room before any cell is touched. The push_back of
// the range then uses the place Reserve made.
template <typename T>
void TEditStep::WriteField(TTable& table, const TCellRange& range, T TCellInfo::*field,
                           const T& value) {
    CheckRange(table, range);
    auto change = std::make_unique<FieldChange<T>>(range, field, value);
    Reserve();
    change->Apply(table);
    ranges_.push_back(range);
    Add(std::move(change), table);
}

// The template's body is in this file, so other files can use it only for the types listed here; a
// field of another type needs a line of its own or the program does not link.
template void TEditStep::WriteField<QString>(TTable&, const TCellRange&, QString TCellInfo::*,
                                             const QString&);
template void TEditStep::WriteField<std::int32_t>(TTable&, const TCellRange&,
                                                  std::int32_t TCellInfo::*, const std::int32_t&);
template void TEditStep::WriteField<bool>(TTable&, const TCellRange&, bool TCellInfo::*,
                                          const bool&);

void TEditStep::WriteTexts(TTable& table, int left, int top,
                           std::vector<std::vector<QString>> texts) {
    // Nothing to write leaves the step without a change, and makes the look at the first row below
    // valid.
    if (texts.empty() || texts[0].empty()) return;
    // Uneven rows are refused because Redo reads as many values from each row as the first one
    // has.
    for (const auto& row : texts)
        if (row.size() != texts[0].size()) ThrowGridIndexOutOfRange();
    auto change = std::make_unique<TextsChange>(left, top, std::move(texts));
    CheckRange(table, change->Range());
    Reserve();
    change->Apply(table);
    ranges_.push_back(change->Range());
    Add(std::move(change), table);
}

void TEditStep::WriteCells(TTable& table, int left, int top,
                           std::vector<std::vector<TCellInfo>> cells) {
    // The same order as in WriteTexts, with whole cells: refuse uneven rows, check the range, make
    // room, then write.
    if (cells.empty() || cells[0].empty()) return;
    for (const auto& row : cells)
        if (row.size() != cells[0].size()) ThrowGridIndexOutOfRange();
    auto change = std::make_unique<CellsChange>(left, top, std::move(cells));
    CheckRange(table, change->Range());
    Reserve();
    change->Apply(table);
    ranges_.push_back(change->Range());
    Add(std::move(change), table);
}

void TEditStep::GrowTo(TTable& table, int cols, int rows, const QString& refusal) {
    Reserve();
    // The table is changed while the arguments are worked out, so Add, which gets it by reference,
    // already sees the new revision and size. If the call throws, Add never runs and the step
    // keeps nothing.
    Add(LineChanges::Grow(table, cols, rows, refusal), table);
}

void TEditStep::InsertRows(TTable& table, int at, int count, const QString& refusal) {
    Reserve();
    // Here `true` means rows, whereas in the size changes of this file `true` means columns.
    Add(LineChanges::Insert(table, true, at, count, refusal), table);
}

void TEditStep::InsertColumns(TTable& table, int at, int count, const QString& refusal) {
    Reserve();
    Add(LineChanges::Insert(table, false, at, count, refusal), table);
}

void TEditStep::DeleteRows(TTable& table, int first, int count) {
    Reserve();
    Add(LineChanges::Delete(table, true, first, count), table);
}

// Keeps lines built beforehand as a change of this step, in the same way as the commands that
// insert or delete lines directly.
void TEditStep::PutLines(TTable& table, TBuiltLines& built) {
    Reserve();
    Add(LineChanges::Put(table, built), table);
}

void TEditStep::DeleteColumns(TTable& table, int first, int count) {
    Reserve();
    Add(LineChanges::Delete(table, false, first, count), table);
}

void TEditStep::SetColWidth(TTable& table, int col, int width) {
    // The old width is read here, before the table's command replaces it. Should that command
    // throw, Add is not reached and no change is kept.
    auto change = std::make_unique<SizeChange>(true, col, table.Grid.ColWidth(col), width);
    Reserve();
    table.SetColWidth(col, width);
    Add(std::move(change), table);
}

void TEditStep::SetRowHeight(TTable& table, int row, int height) {
    auto change = std::make_unique<SizeChange>(false, row, table.Grid.RowHeight(row), height);
    Reserve();
    table.SetRowHeight(row, height);
    Add(std::move(change), table);
}

void TEditStep::SetColWidths(TTable& table, int first, std::vector<int> widths) {
    if (widths.empty()) return;
    auto change = std::make_unique<SizesChange>(table, true, first, std::move(widths));
    Reserve();
    // `widths` was moved into the change and is empty by now, so the sizes are read back from
    // there.
    table.SetColWidths(first, change->After());
    Add(std::move(change), table);
}

void TEditStep::SetRowHeights(TTable& table, int first, std::vector<int> heights) {
    if (heights.empty()) return;
    auto change = std::make_unique<SizesChange>(table, false, first, std::move(heights));
    Reserve();
    table.SetRowHeights(first, change->After());
    Add(std::move(change), table);
}

void TEditStep::SetDataColWidths(TTable& table, int width) {
    auto change = std::make_unique<AllSizesChange>(table, true, width);
    Reserve();
    table.SetDataColWidths(width);
    Add(std::move(change), table);
}

void TEditStep::SetDataRowHeights(TTable& table, int height) {
    auto change = std::make_unique<AllSizesChange>(table, false, height);
    Reserve();
    table.SetDataRowHeights(height);
    Add(std::move(change), table);
}

void TEditStep::SetTitle(TTable& table, const QString& title) {
    auto change = std::make_unique<TitleChange>(table.Title, title);
    Reserve();
    table.Title = title;
    // The title is a plain field, so the change is marked by hand; otherwise Add would record the
    // old revision as the one after the step.
    table.MarkChanged();
    Add(std::move(change), table);
}

// Room for both lists is made first, so that the moves below cannot run out of memory halfway.
// revisionBefore_ and the size before stay those of the first step, so one undo goes back past
// both.
void TEditStep::Merge(TEditStep&& next) {
    changes_.reserve(changes_.size() + next.changes_.size());
    ranges_.reserve(ranges_.size() + next.ranges_.size());
    // Each change is first offered to the last one kept: a title going from empty to "A" and then
    // to "AB" ends as one change from empty to "AB".
    for (auto& change : next.changes_) Keep(std::move(change));
    // Only a repeat of the range just before is dropped; the same range further back is listed
    // again.
    for (const TCellRange& range : next.ranges_)
        if (ranges_.empty() || ranges_.back() != range) ranges_.push_back(range);
    revisionAfter_ = next.revisionAfter_;
    colsAfter_ = next.colsAfter_;
    rowsAfter_ = next.rowsAfter_;
    // What is left in the list is null pointers, their changes having moved or been absorbed.
    next.changes_.clear();
}

// Judges each change by itself, so two changes that cancel each other out still make the step
// count.
bool TEditStep::Effective() const {
    for (const auto& change : changes_)
        if (change->Effective()) return true;
    return false;
}

void TEditStep::Undo(TTable& table) const {
    // Backwards, because each change was recorded on the table as the earlier ones left it. If
    // rows were inserted and then written to, the texts must go back while the rows still exist.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) (*it)->Undo(table);
    // Comes last, so that the table again carries the very number it had before the step;
    // RedoBuilt compares against it.
    table.ReturnToRevision(revisionBefore_);
}

void TEditStep::Redo(TTable& table) const {
    for (const auto& change : changes_) change->Redo(table);
    table.ReturnToRevision(revisionAfter_);
}

std::optional<TLinesPlan> TEditStep::UndoPlan() const {
    // Built lines stand for one change only, so a step with several, or none, has no plan and goes
    // through Undo and Redo.
    if (changes_.size() != 1) return std::nullopt;
    return changes_.front()->UndoPlan();
}

std::optional<TLinesPlan> TEditStep::RedoPlan() const {
    if (changes_.size() != 1) return std::nullopt;
    return changes_.front()->RedoPlan();
}

namespace {

// Lines built from `plan`, or from another plan.
void CheckBuiltFrom(const std::optional<TLinesPlan>& plan, const TBuiltLines& built) {
    // `Restored` is compared by address: the lines must have been built from the very record this
    // step keeps, not from an equal one. A step without a plan refuses any built lines.
    if (!plan || plan->Kind != built.Kind || plan->At != built.At || plan->Count != built.Count ||
        plan->KeepRemoved != built.KeepRemoved || plan->Restored != built.Restored)
        ThrowGridIndexOutOfRange();
}

}  // namespace

void TEditStep::UndoBuilt(TTable& table, TBuiltLines& built) const {
    CheckBuiltFrom(UndoPlan(), built);
    // The table must be in the state this step left it in. Both checks come before any cell is
    // moved, so a refusal changes nothing.
    if (table.Revision() != revisionAfter_) ThrowGridIndexOutOfRange();
    PutBuiltLines(table, built);
    // Replaces the revision that moving the lines in has recorded, so the result counts as the
    // earlier state and not as a new change.
    table.ReturnToRevision(revisionBefore_);
}

void TEditStep::RedoBuilt(TTable& table, TBuiltLines& built) const {
    CheckBuiltFrom(RedoPlan(), built);
    // The mirror of UndoBuilt: a redo starts from the state before the step and ends at the
    // revision after it.
    if (table.Revision() != revisionBefore_) ThrowGridIndexOutOfRange();
    PutBuiltLines(table, built);
    table.ReturnToRevision(revisionAfter_);
}
