// The glyphs a font's layout tables may change: read from GSUB and GPOS tables built here
// lookup by lookup, and from the program's own Japanese face.
#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>
#include <initializer_list>
#include <optional>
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

enum class TSubtable { SingleList, SingleRange, ChainedInput, Extended, Pair };

// A table of one feature `feature` holding one lookup of one subtable; `minor` 1 with
// feature variations when `varies`; the feature's lookup index off by `lookupShift`.
QByteArray LayoutTable(std::uint32_t feature, TSubtable kind, bool varies = false,
                       unsigned lookupShift = 0) {
    TBytes b;
    b.U16(1);
    b.U16(varies ? 1 : 0);
    const qsizetype scripts = b.U16(0);
    const qsizetype features = b.U16(0);
    const qsizetype lookups = b.U16(0);
    if (varies) b.U32(0);
    const qsizetype variations = varies ? 10 : -1;
    b.Put16(scripts, static_cast<unsigned>(b.Size()));
    b.U16(0);  // no scripts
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
                                                          : 1;
    b.U16(type);
    b.U16(0);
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
    const std::optional<std::vector<bool>> glyphs =
        GlyphsLookupsStartAt(LayoutTable(c.feature, c.kind), c.positioning);
    ASSERT_TRUE(glyphs.has_value());
    EXPECT_EQ(Covered(*glyphs), c.covered);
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

TEST(LayoutTablesRead, AnEmptyTableChangesNothing) {
    const auto glyphs = GlyphsLookupsStartAt(QByteArray(), false);
    ASSERT_TRUE(glyphs.has_value());
    EXPECT_TRUE(glyphs->empty());
}

// A table that cannot be read whole, names a lookup it lacks or varies its features may do
// anything: nothing is claimed for it.
TEST(LayoutTablesRead, UnreadableTablesClaimNothing) {
    const QByteArray whole = LayoutTable(Tag("ccmp"), TSubtable::ChainedInput);
    for (qsizetype size = 0; size < whole.size(); ++size) {
        // Cut anywhere before its last coverage ends, it is unreadable.
        if (size == 0) continue;
        EXPECT_FALSE(GlyphsLookupsStartAt(whole.left(size), false).has_value()) << size;
    }
    EXPECT_FALSE(GlyphsLookupsStartAt(LayoutTable(Tag("ccmp"), TSubtable::SingleList, true), false)
                     .has_value());
    EXPECT_FALSE(
        GlyphsLookupsStartAt(LayoutTable(Tag("ccmp"), TSubtable::SingleList, false, 1), false)
            .has_value());
    QByteArray otherVersion = whole;
    otherVersion[1] = 2;
    EXPECT_FALSE(GlyphsLookupsStartAt(otherVersion, false).has_value());
}

// The program's Japanese face composes kana with voiced marks: those kana are covered, the
// ideographs, digits and Latin letters of ordinary cells are not.
TEST(LayoutTablesRead, TheJapaneseFaceComposesKanaAlone) {
    RegisterFontSubstitutes();
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    const QRawFont face = QRawFont::fromFont(font);
    if (face.familyName() != QStringLiteral("IPAPGothic"))
        GTEST_SKIP() << "IPAPGothic is not installed";
    const auto covered = GlyphsLookupsStartAt(face.fontTable("GSUB"), false);
    ASSERT_TRUE(covered.has_value());
    const auto isCovered = [&](const QString& character) {
        const quint32 glyph = face.glyphIndexesForString(character).value(0);
        EXPECT_NE(glyph, 0u) << character.toStdString();
        return glyph < covered->size() && (*covered)[glyph];
    };
    EXPECT_TRUE(isCovered(QStringLiteral("か")));
    EXPECT_TRUE(isCovered(QStringLiteral("ハ")));
    EXPECT_FALSE(isCovered(QStringLiteral("東")));
    EXPECT_FALSE(isCovered(QStringLiteral("1")));
    EXPECT_FALSE(isCovered(QStringLiteral("A")));
    EXPECT_FALSE(isCovered(QStringLiteral("ｶ")));
}

}  // namespace
