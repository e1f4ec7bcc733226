/*
 * Splits sample texts at their line breaks and measures single breaks. Each sample goes through
 * SplitLines both as UTF-16 text and as raw bytes, and both results must equal the same expected
 * list, so the two forms cannot drift apart.
 */
#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "platform/LineBreaks.h"

namespace {

// A text with n breaks has n + 1 lines: "end\r\n" gives "end" and an empty line, and the empty
// text gives one empty line.
struct SplitCase {
    const char* text;
    std::vector<const char*> lines;
};

// CR LF, a lone CR and a lone LF each end one line; a CR LF is one break, LF CR two.
const SplitCase kCases[] = {
    {"", {""}},
    {"one", {"one"}},
    {"a\r\nb", {"a", "b"}},
    {"a\rb\nc", {"a", "b", "c"}},
    {"a\n\rb", {"a", "", "b"}},
    {"a\r\r\nb", {"a", "", "b"}},
    {"end\r\n", {"end", ""}},
    {"\r", {"", ""}},
    {"\n\n", {"", "", ""}},
    {"tab\tstays\r", {"tab\tstays", ""}},
};

TEST(LineBreaks, TextsAndBytesSplitAlike) {
    for (const SplitCase& c : kCases) {
        // PrintToString writes CR and LF as escapes, so a failing case can be read in the output.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const QString text = QString::fromLatin1(c.text);
        QStringList fromText;
        for (QStringView line : SplitLines(QStringView(text))) fromText.append(line.toString());
        QStringList fromBytes;
        for (QByteArrayView line : SplitLines(QByteArrayView(c.text)))
            fromBytes.append(QString::fromLatin1(line));
        QStringList expected;
        for (const char* line : c.lines) expected.append(QString::fromLatin1(line));
        EXPECT_EQ(fromText, expected);
        EXPECT_EQ(fromBytes, expected);
    }
}

TEST(LineBreaks, LengthOfTheBreakAtAPosition) {
    const QString text = QStringLiteral("a\r\nb\rc\nd\r");
    // One length per character. The CR at 1 opens a break of two, while the LF at 2, asked about
    // alone, counts one. The CR at 8 ends the text and has no next character to look at.
    const std::vector<qsizetype> expected{0, 2, 1, 0, 1, 0, 1, 0, 1};
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_EQ(LineBreakAt(QStringView(text), i), expected[static_cast<size_t>(i)]) << i;
}

}  // namespace
