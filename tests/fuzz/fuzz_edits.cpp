// Random sequences of edit steps on a small table, with undo and redo between them: every
// undo and redo gives back exactly the table that stood there before (cells, sizes, counts,
// header counts, title and the change mark), a refused command leaves the table as it was,
// and at the end undoing everything gives the start and redoing everything gives the end.
// Steps are made the way the main window makes them: through TEditStep and TEditHistory,
// with the window's merge keys for a title typed letter by letter, a size typed digit by
// digit and a line dragged wider.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/EditHistory.h"
#include "model/EditStep.h"
#include "model/Table.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Small tables keep every run fast and make collisions between steps likely.
constexpr int kMaxCount = 9;
constexpr int kMaxOps = 160;

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    int Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int Below(int n) { return Byte() % n; }
    int Word() {
        const int low = Byte();
        return low | (Byte() << 8);
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

QString Text(Input& in) {
    static const char16_t* const pieces[] = {u"a", u"B", u"\r\n", u"\t", u"\"", u" ", u"漢", u"&"};
    QString text;
    for (int n = in.Below(4); n > 0; --n) text += QString::fromUtf16(pieces[in.Below(8)]);
    return text;
}

// What the test expects at one place in the history: the whole table and its revision.
struct State {
    TTable table;
    std::uint64_t revision;
};

class Run {
  public:
    explicit Run(TTable start) : table_(std::move(start)), saved_(table_.Revision()) {
        states_.push_back({table_, table_.Revision()});
    }

    void Check(const State& expected) const {
        FUZZ_CHECK(table_ == expected.table);
        FUZZ_CHECK(table_.Grid.FixedCols() == expected.table.Grid.FixedCols());
        FUZZ_CHECK(table_.Grid.FixedRows() == expected.table.Grid.FixedRows());
        FUZZ_CHECK(table_.Revision() == expected.revision);
        FUZZ_CHECK(table_.Modified() == (expected.revision != saved_));
        FUZZ_CHECK(table_.CellInfo.ColCount() == table_.Grid.ColCount());
        FUZZ_CHECK(table_.CellInfo.RowCount() == table_.Grid.RowCount());
        FUZZ_CHECK(history_.CanUndo() == (at_ > 0));
        FUZZ_CHECK(history_.CanRedo() == (at_ + 1 < states_.size()));
    }

    // Builds one step with `make` and keeps it as the window does, then checks where the
    // history went: a new step, a step joined to the one before, or nothing at all.
    template <typename Make>
    void Step(const QString& mergeKey, Make make) {
        TEditStep step(QStringLiteral("step"), table_);
        try {
            make(step);
        } catch (const TabulonError& e) {
            // Refused before anything changed: the table is as it was, nothing to keep.
            FUZZ_CHECK(!e.Message().isEmpty());
            FUZZ_CHECK(step.Empty());
            Check(states_[at_]);
            return;
        }
        const bool joins = !mergeKey.isEmpty() && mergeKey == lastKey_ && at_ > 0 &&
                           at_ + 1 == states_.size();
        const bool same = table_ == states_[at_].table;
        history_.Add(std::move(step), table_, mergeKey);
        if (joins) {
            states_[at_] = {table_, table_.Revision()};
            lastKey_ = mergeKey;
        } else if (same) {
            // A step that changed nothing is dropped and the change mark goes back.
            lastKey_.clear();
        } else {
            states_.resize(at_ + 1);
            states_.push_back({table_, table_.Revision()});
            ++at_;
            lastKey_ = mergeKey;
        }
        Check(states_[at_]);
    }

    void Undo() {
        if (at_ == 0) return;
        history_.Undo(table_);
        --at_;
        lastKey_.clear();
        Check(states_[at_]);
    }
    void Redo() {
        if (at_ + 1 == states_.size()) return;
        history_.Redo(table_);
        ++at_;
        lastKey_.clear();
        Check(states_[at_]);
    }
    void EndMerge() {
        history_.EndMerge();
        lastKey_.clear();
    }
    void Save() {
        table_.MarkSaved();
        saved_ = table_.Revision();
        Check(states_[at_]);
    }

    void Finish() {
        while (at_ > 0) Undo();
        FUZZ_CHECK(!history_.CanUndo());
        while (at_ + 1 < states_.size()) Redo();
        FUZZ_CHECK(!history_.CanRedo());
        while (at_ > 0) Undo();
    }

    TTable& Table() { return table_; }

  private:
    TTable table_;
    TEditHistory history_;
    std::vector<State> states_;
    std::size_t at_ = 0;  // the state the table is in
    std::uint64_t saved_;
    QString lastKey_;
};

TCellRange AnyRange(Input& in, const TTable& t) {
    const int cols = t.Grid.ColCount(), rows = t.Grid.RowCount();
    const int left = in.Below(cols), top = in.Below(rows);
    return {left, top, left + in.Below(cols - left), top + in.Below(rows - top)};
}

// A size mostly in range; now and then one the table refuses.
int AnySize(Input& in) {
    const int v = in.Word();
    if (v % 16 == 0) return v % 2 ? -1 - v : 10001 + v;
    return v % 10001;
}

void OneOp(Input& in, Run& run) {
    TTable& t = run.Table();
    const int cols = t.Grid.ColCount(), rows = t.Grid.RowCount();
    switch (in.Below(16)) {
        case 0: {  // text typed into one cell
            const int c = in.Below(cols), r = in.Below(rows);
            const QString text = Text(in);
            run.Step({}, [&](TEditStep& s) {
                s.WriteField(t, TCellRange{c, r, c, r}, &TCellInfo::Text, text);
            });
            break;
        }
        case 1: {  // a format field written into the selection
            const TCellRange range = AnyRange(in, t);
            const int field = in.Below(8);
            const int value = in.Word();
            QString key;
            if (field == 1 && in.Below(2))
                key = QStringLiteral("size %1 %2 %3 %4")
                          .arg(range.Left)
                          .arg(range.Top)
                          .arg(range.Right)
                          .arg(range.Bottom);
            run.Step(key, [&](TEditStep& s) {
                switch (field) {
                    case 0:
                        s.WriteField(t, range, &TCellInfo::FontName,
                                     value % 2 ? DefaultFontName() : QStringLiteral("ＭＳ ゴシック"));
                        break;
                    case 1: s.WriteField(t, range, &TCellInfo::FontSize, 5 + value % 21); break;
                    case 2: s.WriteField(t, range, &TCellInfo::FontColor, value * 257); break;
                    case 3: s.WriteField(t, range, &TCellInfo::BackColor, value * 263); break;
                    case 4: s.WriteField(t, range, &TCellInfo::WFormat, value % 3); break;
                    case 5: s.WriteField(t, range, &TCellInfo::Bold, value % 2 == 1); break;
                    case 6: s.WriteField(t, range, &TCellInfo::Italic, value % 2 == 1); break;
                    default: s.WriteField(t, range, &TCellInfo::Underline, value % 2 == 1); break;
                }
            });
            break;
        }
        case 2: {  // clear (or cut) the selection's texts
            const TCellRange range = AnyRange(in, t);
            run.Step({}, [&](TEditStep& s) {
                s.WriteField(t, range, &TCellInfo::Text, QString());
            });
            break;
        }
        case 3: {  // a block pasted inside the table or past its right and bottom edges
            const int left = in.Below(cols + 1), top = in.Below(rows + 1);
            const int width = 1 + in.Below(3), height = 1 + in.Below(3);
            std::vector<std::vector<QString>> block(static_cast<size_t>(height));
            for (auto& line : block)
                for (int c = 0; c < width; ++c) line.push_back(Text(in));
            const int newCols = std::max(cols, left + width);
            const int newRows = std::max(rows, top + height);
            if (newCols > kMaxCount + 2 || newRows > kMaxCount + 2) break;
            // The window grows the table and writes the texts as one step.
            run.Step({}, [&](TEditStep& s) {
                if (newCols > cols || newRows > rows)
                    s.GrowTo(t, newCols, newRows, QStringLiteral("貼り付け出来ません"));
                s.WriteTexts(t, left, top, std::move(block));
            });
            break;
        }
        case 4: {  // a block that lies outside the table or is ragged is refused
            const int left = in.Below(cols + 2), top = in.Below(rows + 2);
            std::vector<std::vector<QString>> block = {{Text(in), Text(in)}, {Text(in)}};
            if (in.Below(2)) block[1].push_back(Text(in));
            run.Step({}, [&](TEditStep& s) { s.WriteTexts(t, left, top, std::move(block)); });
            break;
        }
        case 5:  // a row added
            if (rows < kMaxCount)
                run.Step({}, [&](TEditStep& s) {
                    s.GrowTo(t, cols, rows + 1, QStringLiteral("行を追加出来ません"));
                });
            break;
        case 6:  // a column added
            if (cols < kMaxCount)
                run.Step({}, [&](TEditStep& s) {
                    s.GrowTo(t, cols + 1, rows, QStringLiteral("列を追加出来ません"));
                });
            break;
        case 7: {  // a data row deleted; with too few rows the table refuses
            const int r = 1 + in.Below(std::max(rows - 1, 1));
            run.Step({}, [&](TEditStep& s) { s.DeleteRow(t, r); });
            break;
        }
        case 8: {
            const int c = 1 + in.Below(std::max(cols - 1, 1));
            run.Step({}, [&](TEditStep& s) { s.DeleteColumn(t, c); });
            break;
        }
        case 9: {  // one line's size, as a drag sets it move by move
            const bool column = in.Below(2);
            const int index = in.Below((column ? cols : rows) + 1);  // sometimes past the end
            const int size = AnySize(in);
            const QString key = QStringLiteral("drag %1").arg(in.Below(2));
            run.Step(key, [&](TEditStep& s) {
                if (column)
                    s.SetColWidth(t, index, size);
                else
                    s.SetRowHeight(t, index, size);
            });
            break;
        }
        case 10: {  // every data column's width or data row's height
            const bool column = in.Below(2);
            const int size = AnySize(in);
            run.Step({}, [&](TEditStep& s) {
                if (column)
                    s.SetDataColWidths(t, size);
                else
                    s.SetDataRowHeights(t, size);
            });
            break;
        }
        case 11: {  // the title, typed or erased letter by letter
            QString title = t.Title;
            if (!title.isEmpty() && in.Below(3) == 0)
                title.chop(1);
            else
                title += Text(in);
            run.Step(QStringLiteral("title"),
                     [&](TEditStep& s) { s.SetTitle(t, title); });
            break;
        }
        case 12:
        case 13: run.Undo(); break;
        case 14: run.Redo(); break;
        default:
            if (in.Below(2))
                run.EndMerge();
            else
                run.Save();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // The start: a fresh table, or one opened with its own shape, sizes and cells.
    TTable start = FreshTable();
    if (in.Below(2)) {
        // Down to one column or row, where the header count drops, and up again.
        const int cols = 1 + in.Below(kMaxCount), rows = 1 + in.Below(kMaxCount);
        start.Title = Text(in);
        start.ShrinkTo(std::min(cols, start.Grid.ColCount()), std::min(rows, start.Grid.RowCount()));
        start.GrowTo(cols, rows, QString());
        TCellInfo& corner = start.CellInfo[cols - 1][rows - 1];
        corner.Text = Text(in);
        corner.Bold = true;
        start.SetColWidth(cols - 1, in.Word() % 300);
        start.SetRowHeight(0, in.Word() % 300);
        start.MarkSaved();
    }
    const TTable initial = start;
    Run run(std::move(start));
    for (int n = 0; n < kMaxOps && !in.Done(); ++n) OneOp(in, run);
    run.Finish();
    FUZZ_CHECK(run.Table() == initial);
    FUZZ_CHECK(run.Table().Revision() == initial.Revision());
    return 0;
}
