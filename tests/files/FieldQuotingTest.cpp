/*
 * Runs each field through the two quoting rules, the one for CSV files and the one for copied tab
 * text, and compares the result with a literal. One parameterized test does the work, and the list
 * at the end supplies a field with its expected form under both rules. Append and NeedsQuotes are
 * checked together, so they cannot drift apart.
 */
#include <gtest/gtest.h>

#include "files/FieldQuoting.h"

namespace {

struct QuotingCase {
    const char* name;
    const char16_t* field;
    const char16_t* csv;      // as the CSV writer writes it
    const char16_t* tabText;  // as copying writes it
};

// GoogleTest prints parameters through this function; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }

class FieldQuoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(FieldQuoting, WritesEachFieldAsItsRuleSays) {
    const QuotingCase& c = GetParam();
    // Reads up to the terminating zero, so a case cannot contain U+0000.
    const QString field = QString::fromUtf16(c.field);
    const struct {
        const TFieldQuoting& rule;
        QString expected;
    } rules[] = {{kCsvQuoting, QString::fromUtf16(c.csv)},
                 {kTabTextQuoting, QString::fromUtf16(c.tabText)}};
    for (const auto& r : rules) {
        // The output starts with a character of its own, because Append has to add to what is
        // there and not replace it.
        QString out = QStringLiteral("<");
        r.rule.Append(field, out);
        EXPECT_EQ(out, u'<' + r.expected);
        // A quoted field is at least two characters longer than the field itself, so a difference
        // between the two means exactly that quotes were needed.
        EXPECT_EQ(r.rule.NeedsQuotes(field), r.expected != field);
    }
}

// Semicolons, commas and outer spaces call for quotes in CSV but not in tab text; tabs, line
// breaks and quotes do in both. Full-width punctuation and the ideographic space count as ordinary
// text. A field of two quotes gives six: both doubled, plus the outer pair. The case names become
// test names, so they may hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldQuoting,
    ::testing::Values(QuotingCase{"Empty", u"", u"", u""},
                      QuotingCase{"Plain", u"表 a b", u"表 a b", u"表 a b"},
                      QuotingCase{"Comma", u"a,b", u"\"a,b\"", u"a,b"},
                      QuotingCase{"Semicolon", u"a;b", u"\"a;b\"", u"a;b"},
                      QuotingCase{"Tab", u"a\tb", u"\"a\tb\"", u"\"a\tb\""},
                      QuotingCase{"CrLf", u"a\r\nb", u"\"a\r\nb\"", u"\"a\r\nb\""},
                      QuotingCase{"LoneCr", u"a\rb", u"\"a\rb\"", u"\"a\rb\""},
                      QuotingCase{"LoneLf", u"a\nb", u"\"a\nb\"", u"\"a\nb\""},
                      QuotingCase{"QuotesDoubled", u"say \"hi\"", u"\"say \"\"hi\"\"\"",
                                  u"\"say \"\"hi\"\"\""},
                      QuotingCase{"QuotesOnly", u"\"\"", u"\"\"\"\"\"\"", u"\"\"\"\"\"\""},
                      QuotingCase{"SpaceAtTheStart", u" a", u"\" a\"", u" a"},
                      QuotingCase{"SpaceAtTheEnd", u"a ", u"\"a \"", u"a "},
                      QuotingCase{"SpaceAlone", u" ", u"\" \"", u" "},
                      QuotingCase{"IdeographicSpaceAtTheEnds", u"\u3000a\u3000", u"\u3000a\u3000",
                                  u"\u3000a\u3000"},
                      QuotingCase{"FullWidthCommaAndQuote", u"a\uFF0Cb\uFF02", u"a\uFF0Cb\uFF02",
                                  u"a\uFF0Cb\uFF02"},
                      QuotingCase{"FourByteCharacterBesideAQuote", u"\U0001F600\"",
                                  u"\"\U0001F600\"\"\"", u"\"\U0001F600\"\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
