/*
 * Walks the raw bytes of GSUB, GPOS and GDEF tables and gathers glyph numbers into a TLayoutReach.
 * LayoutReach first marks the lookups named by applied or required features, then passes each to a
 * TCoverageCollector, which records the glyphs its subtables start at, or pairs of glyphs for
 * plain ligatures. Reads are bounds-checked by TTableReader and repeated work is charged to a
 * TWorkBudget; either throws TUnreadable, which the two public readers turn into nullopt, so a
 * caller gets a complete answer or none. Pairs must be sorted before Joins searches them, which
 * Take and Add see to.
 */
#include "platform/OpenTypeLayout.h"

#include <algorithm>
#include <array>

namespace {

// Packs four letters with the first in the top byte, the value U32 gives for the same bytes in a
// table: "aalt" becomes 0x61616C74. The array size of 5 counts the closing zero, so a tag of
// another length does not compile.
constexpr std::uint32_t Tag(const char (&name)[5]) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) |
           (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

// A table that ends before what it points at, or would take too long to read.
struct TUnreadable {};

// Big-endian reads within the table, each checked against its end.
class TTableReader {
  public:
    explicit TTableReader(const QByteArray& bytes) : bytes_(bytes) {}

    // The check comes first because Byte does none of its own.
    std::uint16_t U16(qsizetype at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>((Byte(at) << 8) | Byte(at + 1));
    }
    // Each half is checked by itself, so a value cut off after two bytes still throws.
    std::uint32_t U32(qsizetype at) const {
        return (std::uint32_t(U16(at)) << 16) | std::uint32_t(U16(at + 2));
    }

  private:
    void Need(qsizetype at, qsizetype size) const {
        // Subtracting from the table's size keeps a large `at` from overflowing a sum. A one-byte
        // table asked for two bytes gives the limit -1, so even offset 0 throws.
        if (at < 0 || at > bytes_.size() - size) throw TUnreadable{};
    }
    unsigned Byte(qsizetype at) const { return static_cast<std::uint8_t>(bytes_[at]); }
    // Only a reference: the byte array must outlive the reader.
    const QByteArray& bytes_;
};

// Tables that point many times at the same large parts would take ever longer to read;
// past what any real font needs, the table counts as unreadable.
class TWorkBudget {
  public:
    // Spending the budget exactly to zero is still allowed; the next unit throws.
    void Spend(std::int64_t work) {
        left_ -= work;
        if (left_ < 0) throw TUnreadable{};
    }

  private:
    // 4,194,304 units, shared by all that one call of LayoutReach or MarkGlyphs reads.
    std::int64_t left_ = std::int64_t{1} << 22;
};

class TCoverageCollector {
  public:
    TCoverageCollector(const TTableReader& table, bool positioning, TWorkBudget& budget)
        : table_(table), positioning_(positioning), budget_(budget) {}

    void Lookup(qsizetype at) {
        Spend(1);
        const std::uint16_t type = table_.U16(at);
        // Lookups that skip glyphs of some kinds may join glyphs that do not stand together.
        const bool skipsNone = table_.U16(at + 2) == 0;
        const std::uint16_t count = table_.U16(at + 4);
        // The subtable offsets follow the three header fields and count from the start of the
        // lookup, not of the table.
        for (std::uint16_t i = 0; i < count; ++i)
            Subtable(type, at + table_.U16(at + 6 + 2 * i), false, skipsNone);
    }

    // Call it last and once: it moves the result out of the collector. Sorting serves the binary
    // search in Joins and puts duplicates side by side for unique to drop.
    TLayoutReach Take() {
        std::sort(reach_.pairs.begin(), reach_.pairs.end());
        reach_.pairs.erase(std::unique(reach_.pairs.begin(), reach_.pairs.end()),
                           reach_.pairs.end());
        return std::move(reach_);
    }

  private:
    void Subtable(std::uint16_t type, qsizetype at, bool extended, bool skipsNone) {
        Spend(1);
        const std::uint16_t format = table_.U16(at);
        // The two tables number their lookup types differently: contextual lookups are 5 and 6 in
        // GSUB but 7 and 8 in GPOS, and the extension type is 7 or 9.
        const std::uint16_t contextType = positioning_ ? 7 : 5;
        const std::uint16_t extensionType = positioning_ ? 9 : 7;
        if (type == extensionType) {
            // An extension that wraps another is refused, which keeps the recursion to one level.
            if (extended || format != 1) throw TUnreadable{};
            // The wrapped subtable brings its own type and a 32-bit offset counted from the
            // extension, so it can lie further away than 16 bits reach.
            Subtable(table_.U16(at + 2), at + table_.U32(at + 4), true, skipsNone);
        } else if (!positioning_ && type == 4 && format == 1 && skipsNone) {
            // With no glyphs skipped, the second glyph must be the direct neighbour, so a pair
            // describes the ligature. Otherwise the last branch marks every first glyph as a
            // start, which is wider but misses nothing.
            Ligatures(at);
        } else if ((type == contextType || type == contextType + 1) && format == 3) {
            // The coverage of the first glyph of the input sequence.
            if (type == contextType) {
                // An empty input sequence has no first glyph, so there is nothing to mark.
                if (table_.U16(at + 2) == 0) return;
                Coverage(at + table_.U16(at + 6));
            } else {
                const std::uint16_t backtrack = table_.U16(at + 2);
                // The input count stands behind the backtrack offsets. With a backtrack of 2 it is
                // at `at` + 8, and the first input coverage offset at `at` + 10.
                const qsizetype input = at + 4 + 2 * qsizetype(backtrack);
                if (table_.U16(input) == 0) return;
                Coverage(at + table_.U16(input + 2));
            }
        } else {
            // Every other subtable names the glyphs it starts at right after its format.
            Coverage(at + table_.U16(at + 2));
        }
    }

    // Ligatures of two or more glyphs start at their first glyph only when the second
    // follows it; a ligature of one glyph starts at it whatever follows.
    void Ligatures(qsizetype at) {
        const std::vector<std::uint16_t> firsts = CoveredInOrder(at + table_.U16(at + 2));
        const std::uint16_t sets = table_.U16(at + 4);
        // Set i belongs to the glyph with coverage index i, so more sets than covered glyphs would
        // index past the end of `firsts`.
        if (sets > firsts.size()) throw TUnreadable{};
        for (std::uint16_t i = 0; i < sets; ++i) {
            const qsizetype set = at + table_.U16(at + 6 + 2 * i);
            const std::uint16_t count = table_.U16(set);
            Spend(count);
            for (std::uint16_t k = 0; k < count; ++k) {
                const qsizetype ligature = set + table_.U16(set + 2 + 2 * k);
                // The component count includes the first glyph, while the list after it begins
                // with the second; that is why the second is read at `ligature` + 4. Longer
                // ligatures are also kept by their first two glyphs alone.
                if (table_.U16(ligature + 2) < 2) {
                    Mark(firsts[i]);
                } else {
                    const std::uint32_t second = table_.U16(ligature + 4);
                    // The first glyph fills the upper half: 5 followed by 7 is stored as
                    // 21474836487. Joins builds its key the same way.
                    reach_.pairs.push_back((std::uint64_t(firsts[i]) << 32) | second);
                }
            }
        }
    }

    // The glyphs of a coverage table in the order of their coverage indexes.
    std::vector<std::uint16_t> CoveredInOrder(qsizetype at) const {
        const std::uint16_t format = table_.U16(at);
        const std::uint16_t count = table_.U16(at + 2);
        std::vector<std::uint16_t> glyphs;
        Spend(count);
        if (format == 1) {
            for (std::uint16_t i = 0; i < count; ++i) glyphs.push_back(table_.U16(at + 4 + 2 * i));
        } else if (format == 2) {
            for (std::uint16_t i = 0; i < count; ++i) {
                const std::uint16_t first = table_.U16(at + 4 + 6 * i);
                const std::uint16_t last = table_.U16(at + 6 + 6 * i);
                const std::uint16_t index = table_.U16(at + 8 + 6 * i);
                if (last < first) throw TUnreadable{};
                // Charged before the list grows, so a table of many wide ranges runs out of budget
                // instead of filling memory.
                Spend(last - first);
                // A range states the coverage index of its first glyph, so ranges are placed by
                // index rather than appended: glyphs 10 to 12 at index 3 need 6 slots and fill 3,
                // 4 and 5.
                if (glyphs.size() < size_t(index) + (last - first) + 1)
                    glyphs.resize(size_t(index) + (last - first) + 1, 0);
                // The counter is wider than 16 bits because a range may end at 0xFFFF, where a
                // 16-bit one would wrap to 0 and loop forever.
                for (std::uint32_t glyph = first; glyph <= last; ++glyph)
                    glyphs[index + (glyph - first)] = static_cast<std::uint16_t>(glyph);
            }
        } else {
            throw TUnreadable{};
        }
        return glyphs;
    }

    void Coverage(qsizetype at) {
        for (const std::uint16_t glyph : CoveredInOrder(at)) Mark(glyph);
    }

    void Mark(std::uint32_t glyph) {
        // The list is only as long as the highest marked glyph needs; StartsAt reads anything
        // beyond it as false.
        if (glyph >= reach_.starts.size()) reach_.starts.resize(glyph + 1, false);
        reach_.starts[glyph] = true;
    }

    // Const because the budget is held by reference, which lets the const CoveredInOrder charge
    // it.
    void Spend(std::int64_t work) const { budget_.Spend(work); }

    const TTableReader& table_;
    bool positioning_;
    TWorkBudget& budget_;
    TLayoutReach reach_;
};

// The features a table's scripts require for every text, whatever their tags: their
// indexes, true where required.
std::vector<bool> RequiredFeatures(const TTableReader& table, qsizetype scripts,
                                   std::uint16_t featureCount, TWorkBudget& budget) {
    std::vector<bool> required(featureCount, false);
    const auto languageSystem = [&](qsizetype at) {
        const std::uint16_t index = table.U16(at + 2);
        // 0xFFFF says that the language system requires no feature.
        if (index == 0xFFFF) return;
        if (index >= featureCount) throw TUnreadable{};
        required[index] = true;
    };
    const std::uint16_t scriptCount = table.U16(scripts);
    budget.Spend(scriptCount);
    for (std::uint16_t i = 0; i < scriptCount; ++i) {
        // Script records take six bytes after the two-byte count, a tag of four and then the
        // offset, so the offset of record 1 is at `scripts` + 12. Language records below have the
        // same form, but their offsets count from the script.
        const qsizetype script = scripts + table.U16(scripts + 2 + 6 * qsizetype(i) + 4);
        if (const std::uint16_t fallback = table.U16(script); fallback != 0)
            languageSystem(script + fallback);
        const std::uint16_t languages = table.U16(script + 2);
        budget.Spend(languages);
        for (std::uint16_t k = 0; k < languages; ++k)
            languageSystem(script + table.U16(script + 4 + 6 * qsizetype(k) + 4));
    }
    return required;
}

}  // namespace

// LayoutReach skips these features unless a script requires them. A tag absent from the list
// counts as applied, so an unknown feature widens the reach rather than being overlooked.
bool IsFeatureOffByDefault(std::uint32_t tag) {
    static constexpr std::array kOff = {
        Tag("aalt"), Tag("afrc"), Tag("c2pc"), Tag("c2sc"), Tag("case"), Tag("cpsp"), Tag("dlig"),
        Tag("dnom"), Tag("expt"), Tag("frac"), Tag("fwid"), Tag("halt"), Tag("hist"), Tag("hkna"),
        Tag("hlig"), Tag("hngl"), Tag("hojo"), Tag("hwid"), Tag("ital"), Tag("jp04"), Tag("jp78"),
        Tag("jp83"), Tag("jp90"), Tag("lnum"), Tag("mgrk"), Tag("nalt"), Tag("nlck"), Tag("numr"),
        Tag("onum"), Tag("ordn"), Tag("ornm"), Tag("palt"), Tag("pcap"), Tag("pkna"), Tag("pnum"),
        Tag("pwid"), Tag("qwid"), Tag("ruby"), Tag("salt"), Tag("sinf"), Tag("smcp"), Tag("smpl"),
        Tag("subs"), Tag("sups"), Tag("swsh"), Tag("titl"), Tag("tnam"), Tag("tnum"), Tag("trad"),
        Tag("twid"), Tag("unic"), Tag("valt"), Tag("vert"), Tag("vhal"), Tag("vkna"), Tag("vkrn"),
        Tag("vpal"), Tag("vrt2"), Tag("vrtr"), Tag("zero"),
    };
    if (std::find(kOff.begin(), kOff.end(), tag) != kOff.end()) return true;
    // Character variants cv01-cv99 and stylistic sets ss01-ss20.
    const char a = char(tag >> 24), b = char(tag >> 16), c = char(tag >> 8), d = char(tag);
    const bool digits = c >= '0' && c <= '9' && d >= '0' && d <= '9';
    return digits && ((a == 'c' && b == 'v') || (a == 's' && b == 's'));
}

// Forms the union. Appending breaks the order of the pairs, so they are sorted again before Joins
// may search them.
void TLayoutReach::Add(const TLayoutReach& other) {
    if (starts.size() < other.starts.size()) starts.resize(other.starts.size(), false);
    for (size_t glyph = 0; glyph < other.starts.size(); ++glyph)
        if (other.starts[glyph]) starts[glyph] = true;
    pairs.insert(pairs.end(), other.pairs.begin(), other.pairs.end());
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

// Order matters: a stored pair of 5 and 7 does not answer for 7 and 5.
bool TLayoutReach::Joins(std::uint32_t first, std::uint32_t second) const {
    return std::binary_search(pairs.begin(), pairs.end(),
                              (std::uint64_t(first) << 32) | std::uint64_t(second));
}

// An empty reach and nullopt mean different things: the first says that no lookup starts anywhere,
// the second that nothing can be said about the font.
std::optional<TLayoutReach> LayoutReach(const QByteArray& table, bool positioning) {
    if (table.isEmpty()) return TLayoutReach{};
    try {
        const TTableReader reader(table);
        const std::uint16_t major = reader.U16(0);
        const std::uint16_t minor = reader.U16(2);
        if (major != 1) return std::nullopt;
        // Features swapped for others by the font's variation axes are not followed.
        if (minor >= 1 && reader.U32(10) != 0) return std::nullopt;
        const qsizetype scripts = reader.U16(4);
        const qsizetype features = reader.U16(6);
        const qsizetype lookups = reader.U16(8);
        const std::uint16_t lookupCount = reader.U16(lookups);
        // Flags rather than a list, so a lookup named by several features is read and charged
        // once.
        std::vector<bool> applied(lookupCount, false);
        const std::uint16_t featureCount = reader.U16(features);
        TWorkBudget budget;
        const std::vector<bool> required = RequiredFeatures(reader, scripts, featureCount, budget);
        for (std::uint16_t i = 0; i < featureCount; ++i) {
            // A feature record is a four-byte tag and a two-byte offset from the start of the
            // feature list.
            const qsizetype record = features + 2 + 6 * qsizetype(i);
            if (!required[i] && IsFeatureOffByDefault(reader.U32(record))) continue;
            const qsizetype feature = features + reader.U16(record + 4);
            const std::uint16_t count = reader.U16(feature + 2);
            budget.Spend(count);
            for (std::uint16_t k = 0; k < count; ++k) {
                const std::uint16_t lookup = reader.U16(feature + 4 + 2 * k);
                if (lookup >= lookupCount) return std::nullopt;
                applied[lookup] = true;
            }
        }
        TCoverageCollector collector(reader, positioning, budget);
        // Runs only after every feature has set its flags.
        for (std::uint16_t i = 0; i < lookupCount; ++i)
            if (applied[i]) collector.Lookup(lookups + reader.U16(lookups + 2 + 2 * i));
        return collector.Take();
    } catch (const TUnreadable&) {
        return std::nullopt;
    }
}

// Fills only `starts`; `pairs` stays empty, so Touches reports a line as soon as it holds one
// mark.
std::optional<TLayoutReach> MarkGlyphs(const QByteArray& table) {
    if (table.isEmpty()) return TLayoutReach{};
    try {
        const TTableReader reader(table);
        if (reader.U16(0) != 1) return std::nullopt;
        const std::uint16_t classes = reader.U16(4);
        TLayoutReach reach;
        // Offset 0 means the table has no glyph classes, which is a valid answer of no marks and
        // not a failure.
        if (classes == 0) return reach;
        const qsizetype at = classes;
        const auto mark = [&reach](std::uint32_t glyph) {
            if (glyph >= reach.starts.size()) reach.starts.resize(glyph + 1, false);
            reach.starts[glyph] = true;
        };
        constexpr std::uint16_t kMarkClass = 3;
        TWorkBudget budget;
        const std::uint16_t format = reader.U16(at);
        if (format == 1) {
            // This format lists one class per glyph from `first` on: with `first` 100, entry 4 is
            // the class of glyph 104.
            const std::uint16_t first = reader.U16(at + 2);
            const std::uint16_t count = reader.U16(at + 4);
            budget.Spend(count);
            for (std::uint16_t i = 0; i < count; ++i)
                if (reader.U16(at + 6 + 2 * qsizetype(i)) == kMarkClass) mark(first + i);
        } else if (format == 2) {
            const std::uint16_t count = reader.U16(at + 2);
            for (std::uint16_t i = 0; i < count; ++i) {
                const qsizetype range = at + 4 + 6 * qsizetype(i);
                const std::uint16_t first = reader.U16(range);
                const std::uint16_t last = reader.U16(range + 2);
                if (last < first) return std::nullopt;
                // Every range costs one unit even when it holds no marks; a mark range also pays
                // for its width, so glyphs 10 to 12 cost 3 in all.
                budget.Spend(1);
                if (reader.U16(range + 4) != kMarkClass) continue;
                budget.Spend(last - first);
                for (std::uint32_t glyph = first; glyph <= last; ++glyph) mark(glyph);
            }
        } else {
            return std::nullopt;
        }
        return reach;
    } catch (const TUnreadable&) {
        return std::nullopt;
    }
}
