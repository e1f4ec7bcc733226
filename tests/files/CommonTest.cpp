#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// Control characters spelled out, so that a failure shows where a CR or a TAB went.
std::string Visible(const QString& text) {
    QString out;
    for (QChar c : text)
        out += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'))
                                  : QString(c);
    return out.toStdString();
}

// Every text of up to four characters drawn from the special characters, lone line breaks
// and the characters codes are made of: too short to hold a code itself, so each must come
// back exactly, and its encoded form must hold none of the characters a file cannot carry
// raw. Adjacent and overlapping patterns ("\r\r\n", "@#\t", "&&") are where a scanner errs.
TEST(Escape, EveryShortMixRoundTripsAndLeavesNoSpecialCharacterInTheFile) {
    const QString alphabet = QStringLiteral("&<>[]%*\t\r\n@#;0139aア");
    const QString forbidden = QStringLiteral("&<>[]%*\t");
    int failures = 0;
    QString text;
    std::function<void()> visit = [&] {
        const QString encoded = ConvertSpecialChars(text, true);
        const bool clean = std::none_of(encoded.begin(), encoded.end(),
                                        [&](QChar c) { return forbidden.contains(c); }) &&
                           !encoded.contains(QStringLiteral("\r\n"));
        const QString decoded = ConvertSpecialChars(encoded, false);
        if ((!clean || decoded != text) && ++failures <= 5)
            ADD_FAILURE() << "text " << Visible(text) << " encoded " << Visible(encoded)
                          << " decoded " << Visible(decoded);
        if (text.size() == 4) return;
        for (QChar c : alphabet) {
            text.append(c);
            visit();
            text.chop(1);
        }
    };
    visit();
    EXPECT_EQ(failures, 0);
}

// The nine steps run one after the other over the whole text, each replacing its matches
// left to right: the conversion by its definition, which the one-pass conversion must give.
QString StepByStep(const QString& text, bool toFile) {
    static const std::pair<const char16_t*, const char16_t*> steps[] = {
        {u"&", u"@#38;"}, {u"<", u"@#60;"},  {u">", u"@#62;"},
        {u"[", u"@#91;"}, {u"]", u"@#93;"},  {u"%", u"@#37;"},
        {u"*", u"@#42;"}, {u"\t", u"@#09;"}, {u"\r\n", u"@#13;@#10;"}};
    QString result = text;
    for (const auto& [plain, code] : steps) {
        const QString from = QString::fromUtf16(toFile ? plain : code);
        const QString to = QString::fromUtf16(toFile ? code : plain);
        QString out;
        qsizetype start = 0;
        for (qsizetype pos = result.indexOf(from); pos >= 0; pos = result.indexOf(from, start)) {
            out += QStringView(result).mid(start, pos - start);
            out += to;
            start = pos + from.size();
        }
        out += QStringView(result).mid(start);
        result = out;
    }
    return result;
}

// Every sequence of up to four pieces drawn from whole codes, parts of codes, the special
// characters and plain ones, both ways: codes next to codes, cut codes and the pair's halves
// are where a one-pass scan could part from the steps.
TEST(Escape, OnePassGivesWhatTheStepsGiveOneAfterTheOther) {
    const std::vector<QString> pieces = {
        QStringLiteral("@#38;"), QStringLiteral("@#13;"), QStringLiteral("@#10;"),
        QStringLiteral("@#09;"), QStringLiteral("@#42;"), QStringLiteral("@#6"),
        QStringLiteral("@"),     QStringLiteral("#"),     QStringLiteral("0;"),
        QStringLiteral("\r"),    QStringLiteral("\n"),    QStringLiteral("\t"),
        QStringLiteral("&"),     QStringLiteral("]"),     QStringLiteral("値")};
    int failures = 0;
    QString text;
    std::function<void(int)> visit = [&](int depth) {
        for (bool toFile : {false, true}) {
            const QString expected = StepByStep(text, toFile);
            const QString got = ConvertSpecialChars(text, toFile);
            if (got != expected && ++failures <= 5)
                ADD_FAILURE() << (toFile ? "to file " : "from file ") << Visible(text) << " gives "
                              << Visible(got) << " instead of " << Visible(expected);
        }
        if (depth == 4) return;
        for (const QString& piece : pieces) {
            const qsizetype size = text.size();
            text += piece;
            visit(depth + 1);
            text.truncate(size);
        }
    };
    visit(0);
    EXPECT_EQ(failures, 0);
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
