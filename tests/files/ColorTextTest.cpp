/*
 * Checks the conversion between colour values and their text in both directions. Fixed pairs pin
 * down what ColorToString writes and what StringToColor reads, and round trips then show that the
 * two agree. StringToColor also serves as the reference for ParseColorUtf8, which must give the
 * same value from UTF-8 bytes and an empty result where StringToColor throws. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "files/ColorText.h"
#include "platform/Errors.h"

namespace {

// The lowest byte is red, so 0x000000FF is clRed. A value without a name is written as $ and eight
// hex digits, leading zeros included.
TEST(ColorText, NamedAndNumericColoursWrite) {
    EXPECT_EQ(ColorToString(0x000000FF), QStringLiteral("clRed"));
    EXPECT_EQ(ColorToString(0x00C0C0C0), QStringLiteral("clSilver"));
    EXPECT_EQ(ColorToString(0), QStringLiteral("clBlack"));
    EXPECT_EQ(ColorToString(0x0080FFFF), QStringLiteral("$0080FFFF"));
    EXPECT_EQ(ColorToString(0x000080FF), QStringLiteral("$000080FF"));
    EXPECT_EQ(ColorToString(0x00123456), QStringLiteral("$00123456"));
    EXPECT_EQ(ColorToString(static_cast<TColor>(0x80000019u)), QStringLiteral("$80000019"));
    EXPECT_EQ(ColorToString(clBtnFace), QStringLiteral("clBtnFace"));
    EXPECT_EQ(ColorToString(0x1FFFFFFF), QStringLiteral("clNone"));
}

TEST(ColorText, EveryNameRoundTrips) {
    // All 52 names: the direct colours and the system colours 0…30 except 25.
    std::vector<TColor> values = {0x00000000, 0x00000080, 0x00008000, 0x00008080, 0x00800000,
                                  0x00800080, 0x00808000, 0x00808080, 0x00C0C0C0, 0x000000FF,
                                  0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00,
                                  0x00FFFFFF, 0x00C0DCC0, 0x00F0CAA6, 0x00F0FBFF, 0x00A4A0A0,
                                  0x1FFFFFFF, 0x20000000};
    // 22 values are listed above and this loop adds 30 (31 indexes less number 25), which makes
    // 52. Index 25 is 0x80000019, which has no name and is written in hex, as the last check
    // shows.
    for (int i = 0; i <= 30; ++i)
        if (i != 25) values.push_back(static_cast<TColor>(0x80000000u + static_cast<unsigned>(i)));
    ASSERT_EQ(values.size(), 52u);
    std::set<QString> names;
    for (TColor v : values) {
        const QString name = ColorToString(v);
        EXPECT_TRUE(name.startsWith(QStringLiteral("cl"))) << name.toStdString();
        names.insert(name);
        EXPECT_EQ(StringToColor(name), v);
        EXPECT_EQ(StringToColor(name.toUpper()), v);
        EXPECT_EQ(StringToColor(name.toLower()), v);
    }
    // The set drops duplicates, so 52 entries mean that no two values share a name.
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(ColorToString(static_cast<TColor>(0x80000019u)), QStringLiteral("$80000019"));
}

TEST(ColorText, ReadsNamesAndIntegerTexts) {
    for (const char16_t* text : {u"CLRED", u"clred", u"$FF", u"$000000FF", u"255", u"0xff"})
        EXPECT_EQ(StringToColor(QString::fromUtf16(text)), 0x000000FF);
    EXPECT_EQ(StringToColor(QStringLiteral("$80000019")), static_cast<TColor>(0x80000019u));
    // TColor is signed: a text with the top bit set reads as a negative number, not as an
    // overflow.
    EXPECT_LT(StringToColor(QStringLiteral("$80000019")), 0);
}

TEST(ColorText, AnythingElseIsNotAnInteger) {
    for (const char16_t* text : {u"red", u"", u" clRed", u"$"}) {
        try {
            (void)StringToColor(QString::fromUtf16(text));
            ADD_FAILURE() << "accepted";
        } catch (const TabulonError& e) {
            // The message quotes the text unchanged, so the blank in " clRed" stays and an empty
            // text shows as ''.
            EXPECT_EQ(e.Message(),
                      QStringLiteral("'%1' は整数ではありません").arg(QString::fromUtf16(text)));
        }
    }
}

// The work file reader reads colours from the parser's UTF-8 bytes: what StringToColor
// gives for the text, and nothing where it refuses it.
class ColorFromUtf8 : public ::testing::TestWithParam<const char16_t*> {};

// Expected stays empty when StringToColor throws, so a refusal is compared just like a value.
TEST_P(ColorFromUtf8, MatchesTheTextForm) {
    const QString text = QString::fromUtf16(GetParam());
    std::optional<TColor> expected;
    try {
        expected = StringToColor(text);
    } catch (const TabulonError&) {
    }
    EXPECT_EQ(ParseColorUtf8(text.toUtf8()), expected) << text.toStdString();
}

// Includes values at and past 32 bits, blanks on either side, names cut short, and full-width
// letters that take several bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(Texts, ColorFromUtf8,
                         ::testing::Values(u"clRed", u"CLRED", u"clred", u"clBlack", u"clMenuBar",
                                           u"ClMeNuBaR", u"clNone", u"clDefault", u"cl3DDkShadow",
                                           u"$00FF8040", u"$80000019", u"$FFFFFFFF", u"$100000000",
                                           u"0xff", u"X1f", u"255", u"-1", u"  42", u"+7", u"",
                                           u" ", u"$", u"red", u" clRed", u"clRed ", u"clRe", u"cl",
                                           u"c", u"clＲed", u"ｃlRed", u"$FFé", u"é", u"値",
                                           u"\uFDD00009"));

// 0xDEADBEEF covers a value with the top bit set, which is negative as a TColor.
TEST(ColorText, DirectColoursRoundTripThroughTheirHexForm) {
    for (TColor v : {0x00000001, 0x00123456, 0x00FFFFFE, static_cast<TColor>(0xDEADBEEFu)})
        EXPECT_EQ(StringToColor(ColorToString(v)), v);
}

}  // namespace
