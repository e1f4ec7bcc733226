// The glyphs a font's layout tables may change: read from GSUB and GPOS tables built here
// lookup by lookup, and from the program's own Japanese face.
#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <random>
#include <vector>

#include "platform/Fonts.h"
#include "platform/OpenTypeLayout.h"

namespace {

std::uint32_t Tag(const char (&name)[5]) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) |
           (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

// Big-endian bytes, with offsets filled in once what they point at is placed.
class TBytes {
  public:
    qsizetype Size() const { return bytes_.size(); }
    qsizetype U16(unsigned value) {
        bytes_.append(char(value >> 8));
        bytes_.append(char(value & 0xFF));
        return bytes_.size() - 2;
    }
    qsizetype U32(std::uint32_t value) {
        const qsizetype at = U16(value >> 16);
        U16(value & 0xFFFF);
        return at;
    }
    void Put16(qsizetype at, unsigned value) {
        bytes_[at] = char(value >> 8);
        bytes_[at + 1] = char(value & 0xFF);
    }
    void Put32(qsizetype at, std::uint32_t value) {
        Put16(at, value >> 16);
        Put16(at + 2, value & 0xFFFF);
    }
    QByteArray bytes_;
};

void CoverageList(TBytes& b, std::initializer_list<unsigned> glyphs) {
    b.U16(1);
    b.U16(static_cast<unsigned>(glyphs.size()));
    for (unsigned g : glyphs) b.U16(g);
}

void CoverageRange(TBytes& b, unsigned first, unsigned last) {
    b.U16(2);
    b.U16(1);
    b.U16(first);
    b.U16(last);
    b.U16(0);
}

enum class TSubtable { SingleList, SingleRange, ChainedInput, Extended, Pair, Ligatures };

// A table of one feature `feature` holding one lookup of one subtable; `minor` 1 with
// feature variations when `varies`; the feature's lookup index off by `lookupShift`.
QByteArray LayoutTable(std::uint32_t feature, TSubtable kind, bool varies = false,
                       unsigned lookupShift = 0, unsigned lookupFlag = 0, bool required = false) {
    TBytes b;
    b.U16(1);
    b.U16(varies ? 1 : 0);
    const qsizetype scripts = b.U16(0);
    const qsizetype features = b.U16(0);
    const qsizetype lookups = b.U16(0);
    if (varies) b.U32(0);
    const qsizetype variations = varies ? 10 : -1;
    const qsizetype scriptList = b.Size();
    b.Put16(scripts, static_cast<unsigned>(scriptList));
    if (required) {
        // One script whose default language system requires feature 0.
        b.U16(1);
        b.U32(Tag("DFLT"));
        const qsizetype script = b.U16(0);
        const qsizetype scriptTable = b.Size();
        b.Put16(script, static_cast<unsigned>(scriptTable - scriptList));
        b.U16(4);  // the default language system, right after this table's head
        b.U16(0);  // no other languages
        b.U16(0);
        b.U16(0);  // required feature 0
        b.U16(0);  // no other features
    } else {
        b.U16(0);  // no scripts
    }
    const qsizetype featureList = b.Size();
    b.Put16(features, static_cast<unsigned>(featureList));
    b.U16(1);
    b.U32(feature);
    const qsizetype featureOffset = b.U16(0);
    b.Put16(featureOffset, static_cast<unsigned>(b.Size() - featureList));
    b.U16(0);  // no parameters
    b.U16(1);
    b.U16(lookupShift);
    const qsizetype lookupList = b.Size();
    b.Put16(lookups, static_cast<unsigned>(lookupList));
    b.U16(1);
    const qsizetype lookupOffset = b.U16(0);
    const qsizetype lookup = b.Size();
    b.Put16(lookupOffset, static_cast<unsigned>(lookup - lookupList));
    const unsigned type = kind == TSubtable::ChainedInput ? 6
                          : kind == TSubtable::Extended   ? 7
                          : kind == TSubtable::Pair       ? 2
                          : kind == TSubtable::Ligatures  ? 4
                                                          : 1;
    b.U16(type);
    b.U16(lookupFlag);
    b.U16(1);
    const qsizetype subtableOffset = b.U16(0);
    const qsizetype subtable = b.Size();
    b.Put16(subtableOffset, static_cast<unsigned>(subtable - lookup));
    switch (kind) {
        case TSubtable::SingleList:
        case TSubtable::SingleRange:
        case TSubtable::Pair: {
            b.U16(1);
            const qsizetype coverage = b.U16(0);
            b.U16(0);
            b.Put16(coverage, static_cast<unsigned>(b.Size() - subtable));
            if (kind == TSubtable::SingleRange)
                CoverageRange(b, 10, 12);
            else if (kind == TSubtable::Pair)
                CoverageList(b, {4});
            else
                CoverageList(b, {5, 9});
            break;
        }
        case TSubtable::ChainedInput: {
            b.U16(3);
            b.U16(1);  // one glyph behind
            const qsizetype behind = b.U16(0);
            b.U16(1);  // one glyph of input
            const qsizetype input = b.U16(0);
            b.U16(0);  // none ahead
            b.U16(0);  // no nested lookups
            b.Put16(behind, static_cast<unsigned>(b.Size() - subtable));
            CoverageList(b, {1});
            b.Put16(input, static_cast<unsigned>(b.Size() - subtable));
            CoverageList(b, {7});
            break;
        }
        case TSubtable::Ligatures: {
            // Glyph 20 joins glyph 21 that follows it, and 22 then 23; glyph 30 becomes
            // a ligature of its own. The coverage lists 30 before 20 (by index).
            b.U16(1);
            const qsizetype coverage = b.U16(0);
            b.U16(2);
            const qsizetype firstSet = b.U16(0);
            const qsizetype secondSet = b.U16(0);
            b.Put16(coverage, static_cast<unsigned>(b.Size() - subtable));
            CoverageList(b, {30, 20});
            const qsizetype set30 = b.Size();
            b.Put16(firstSet, static_cast<unsigned>(set30 - subtable));
            b.U16(1);
            const qsizetype single = b.U16(0);
            b.Put16(single, static_cast<unsigned>(b.Size() - set30));
            b.U16(100);
            b.U16(1);
            const qsizetype set20 = b.Size();
            b.Put16(secondSet, static_cast<unsigned>(set20 - subtable));
            b.U16(2);
            const qsizetype pair = b.U16(0);
            const qsizetype triple = b.U16(0);
            b.Put16(triple, static_cast<unsigned>(b.Size() - set20));
            b.U16(102);
            b.U16(3);
            b.U16(22);
            b.U16(23);
            b.Put16(pair, static_cast<unsigned>(b.Size() - set20));
            b.U16(101);
            b.U16(2);
            b.U16(21);
            break;
        }
        case TSubtable::Extended: {
            b.U16(1);
            b.U16(1);  // a single substitution
            const qsizetype inner = b.U32(0);
            const qsizetype single = b.Size();
            b.Put32(inner, static_cast<std::uint32_t>(single - subtable));
            b.U16(1);
            const qsizetype coverage = b.U16(0);
            b.U16(0);
            b.Put16(coverage, static_cast<unsigned>(b.Size() - single));
            CoverageList(b, {3});
            break;
        }
    }
    if (varies) b.Put32(variations, static_cast<std::uint32_t>(b.Size()));
    if (varies) b.U32(0);
    return b.bytes_;
}

std::vector<unsigned> Covered(const std::vector<bool>& glyphs) {
    std::vector<unsigned> out;
    for (size_t g = 0; g < glyphs.size(); ++g)
        if (glyphs[g]) out.push_back(static_cast<unsigned>(g));
    return out;
}

struct TableCase {
    const char* name;
    std::uint32_t feature;
    TSubtable kind;
    bool positioning;
    std::vector<unsigned> covered;
};

class LayoutTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(LayoutTables, NameTheGlyphsTheirDefaultLookupsStartAt) {
    const TableCase& c = GetParam();
    const std::optional<TLayoutReach> reach =
        LayoutReach(LayoutTable(c.feature, c.kind), c.positioning);
    ASSERT_TRUE(reach.has_value());
    EXPECT_EQ(Covered(reach->starts), c.covered);
    EXPECT_TRUE(reach->pairs.empty());
    for (const unsigned glyph : c.covered)
        EXPECT_TRUE(reach->Touches(std::vector<unsigned>{40, glyph, 41})) << glyph;
    EXPECT_FALSE(reach->Touches(std::vector<unsigned>{40, 41, 2, 6, 8, 13}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTables,
    ::testing::Values(
        TableCase{"CompositionList", Tag("ccmp"), TSubtable::SingleList, false, {5, 9}},
        TableCase{"LigatureRange", Tag("liga"), TSubtable::SingleRange, false, {10, 11, 12}},
        // The glyph behind the input is read, not changed.
        TableCase{"ChainedFirstInput", Tag("calt"), TSubtable::ChainedInput, false, {7}},
        TableCase{"Extension", Tag("locl"), TSubtable::Extended, false, {3}},
        TableCase{"KerningPairs", Tag("kern"), TSubtable::Pair, true, {4}},
        TableCase{"UnknownFeatureCounts", Tag("zzzz"), TSubtable::SingleList, false, {5, 9}},
        // Features applied only when asked for change nothing unasked.
        TableCase{"VerticalForms", Tag("vert"), TSubtable::SingleList, false, {}},
        TableCase{"StylisticSet", Tag("ss07"), TSubtable::SingleRange, false, {}},
        TableCase{"ProportionalWidths", Tag("palt"), TSubtable::Pair, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A feature a script requires is applied whatever its tag.
TEST(LayoutTablesRead, RequiredFeaturesCountWhateverTheirTags) {
    const auto reach =
        LayoutReach(LayoutTable(Tag("smcp"), TSubtable::SingleList, false, 0, 0, true), false);
    ASSERT_TRUE(reach.has_value());
    EXPECT_EQ(Covered(reach->starts), (std::vector<unsigned>{5, 9}));
    const auto unrequired = LayoutReach(LayoutTable(Tag("smcp"), TSubtable::SingleList), false);
    ASSERT_TRUE(unrequired.has_value());
    EXPECT_TRUE(Covered(unrequired->starts).empty());
}

// The glyphs a GDEF table classes as marks (class 3), in either form of its class table;
// other classes are left alone, and a damaged table is refused.
TEST(LayoutTablesRead, MarksOfTheGlyphClassTable) {
    const auto gdef = [](bool ranges) {
        TBytes b;
        b.U16(1);
        b.U16(0);
        b.U16(12);  // the class table, after the header's offsets
        b.U16(0);
        b.U16(0);
        b.U16(0);
        if (ranges) {
            b.U16(2);
            b.U16(2);
            b.U16(4);  // glyphs 4-6 are bases
            b.U16(6);
            b.U16(1);
            b.U16(7);  // glyphs 7-8 are marks
            b.U16(8);
            b.U16(3);
        } else {
            b.U16(1);
            b.U16(4);  // from glyph 4
            b.U16(5);
            for (unsigned c : {1u, 1u, 1u, 3u, 3u}) b.U16(c);
        }
        return b.bytes_;
    };
    for (const bool ranges : {false, true}) {
        SCOPED_TRACE(ranges ? "ranges" : "list");
        const QByteArray table = gdef(ranges);
        const auto marks = MarkGlyphs(table);
        ASSERT_TRUE(marks.has_value());
        EXPECT_EQ(Covered(marks->starts), (std::vector<unsigned>{7, 8}));
        EXPECT_FALSE(MarkGlyphs(table.left(table.size() - 2)).has_value());
    }
    const auto none = MarkGlyphs(QByteArray());
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->starts.empty());
}

TEST(LayoutTablesRead, AnEmptyTableChangesNothing) {
    const auto reach = LayoutReach(QByteArray(), false);
    ASSERT_TRUE(reach.has_value());
    EXPECT_FALSE(reach->Touches(std::vector<unsigned>{0, 1, 2, 65535}));
}

// A ligature of several glyphs changes a line only where its second glyph follows its first;
// one of a single glyph, or one whose lookup skips glyphs of some kind, wherever its first
// glyph stands.
TEST(LayoutTablesRead, LigaturesReachTheGlyphsTheyJoin) {
    const auto reach = LayoutReach(LayoutTable(Tag("ccmp"), TSubtable::Ligatures), false);
    ASSERT_TRUE(reach.has_value());
    EXPECT_EQ(Covered(reach->starts), std::vector<unsigned>{30});
    using G = std::vector<unsigned>;
    EXPECT_TRUE(reach->Touches(G{5, 20, 21}));
    EXPECT_TRUE(reach->Touches(G{20, 22, 23}));
    EXPECT_TRUE(reach->Touches(G{30}));
    EXPECT_FALSE(reach->Touches(G{20}));
    EXPECT_FALSE(reach->Touches(G{21, 20}));
    EXPECT_FALSE(reach->Touches(G{20, 23, 22}));
    EXPECT_FALSE(reach->Touches(G{20, 5, 21}));
    const auto skipping =
        LayoutReach(LayoutTable(Tag("ccmp"), TSubtable::Ligatures, false, 0, 0x8), false);
    ASSERT_TRUE(skipping.has_value());
    EXPECT_EQ(Covered(skipping->starts), (std::vector<unsigned>{20, 30}));
    EXPECT_TRUE(skipping->Touches(G{20}));
    // Put together with another table's reach, both count.
    TLayoutReach both = *reach;
    both.Add(*LayoutReach(LayoutTable(Tag("kern"), TSubtable::Pair), true));
    EXPECT_TRUE(both.Touches(G{4}));
    EXPECT_TRUE(both.Touches(G{20, 21}));
    EXPECT_FALSE(both.Touches(G{20, 5}));
}

// A table that cannot be read whole, names a lookup it lacks or varies its features may do
// anything: nothing is claimed for it.
TEST(LayoutTablesRead, UnreadableTablesClaimNothing) {
    for (const TSubtable kind : {TSubtable::ChainedInput, TSubtable::Ligatures}) {
        const QByteArray whole = LayoutTable(Tag("ccmp"), kind);
        ASSERT_TRUE(LayoutReach(whole, false).has_value());
        // Cut anywhere before its last glyph, it is unreadable.
        for (qsizetype size = 1; size < whole.size(); ++size)
            EXPECT_FALSE(LayoutReach(whole.left(size), false).has_value()) << size;
    }
    EXPECT_FALSE(
        LayoutReach(LayoutTable(Tag("ccmp"), TSubtable::SingleList, true), false).has_value());
    EXPECT_FALSE(
        LayoutReach(LayoutTable(Tag("ccmp"), TSubtable::SingleList, false, 1), false).has_value());
    QByteArray otherVersion = LayoutTable(Tag("ccmp"), TSubtable::SingleList);
    otherVersion[1] = 2;
    EXPECT_FALSE(LayoutReach(otherVersion, false).has_value());
}

// The head of a table of no scripts whose feature list follows it; returns where the
// lookup list's offset is to be put.
qsizetype TableHead(TBytes& b) {
    b.U16(1);
    b.U16(0);
    b.U16(10);  // scripts
    b.U16(12);  // features
    const qsizetype lookups = b.U16(0);
    b.U16(0);  // no scripts
    return lookups;
}

// A lookup whose many subtables all cover every glyph again is read only so far: past what
// any real font needs, the table counts as unreadable instead of taking minutes.
TEST(LayoutTablesRead, TablesThatRepeatThemselvesEndlesslyClaimNothing) {
    TBytes b;
    const qsizetype lookups = TableHead(b);
    b.U16(1);
    b.U32(Tag("ccmp"));
    b.U16(8);  // the feature, right after its record
    b.U16(0);
    b.U16(1);
    b.U16(0);
    const qsizetype lookupList = b.Size();
    b.Put16(lookups, static_cast<unsigned>(lookupList));
    b.U16(1);
    b.U16(4);
    const qsizetype lookup = b.Size();
    constexpr unsigned kSubtables = 32000;
    b.U16(1);
    b.U16(0);
    b.U16(kSubtables);
    const qsizetype offsets = b.Size();
    for (unsigned i = 0; i < kSubtables; ++i) b.U16(0);
    const qsizetype subtable = b.Size();
    b.U16(1);
    b.U16(6);
    b.U16(0);
    CoverageRange(b, 0, 65535);
    ASSERT_LT(subtable - lookup, 65536) << "every subtable within an offset's reach";
    for (unsigned i = 0; i < kSubtables; ++i)
        b.Put16(offsets + 2 * i, static_cast<unsigned>(subtable - lookup));
    EXPECT_FALSE(LayoutReach(b.bytes_, false).has_value());
}

// Many features that all name the same long list of lookups are read only so far, too.
TEST(LayoutTablesRead, FeaturesThatRepeatThemselvesClaimNothing) {
    constexpr unsigned kFeatures = 10000, kIndexes = 2000;
    TBytes b;
    const qsizetype lookups = TableHead(b);
    const qsizetype featureList = b.Size();
    b.U16(kFeatures);
    const unsigned feature = 2 + 6 * kFeatures;
    for (unsigned i = 0; i < kFeatures; ++i) {
        b.U32(Tag("ccmp"));
        b.U16(feature);
    }
    ASSERT_EQ(b.Size() - featureList, qsizetype{feature});
    b.U16(0);
    b.U16(kIndexes);
    for (unsigned i = 0; i < kIndexes; ++i) b.U16(0);
    b.Put16(lookups, static_cast<unsigned>(b.Size()));
    b.U16(1);
    b.U16(4);
    b.U16(1);  // a single substitution
    b.U16(0);
    b.U16(1);
    b.U16(8);
    b.U16(1);
    b.U16(6);
    b.U16(0);
    CoverageList(b, {5});
    EXPECT_FALSE(LayoutReach(b.bytes_, false).has_value());
}

// Tables damaged byte by byte are read or refused, never read outside themselves (the
// sanitizers watch), and what is read names glyphs a table can name.
TEST(LayoutTablesRead, DamagedTablesAreReadWithinThemselves) {
    std::mt19937 random(4);
    for (const TSubtable kind : {TSubtable::ChainedInput, TSubtable::Ligatures, TSubtable::Extended,
                                 TSubtable::SingleRange}) {
        const QByteArray whole = LayoutTable(Tag("ccmp"), kind);
        for (int n = 0; n < 2000; ++n) {
            QByteArray damaged = whole;
            for (int k = 0; k < 3; ++k)
                damaged[static_cast<qsizetype>(random() % damaged.size())] =
                    static_cast<char>(random() % 256);
            const std::optional<TLayoutReach> reach = LayoutReach(damaged, false);
            if (!reach) continue;
            EXPECT_LE(reach->starts.size(), 65536u);
            EXPECT_TRUE(std::is_sorted(reach->pairs.begin(), reach->pairs.end()));
        }
    }
}

// The program's Japanese face composes kana with the voiced marks that combine: a kana
// followed by such a mark is reached, kana, ideographs, digits and Latin letters of
// ordinary cells are not.
TEST(LayoutTablesRead, TheJapaneseFaceComposesKanaWithMarksAlone) {
    RegisterFontSubstitutes();
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    const QRawFont face = QRawFont::fromFont(font);
    if (face.familyName() != QStringLiteral("IPAPGothic"))
        GTEST_SKIP() << "IPAPGothic is not installed";
    const auto reach = LayoutReach(face.fontTable("GSUB"), false);
    ASSERT_TRUE(reach.has_value());
    const auto touches = [&](const QString& text) {
        const QList<quint32> glyphs = face.glyphIndexesForString(text);
        for (const quint32 glyph : glyphs) EXPECT_NE(glyph, 0u) << text.toStdString();
        return reach->Touches(glyphs);
    };
    EXPECT_TRUE(touches(QStringLiteral("は\u309A")));
    EXPECT_FALSE(touches(QStringLiteral("かきくけこ はひふへほ カキクケコ")));
    EXPECT_FALSE(touches(QStringLiteral("東京都 123 ABC ｶﾅ")));
}

}  // namespace
