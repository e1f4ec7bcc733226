#include <gtest/gtest.h>

#include "files/Common.h"

namespace {

struct EscapeCase {
    const char16_t* plain;
    const char16_t* encoded;
};

class EscapeBothWays : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeBothWays, EncodesAndDecodes) {
    const QString plain = QString::fromUtf16(GetParam().plain);
    const QString encoded = QString::fromUtf16(GetParam().encoded);
    EXPECT_EQ(ConvertSpecialChars(plain, true), encoded);
    EXPECT_EQ(ConvertSpecialChars(encoded, false), plain);
    EXPECT_EQ(ConvertSpecialChars(encoded, true), encoded) << "encoding twice changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeBothWays,
    ::testing::Values(EscapeCase{u"a&b<c>", u"a@#38;b@#60;c@#62;"},
                      EscapeCase{u"[10%]*", u"@#91;10@#37;@#93;@#42;"},
                      EscapeCase{u"x\ty\r\nz", u"x@#09;y@#13;@#10;z"},
                      EscapeCase{u"a\rb\nc", u"a\rb\nc"},  // lone CR and LF stay
                      EscapeCase{u"", u""}, EscapeCase{u"@#13;\r\n", u"@#13;@#13;@#10;"},
                      EscapeCase{u"ァ#38;ゼ[ゾ]", u"ァ#38;ゼ@#91;ゾ@#93;"},
                      EscapeCase{u"\r\n\r\n\n\r", u"@#13;@#10;@#13;@#10;\n\r"}));

struct DecodeCase {
    const char16_t* encoded;
    const char16_t* decoded;
};

class EscapeDecodeOnly : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(EscapeDecodeOnly, Decodes) {
    EXPECT_EQ(ConvertSpecialChars(QString::fromUtf16(GetParam().encoded), false),
              QString::fromUtf16(GetParam().decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EscapeDecodeOnly,
    ::testing::Values(DecodeCase{u"@#60;", u"<"},          // a code typed by the user
                      DecodeCase{u"@#38;#60;", u"&#60;"},  // no cascade
                      DecodeCase{u"@#13;", u"@#13;"},      // half of the pair alone
                      DecodeCase{u"@#10;", u"@#10;"}, DecodeCase{u"@#9;", u"@#9;"},
                      DecodeCase{u"@#34;", u"@#34;"}, DecodeCase{u"@@#38;#", u"@&#"},
                      DecodeCase{u"@#13;@#13;@#10;", u"@#13;\r\n"}));

TEST(Escape, ArgumentIsLeftUnchanged) {
    const QString text = QStringLiteral("a&b");
    (void)ConvertSpecialChars(text, true);
    EXPECT_EQ(text, QStringLiteral("a&b"));
}

TEST(YesNo, OnlyTheExactWordYesIsTrue) {
    EXPECT_TRUE(YesNoToBool(QStringLiteral("yes")));
    for (const char16_t* text : {u"Yes", u"YES", u" yes", u"yes ", u"no", u"true", u"1", u""})
        EXPECT_FALSE(YesNoToBool(QString::fromUtf16(text)))
            << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(BoolToYesNo(true), QStringLiteral("yes"));
    EXPECT_EQ(BoolToYesNo(false), QStringLiteral("no"));
}

}  // namespace
