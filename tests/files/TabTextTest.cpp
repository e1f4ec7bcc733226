/*
 * Checks how blocks of cells become tab-separated text, how such text is read back, and how cells
 * become an HTML table. Case tables fix the exact text ToTabText writes and the rows ParseTabText
 * reads; a round trip then feeds the output of the first to the second for many awkward texts. The
 * HTML tests compare a whole document once or twice and otherwise search ToHtmlTable's output for
 * a fragment, so that a case states just the style or the tags it is about.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "files/TabText.h"

#include "tests/support/ShowTexts.h"

namespace {

// The text is read up to its first zero character, so a case cannot hold one inside.
QString S(const char16_t* text) { return QString::fromUtf16(text); }

// ---- writing ----

struct WriteCase {
    // Becomes part of the test's name, so it must be unique in its suite and made of ASCII
    // letters, digits and underscores.
    const char* name;
    TTextRows rows;
    const char16_t* text;
};

// GoogleTest finds this overload through the namespace of the case type and prints the name with
// it; without it a failing case would be shown as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class TabTextWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TabTextWrite, GivesExactText) {
    // ShowTexts adds the input rows to the failure message, since the compared texts alone do not
    // show where one field ends.
    EXPECT_EQ(ToTabText(GetParam().rows), S(GetParam().text)) << ShowTexts(GetParam().rows);
}

// A field is quoted when it holds a tab, CR, LF or quote, and its quotes are doubled: a lone quote
// becomes four, the opening one, the pair and the closing one. Spaces alone bring no quotes. Each
// row ends with CRLF, the last one too, so one empty cell gives a bare CRLF and differs from a
// block without rows, which gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTextWrite,
    ::testing::Values(
        WriteCase{"Block3x2",
                  {{S(u"a"), S(u"b"), S(u"c")}, {S(u"1"), S(u"2"), S(u"3")}},
                  u"a\tb\tc\r\n1\t2\t3\r\n"},
        WriteCase{"TabIsQuoted", {{S(u"x\ty"), S(u"z")}}, u"\"x\ty\"\tz\r\n"},
        WriteCase{"LineBreakKeptInQuotes", {{S(u"one\r\ntwo")}}, u"\"one\r\ntwo\"\r\n"},
        WriteCase{"LoneCrAndLfAreQuoted", {{S(u"a\rb"), S(u"c\nd")}}, u"\"a\rb\"\t\"c\nd\"\r\n"},
        WriteCase{"QuotesDoubled", {{S(u"say \"hi\"")}}, u"\"say \"\"hi\"\"\"\r\n"},
        WriteCase{"LoneQuote", {{S(u"\"")}}, u"\"\"\"\"\r\n"},
        WriteCase{
            "SpacesKeptUnquoted", {{S(u" lead"), S(u"trail "), S(u" ")}}, u" lead\ttrail \t \r\n"},
        WriteCase{"EmptyFields",
                  {{S(u""), S(u"a"), S(u"")}, {S(u""), S(u""), S(u"")}},
                  u"\ta\t\r\n\t\t\r\n"},
        WriteCase{"OneEmptyCell", {{S(u"")}}, u"\r\n"}, WriteCase{"NoRows", {}, u""},
        WriteCase{"Ragged", {{S(u"a")}, {S(u"b"), S(u"c")}}, u"a\r\nb\tc\r\n"},
        WriteCase{"Japanese", {{S(u"漢字"), S(u"か\r\nな")}}, u"漢字\t\"か\r\nな\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- reading ----

struct ParseCase {
    const char* name;
    const char16_t* text;
    // The rows may differ in length: a short row is not filled up to the longest one.
    TTextRows rows;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TabTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TabTextParse, GivesRows) {
    const TTextRows rows = ParseTabText(S(GetParam().text));
    EXPECT_EQ(rows, GetParam().rows) << "got " << ShowTexts(rows);
}

// A field counts as quoted when it starts with a quote and its closing quote is followed by a tab,
// a line break or the end. Otherwise it is literal up to the first tab or line break, quotes
// included: "ab"cd stays as typed. In a quoted field a lone CR or LF becomes CRLF. A final line
// break ends the last row and starts no new one, so a CRLF CRLF gives two rows, not three. In
// "ab"" the last two quotes are a pair, which leaves the field unclosed and therefore literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTextParse,
    ::testing::Values(
        // What a spreadsheet copies: a multi-line cell in quotes, an empty last cell.
        ParseCase{"Spreadsheet",
                  u"Name\tNote\r\nA\t\"two\r\nlines\"\r\nB\t\r\n",
                  {{S(u"Name"), S(u"Note")}, {S(u"A"), S(u"two\r\nlines")}, {S(u"B"), S(u"")}}},
        ParseCase{"EmptyFields", u"\ta\t\t", {{S(u""), S(u"a"), S(u""), S(u"")}}},
        ParseCase{"Ragged",
                  u"a\r\nb\tc\td\r\ne\r\n",
                  {{S(u"a")}, {S(u"b"), S(u"c"), S(u"d")}, {S(u"e")}}},
        ParseCase{"LfEndings", u"a\tb\nc\n", {{S(u"a"), S(u"b")}, {S(u"c")}}},
        ParseCase{"CrEndings", u"a\tb\rc\r", {{S(u"a"), S(u"b")}, {S(u"c")}}},
        ParseCase{"MixedEndings", u"a\r\nb\nc\rd", {{S(u"a")}, {S(u"b")}, {S(u"c")}, {S(u"d")}}},
        ParseCase{"BlankLineInside",
                  u"a\r\n\r\nb\n\nc",
                  {{S(u"a")}, {S(u"")}, {S(u"b")}, {S(u"")}, {S(u"c")}}},
        ParseCase{"BlankLastRow", u"a\r\n\r\n", {{S(u"a")}, {S(u"")}}},
        ParseCase{"NoFinalLineBreak", u"a\tb", {{S(u"a"), S(u"b")}}},
        ParseCase{"DoubledQuotes", u"\"say \"\"hi\"\"\"\tx", {{S(u"say \"hi\""), S(u"x")}}},
        ParseCase{"QuotedEmpty", u"\"\"\t\"\"\"\"", {{S(u""), S(u"\"")}}},
        ParseCase{"QuoteMidField", u"ab\"c\tx\"\"y\"", {{S(u"ab\"c"), S(u"x\"\"y\"")}}},
        ParseCase{"QuotedTabAndBreaks",
                  u"\"a\tb\"\t\"c\nd\re\r\nf\"\r\ng",
                  {{S(u"a\tb"), S(u"c\r\nd\r\ne\r\nf")}, {S(u"g")}}},
        ParseCase{"QuotedLineBreakAtEnd", u"\"a\r\n\"", {{S(u"a\r\n")}}},
        ParseCase{"Unclosed", u"\"abc\tdef\r\nghi", {{S(u"\"abc"), S(u"def")}, {S(u"ghi")}}},
        ParseCase{"UnclosedAcrossLine", u"x\t\"ab\ncd", {{S(u"x"), S(u"\"ab")}, {S(u"cd")}}},
        ParseCase{"UnclosedAlone", u"\"", {{S(u"\"")}}},
        ParseCase{"UnclosedEndingInPair", u"\"ab\"\"", {{S(u"\"ab\"\"")}}},
        // After an unclosed field the next quoted one is still read as quoted.
        ParseCase{"QuotedAfterUnclosed", u"\"x\t\"\"", {{S(u"\"x"), S(u"")}}},
        // Text after the closing quote: the field was typed with quotes, not quoted.
        ParseCase{"TextAfterClosingQuoteIsLiteral", u"\"ab\"cd\tx", {{S(u"\"ab\"cd"), S(u"x")}}},
        ParseCase{"QuotedWordThenText",
                  u"\"Hi\" he said\r\n\"Hi\"\t\"\"\"Hi\"\" he said\"\r\n",
                  {{S(u"\"Hi\" he said")}, {S(u"Hi"), S(u"\"Hi\" he said")}}},
        ParseCase{"LiteralEndsAtTheFirstTab",
                  u"\"a\tb\"c\"\"d\r\ne",
                  {{S(u"\"a"), S(u"b\"c\"\"d")}, {S(u"e")}}},
        ParseCase{"LiteralEndsAtTheFirstLineBreak",
                  u"\"a\r\nb\" x\ty",
                  {{S(u"\"a")}, {S(u"b\" x"), S(u"y")}}},
        ParseCase{"ClosingQuoteThenSpace", u"\"a\" \tb", {{S(u"\"a\" "), S(u"b")}}},
        ParseCase{"ClosingQuoteAtLoneCr", u"\"a\"\rb", {{S(u"a")}, {S(u"b")}}},
        ParseCase{"PairThenTextIsLiteral", u"\"\"x\ty", {{S(u"\"\"x"), S(u"y")}}},
        ParseCase{"LoneCrLf", u"\r\n", {{S(u"")}}}, ParseCase{"LoneLf", u"\n", {{S(u"")}}},
        ParseCase{"LoneTab", u"\t", {{S(u""), S(u"")}}}, ParseCase{"Empty", u"", {}},
        ParseCase{"Japanese", u"漢字\t\"か\r\nな\"\r\n", {{S(u"漢字"), S(u"か\r\nな")}}}),
    [](const auto& info) { return std::string(info.param.name); });

// What LibreOffice Calc put on the clipboard as plain text (tests/data/clipboard): the line
// break inside a cell is a space there, and the cell typed with quotes is not quoted.
TEST(TabTextRead, WhatASpreadsheetCopied) {
    // TABULON_TEST_DATA has to be a string literal, because it is joined to the rest of the path
    // at compile time.
    QFile file(QStringLiteral(TABULON_TEST_DATA "/clipboard/libreoffice-calc.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The rows keep their empty cells, in the middle and at the end, so each has three fields.
    const TTextRows expected = {{S(u"Bold"), S(u"Red"), S(u"Yellow")},
                                {S(u"two lines"), S(u"Serif 14"), S(u"中央")},
                                {S(u"merged"), S(u""), S(u"\"Hi\" he said")},
                                {S(u"42"), S(u"a & <b>"), S(u"")}};
    const TTextRows rows = ParseTabText(QString::fromUtf8(file.readAll()));
    EXPECT_EQ(rows, expected) << "got " << ShowTexts(rows);
}

// ---- round trip ----

// Every text of up to three pieces from a small alphabet that holds each character the
// format treats specially, as a quoted field's first, middle and last character.
std::vector<QString> AwkwardTexts() {
    // CR and LF come as one piece: the parser turns a lone one inside quotes into CRLF, so a text
    // with a lone one would not come back unchanged.
    const QStringList pieces = {S(u"a"), S(u"\t"), S(u"\r\n"), S(u"\""), S(u" "), S(u"漢")};
    // The empty text is both a case of its own and the seed the longer ones grow from.
    std::vector<QString> texts = {QString()};
    // The texts of the previous length start here. The ranges run 0 to 1, 1 to 7 and 7 to 43,
    // which add 6, 36 and 216 texts.
    size_t from = 0;
    for (int length = 1; length <= 3; ++length) {
        // Taken before the loop adds anything; with the growing size as its bound, the loop would
        // extend its own results without end.
        const size_t to = texts.size();
        for (size_t i = from; i < to; ++i)
            for (const QString& piece : pieces) texts.push_back(texts[i] + piece);
        // The texts just added are the ones the next length extends.
        from = to;
    }
    return texts;
}

::testing::AssertionResult RoundTrips(const TTextRows& block) {
    // Both directions run here, so a failure may lie in the writer or in the parser; the exact
    // cases above tell which.
    const QString text = ToTabText(block);
    const TTextRows back = ParseTabText(text);
    if (back == block) return ::testing::AssertionSuccess();
    // Returned as an AssertionResult, so that ASSERT_TRUE at the call prints the block before and
    // after.
    return ::testing::AssertionFailure() << ShowTexts(block) << " came back as " << ShowTexts(back);
}

TEST(TabTextRoundTrip, EveryAwkwardTextAloneAndBesideAnother) {
    const std::vector<QString> texts = AwkwardTexts();
    // The empty text and those of one, two and three pieces, 259 in all. A wrong count would mean
    // the loops below test less than they seem to.
    ASSERT_EQ(texts.size(), 1u + 6u + 36u + 216u);
    for (const QString& t : texts) {
        // The text stands alone, then last and first in a row next to an empty field, then in rows
        // of unequal length.
        for (const TTextRows& block : {TTextRows{{t}}, TTextRows{{S(u""), t}, {t, S(u"")}},
                                       TTextRows{{t}, {S(u"x"), t, t}}}) {
            // ASSERT_TRUE ends the test at the first block that fails; the pairs below alone make
            // over 130,000 round trips.
            ASSERT_TRUE(RoundTrips(block));
        }
        // Every neighbour in the same row and in the next row.
        for (const QString& u : texts) {
            // A tab parts the two texts here and a line break in the next block, so a quote
            // wrongly left open in the first would swallow the second.
            ASSERT_TRUE(RoundTrips({{t, u}}));
            ASSERT_TRUE(RoundTrips({{t}, {u}}));
        }
    }
}

// ---- HTML ----

const QString kDefaultStyle =
    S(u"font-family:'ＭＳ Ｐゴシック';font-size:9pt;color:#000000;background-color:#ffffff;"
      u"text-align:left");

// The inner texts of the cells, row by row, read by plain substring search.
std::vector<std::vector<QString>> CellContents(const QString& html) {
    // The search relies on the exact tags ToHtmlTable writes: a bare <tr>, and a <td> and a <font>
    // that carry attributes.
    std::vector<std::vector<QString>> rows;
    qsizetype at = 0;
    for (;;) {
        const qsizetype tr = html.indexOf(QStringLiteral("<tr>"), at);
        if (tr < 0) break;
        const qsizetype trEnd = html.indexOf(QStringLiteral("</tr>"), tr);
        // Added before its cells are looked for, so a row without cells still shows up as an empty
        // one.
        rows.emplace_back();
        qsizetype td = html.indexOf(QStringLiteral("<td "), tr);
        // The search for <td does not stop at the row's end, so a cell found beyond trEnd belongs
        // to a later row.
        while (td >= 0 && td < trEnd) {
            const qsizetype font = html.indexOf(QStringLiteral("<font "), td);
            // Searching from the font tag passes over the end of the td tag, which has the same
            // two characters; adding 2 steps past them to the content.
            const qsizetype open = html.indexOf(QStringLiteral("\">"), font) + 2;
            // Escaping keeps this marker out of the cell's own text. Tags such as <b> inside the
            // font tag would count as content; the cells tested here have none.
            const qsizetype close = html.indexOf(QStringLiteral("</font></td>"), open);
            rows.back().push_back(html.mid(open, close - open));
            td = html.indexOf(QStringLiteral("<td "), close);
        }
        at = trEnd;
    }
    return rows;
}

TEST(TabTextHtml, DefaultCellGivesTheWholeDocument) {
    TCellInfo cell = DefaultCell();
    // Holds the four characters that need escaping, and a CRLF, which must give one <br>, not two.
    cell.Text = S(u"a<b & \"c\" > d\r\ne");
    EXPECT_EQ(ToHtmlTable({{cell}}),
              S(u"<html><head><meta charset=\"utf-8\"></head><body><table><tr><td style=\"") +
                  kDefaultStyle +
                  S(u";white-space:pre-wrap\" bgcolor=\"#ffffff\" align=\"left\"><font "
                    u"face=\"ＭＳ Ｐゴシック\" size=\"2\" color=\"#000000\" "
                    u"style=\"font-size:9pt\">a&lt;b &amp; &quot;c&quot; &gt; d<br>e</font></td>"
                    u"</tr></table></body></html>"));
}

TEST(TabTextHtml, RowsAndCellsInOrderWithLineBreaks) {
    std::vector<std::vector<TCellInfo>> cells(2, std::vector<TCellInfo>(3, DefaultCell()));
    // CRLF, lone LF and lone CR each give one <br>, and a break at the end of a text is kept. The
    // empty text checks that its cell is still written and holds its place.
    const char16_t* texts[2][3] = {{u"1", u"", u"a\r\nb\r\n"}, {u"c\nd", u"e\rf", u"漢字"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) cells[r][c].Text = S(texts[r][c]);
    const std::vector<std::vector<QString>> expected = {{S(u"1"), S(u""), S(u"a<br>b<br>")},
                                                        {S(u"c<br>d"), S(u"e<br>f"), S(u"漢字")}};
    EXPECT_EQ(CellContents(ToHtmlTable(cells)), expected);
}

TEST(TabTextHtml, EmptyBlockIsAnEmptyTable) {
    // Without rows the document and its table tags are still written, so the result is never an
    // empty string.
    EXPECT_EQ(ToHtmlTable({}), S(u"<html><head><meta charset=\"utf-8\"></head><body><table>"
                                 u"</table></body></html>"));
}

struct StyleCase {
    const char* name;
    TCellInfo cell;
    // The start of the style attribute; the test itself adds the white-space part that closes it.
    const char16_t* style;
};

// Starts from the default cell, so a case names just what differs. The parameter is a plain
// function pointer, which a lambda converts to only if it captures nothing.
TCellInfo Styled(void (*change)(TCellInfo&)) {
    TCellInfo cell = DefaultCell();
    change(cell);
    return cell;
}

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class TabTextHtmlStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TabTextHtmlStyle, GivesInlineCss) {
    const QString html = ToHtmlTable({{GetParam().cell}});
    // With the opening tag before it and the white-space part after it, the fragment covers the
    // whole style, so an extra, missing or reordered property fails the test.
    const QString expected =
        S(u"<td style=\"") + S(GetParam().style) + S(u";white-space:pre-wrap\" ");
    EXPECT_TRUE(html.contains(expected)) << html.toStdString();
}

// The face name passes through two kinds of escaping. CSS puts a backslash before the apostrophe
// and the backslash and writes the line feed as \a with a space, which ends the escape so that a
// following letter or digit is not taken into it. HTML then turns the quote, <, > and & into
// entities, because the style sits inside an attribute.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTextHtmlStyle,
    ::testing::Values(
        StyleCase{"Default", DefaultCell(),
                  u"font-family:'ＭＳ Ｐゴシック';font-size:9pt;color:#000000;"
                  u"background-color:#ffffff;text-align:left"},
        StyleCase{"BoldRedCentred", Styled([](TCellInfo& c) {
                      // Colours keep red in the lowest byte and blue in the third, the reverse of
                      // CSS, so 0x0000FF is #ff0000.
                      c.FontColor = 0x0000FF;
                      // 1 gives center and 2, further down, right; a value such as 5 leaves
                      // text-align out altogether.
                      c.WFormat = 1;
                      c.Bold = true;
                  }),
                  u"font-family:'ＭＳ Ｐゴシック';font-size:9pt;color:#ff0000;"
                  u"background-color:#ffffff;text-align:center;font-weight:bold"},
        StyleCase{"ItalicUnderlinedRight", Styled([](TCellInfo& c) {
                      c.FontName = S(u"ＭＳ ゴシック");
                      c.FontSize = 14;
                      // The bytes from the lowest up are 12, 34 and 56, which gives #123456.
                      c.FontColor = 0x00563412;
                      // Red 00, green CC and blue FF, so #00ccff.
                      c.BackColor = 0x00FFCC00;
                      c.WFormat = 2;
                      c.Italic = true;
                      c.Underline = true;
                  }),
                  u"font-family:'ＭＳ ゴシック';font-size:14pt;color:#123456;"
                  u"background-color:#00ccff;text-align:right;font-style:italic;"
                  u"text-decoration:underline"},
        StyleCase{"AllStyles", Styled([](TCellInfo& c) {
                      // The three properties follow the alignment in a fixed order: weight, style,
                      // decoration.
                      c.Bold = true;
                      c.Italic = true;
                      c.Underline = true;
                  }),
                  u"font-family:'ＭＳ Ｐゴシック';font-size:9pt;color:#000000;"
                  u"background-color:#ffffff;text-align:left;font-weight:bold;"
                  u"font-style:italic;text-decoration:underline"},
        StyleCase{"OtherAlignmentHasNone", Styled([](TCellInfo& c) { c.WFormat = 5; }),
                  u"font-family:'ＭＳ Ｐゴシック';font-size:9pt;color:#000000;"
                  u"background-color:#ffffff"},
        StyleCase{"SystemColoursResolved", Styled([](TCellInfo& c) {
                      // A system colour has to come out as a plain #rrggbb value like any other:
                      // this one as #808080, the face colour as #d4d0c8.
                      c.FontColor = clBtnShadow;
                      c.BackColor = clBtnFace;
                  }),
                  u"font-family:'ＭＳ Ｐゴシック';font-size:9pt;color:#808080;"
                  u"background-color:#d4d0c8;text-align:left"},
        StyleCase{"EmptyFaceIsTheDefaultFace", Styled([](TCellInfo& c) { c.FontName.clear(); }),
                  u"font-family:'ＭＳ Ｐゴシック';font-size:9pt;color:#000000;"
                  u"background-color:#ffffff;text-align:left"},
        StyleCase{"FaceNameCannotBreakOut",
                  Styled([](TCellInfo& c) { c.FontName = S(u"A'\"<B>\\&\n"); }),
                  u"font-family:'A\\'&quot;&lt;B&gt;\\\\&amp;\\a ';font-size:9pt;color:#000000;"
                  u"background-color:#ffffff;text-align:left"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same look in old-style tags and attributes, which spreadsheets read instead of CSS.
struct TagCase {
    const char* name;
    TCellInfo cell;
    const char16_t* attributesAndContent;  // after the style attribute, to the end of the cell
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TabTextHtmlTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(TabTextHtmlTags, GivesTagsAndAttributes) {
    const QString html = ToHtmlTable({{GetParam().cell}});
    // The fragment starts where the style attribute ends and runs to the end of the cell, so a
    // stray tag or attribute in between fails the test.
    const QString expected =
        S(u";white-space:pre-wrap\" ") + S(GetParam().attributesAndContent) + S(u"</td>");
    EXPECT_TRUE(html.contains(expected)) << html.toStdString();
}

// Bold, italic and underline nest in that order inside the font tag, and they are written even
// around an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTextHtmlTags,
    ::testing::Values(
        TagCase{"Default", Styled([](TCellInfo& c) { c.Text = S(u"x"); }),
                u"bgcolor=\"#ffffff\" align=\"left\"><font face=\"ＭＳ Ｐゴシック\" size=\"2\" "
                u"color=\"#000000\" style=\"font-size:9pt\">x</font>"},
        TagCase{"BoldRedCentredOnYellow", Styled([](TCellInfo& c) {
                    c.Text = S(u"a\r\nb");
                    c.FontColor = 0x0000FF;
                    // Red and green are both FF, so this is yellow, #ffff00.
                    c.BackColor = 0x00FFFF;
                    c.WFormat = 1;
                    c.Bold = true;
                }),
                u"bgcolor=\"#ffff00\" align=\"center\"><font face=\"ＭＳ Ｐゴシック\" size=\"2\" "
                u"color=\"#ff0000\" style=\"font-size:9pt\"><b>a<br>b</b></font>"},
        TagCase{"AllStylesRightLargeFace", Styled([](TCellInfo& c) {
                    c.Text = S(u"<&>");
                    // In the face attribute the name needs HTML escaping alone, unlike in the CSS,
                    // where it is also escaped as a CSS string.
                    c.FontName = S(u"Serif \"Q\" & <Co>");
                    // The nearest step is 24 points, size 6, while the font tag's own style keeps
                    // the exact 25pt.
                    c.FontSize = 25;
                    c.WFormat = 2;
                    c.Bold = c.Italic = c.Underline = true;
                }),
                u"bgcolor=\"#ffffff\" align=\"right\"><font face=\"Serif &quot;Q&quot; &amp; "
                u"&lt;Co&gt;\" size=\"6\" color=\"#000000\" style=\"font-size:25pt\">"
                u"<b><i><u>&lt;&amp;&gt;</u></i></b></font>"},
        TagCase{"OtherAlignmentHasNone", Styled([](TCellInfo& c) { c.WFormat = 7; }),
                u"bgcolor=\"#ffffff\"><font face=\"ＭＳ Ｐゴシック\" size=\"2\" "
                u"color=\"#000000\" style=\"font-size:9pt\"></font>"},
        TagCase{"SystemColoursResolved", Styled([](TCellInfo& c) {
                    c.FontColor = clBtnShadow;
                    c.BackColor = clBtnFace;
                    c.Underline = true;
                }),
                u"bgcolor=\"#d4d0c8\" align=\"left\"><font face=\"ＭＳ Ｐゴシック\" size=\"2\" "
                u"color=\"#808080\" style=\"font-size:9pt\"><u></u></font>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The font tag's size is the nearest of its seven steps (8, 10, 12, 14, 18, 24, 36 points).
TEST(TabTextHtml, FontTagSizeIsTheNearestStep) {
    // A size midway between two steps takes the larger: 9 lies between 8 and 10 and gives 2, 16
    // between 14 and 18 gives 5, and 30 between 24 and 36 gives 7. 15 is nearer to 14 and stays at
    // 4. Sizes beyond the ends, such as 5 and 72, take the first and the last step.
    const std::pair<int, int> steps[] = {{5, 1},  {8, 1},  {9, 2},  {10, 2}, {11, 3},
                                         {12, 3}, {13, 4}, {15, 4}, {16, 5}, {20, 5},
                                         {21, 6}, {25, 6}, {29, 6}, {30, 7}, {72, 7}};
    for (const auto& [points, size] : steps) {
        TCellInfo cell = DefaultCell();
        cell.FontSize = points;
        const QString html = ToHtmlTable({{cell}});
        // The word color after it ties the match to the font tag's own size attribute.
        EXPECT_TRUE(html.contains(QStringLiteral("size=\"%1\" color").arg(size)))
            << points << "pt: " << html.toStdString();
        // The closing quote right after the size singles out the font tag's style; in the td's
        // style a semicolon follows there.
        EXPECT_TRUE(html.contains(QStringLiteral("style=\"font-size:%1pt\">").arg(points)));
    }
}

}  // namespace
