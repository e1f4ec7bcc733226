/*
 * Feeds clipboard HTML to ReadHtmlTable and checks the block of cells it gives: texts, fonts,
 * sizes, colours and alignment. Cases() pairs markup with the expected block, and one
 * parameterized test runs the pairs, comparing all texts but the look of just the cells a case
 * lists. The tests after it cover input without a table, input past the limits, deep nesting, and
 * a round trip through ToHtmlTable. A refusal takes two forms: no block for text that is too long,
 * a TabulonError for too many columns or cells.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "files/HtmlTableReader.h"
#include "files/TabText.h"
#include "model/Limits.h"
#include "platform/Errors.h"

#include "tests/support/ShowTexts.h"

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

using TTexts = std::vector<std::vector<QString>>;

// Keeps every cell, empty ones at the end of a row included, so the comparison also checks that
// short rows were filled up.
TTexts TextsOf(const TCellRows& rows) {
    TTexts texts;
    for (const auto& row : rows) {
        auto& line = texts.emplace_back();
        for (const TCellInfo& cell : row) line.push_back(cell.Text);
    }
    return texts;
}

// Gives an empty string when the file cannot be opened. The case list is built outside any running
// test, where an assertion has no test to fail, so the test itself checks for empty markup.
QString ReadData(const char* name) {
    QFile file(QStringLiteral(TABULON_TEST_DATA "/clipboard/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// The default cell with some fields changed.
TCellInfo Look(const std::function<void(TCellInfo&)>& change) {
    // Expected looks are written as differences from the default cell, so a field that a case does
    // not mention must keep its default value.
    TCellInfo cell = DefaultCell();
    change(cell);
    return cell;
}

// The look of a cell: every field but the text.
TCellInfo LookOnly(TCellInfo cell) {
    cell.Text.clear();
    return cell;
}

// Rows and columns in looks count from 0, since the block has no header row or column.
struct ReadCase {
    const char* name;
    QString html;
    TTexts texts;
    // (row, column, look) for the cells whose look the case checks; others are not checked.
    std::vector<std::tuple<int, int, TCellInfo>> looks;
};

// Keeps whole HTML documents out of the failure output by printing the case name alone.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class HtmlTableRead : public ::testing::TestWithParam<ReadCase> {};

// An empty source means that a data file was not found, and fails first with that as the plain
// reason. A missing block also stops the test, because the lines after it look inside the block.
TEST_P(HtmlTableRead, GivesTextsAndLooks) {
    const ReadCase& c = GetParam();
    ASSERT_FALSE(c.html.isEmpty());
    const std::optional<TCellRows> block = ReadHtmlTable(c.html);
    ASSERT_TRUE(block.has_value());
    // The expected texts include the cells the reader has to add. In "SpansFlattened" the text
    // stands in the top left cell of its span and the covered cells are empty; a rowspan of 5 on
    // the last row adds no rows. A table within a cell gives its text to that cell, on a line of
    // its own.
    EXPECT_EQ(TextsOf(*block), c.texts) << "got " << ShowTexts(TextsOf(*block));
    for (const auto& [row, col, look] : c.looks) {
        SCOPED_TRACE(testing::Message() << "cell row " << row << " column " << col);
        // These stop the test before a cell outside the block is touched, should the block be
        // smaller than expected.
        ASSERT_LT(static_cast<size_t>(row), block->size());
        ASSERT_LT(static_cast<size_t>(col), (*block)[row].size());
        // The size expected is the one after it is brought into range: 40pt becomes 25, and 4px,
        // which is 3pt, becomes 5. A style beats a tag, so a b element with font-weight 400 is not
        // bold, and values that cannot be used, such as "bogus" or a fully transparent colour,
        // leave the default.
        EXPECT_EQ(LookOnly((*block)[row][col]), LookOnly(look));
    }
}

// Stands for cells to which the markup gives no look of their own.
const TCellInfo kDefault = DefaultCell();

// LibreOffice Calc states its default font in a style block for td (its "x-small" is its
// own 10 pt) and the rest in font tags and attributes.
TCellInfo Calc(const std::function<void(TCellInfo&)>& change) {
    // The change is applied last, so a case can replace the font or size set here.
    return Look([&](TCellInfo& c) {
        c.FontName = QStringLiteral("DejaVu Sans");
        c.FontSize = 10;
        change(c);
    });
}

// Colours in a cell have red in the lowest byte, the reverse of HTML: #ff9900 is 0x0099FF and
// #123456 is 0x563412. In WFormat, 1 stands for centred and 2 for right-aligned. A line break
// within a cell is CR LF, whether it comes from br, from a new block or from a newline in pre.
// Spaces and newlines elsewhere collapse to one space, and blanks at the ends of a cell are
// dropped.
std::vector<ReadCase> Cases() {
    return {
        {"LibreOfficeCalc",
         ReadData("libreoffice-calc.html"),
         {{S(u"Bold"), S(u"Red"), S(u"Yellow")},
          {S(u"two\r\nlines"), S(u"Serif 14"), S(u"中央")},
          {S(u"merged"), S(u""), S(u"\"Hi\" he said")},
          {S(u"42"), S(u"a & <b>"), S(u"")}},
         {{0, 0, Calc([](TCellInfo& c) { c.Bold = true; })},
          {0, 1, Calc([](TCellInfo& c) { c.FontColor = 0x0000FF; })},
          {0, 2, Calc([](TCellInfo& c) { c.BackColor = 0x00FFFF; })},
          {1, 0, Calc([](TCellInfo&) {})},
          {1, 1, Calc([](TCellInfo& c) {
               // This cell names its own font and size, which take the place of both values from
               // the style block.
               c.Italic = c.Underline = true;
               c.FontName = QStringLiteral("Liberation Serif");
               c.FontSize = 14;
           })},
          {1, 2, Calc([](TCellInfo& c) { c.WFormat = 1; })},
          {2, 1, Calc([](TCellInfo&) {})},
          {3, 0, Calc([](TCellInfo& c) { c.WFormat = 2; })}}},
        {"Chromium",
         S(u"<meta charset='utf-8'><html><head></head><body><!--StartFragment-->"
           u"<table style=\"color: rgb(0, 0, 0); font-family: Arial;\"><tbody>"
           u"<tr><td style=\"font-weight: 700;\">Name</td><td>Note</td></tr>"
           u"<tr><td>A</td><td>one<br>two</td></tr>"
           u"</tbody></table><!--EndFragment--></body></html>"),
         {{S(u"Name"), S(u"Note")}, {S(u"A"), S(u"one\r\ntwo")}},
         {{0, 0, Look([](TCellInfo& c) {
               // The font is stated on the table, and the cell has to inherit it; the weight of
               // 700 is the cell's own and counts as bold.
               c.FontName = QStringLiteral("Arial");
               c.Bold = true;
           })},
          {1, 1, Look([](TCellInfo& c) { c.FontName = QStringLiteral("Arial"); })}}},
        {"Firefox",
         S(u"<html><body>\n<!--StartFragment--><table border=\"1\">\n  <thead>\n"
           u"    <tr>\n      <th>Head</th>\n      <th>Second\n   head</th>\n    </tr>\n"
           u"  </thead>\n  <tbody>\n    <tr>\n      <td>  spaced   out  </td>\n"
           u"      <td><p>para one</p><p>para two</p></td>\n    </tr>\n  </tbody>\n"
           u"</table>\n<!--EndFragment-->\n</body>\n</html>"),
         {{S(u"Head"), S(u"Second head")}, {S(u"spaced out"), S(u"para one\r\npara two")}},
         {{0, 0, Look([](TCellInfo& c) {
               // No style says so here: a th cell is bold and centred by itself.
               c.Bold = true;
               c.WFormat = 1;
           })},
          {1, 0, kDefault}}},
        {"ExcelClasses",
         S(u"<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">\n<head>\n"
           u"<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">\n"
           u"<style>\n<!--table\n\t{mso-displayed-decimal-separator:\"\\.\";}\n"
           u"@page\n\t{margin:.75in .7in .75in .7in;}\n"
           u"td\n\t{padding-top:1px;color:black;font-size:11.0pt;font-weight:400;"
           u"font-style:normal;text-decoration:none;font-family:\"Yu Gothic\", sans-serif;"
           u"text-align:general;mso-number-format:General;}\n"
           u".xl65\n\t{mso-style-parent:style0;font-weight:700;}\n"
           u".xl66\n\t{mso-style-parent:style0;color:red;background:yellow;"
           u"mso-pattern:black none;text-align:center;}\n"
           u".xl67\n\t{mso-style-parent:style0;font-size:14.0pt;font-style:italic;"
           u"text-decoration:underline;text-underline-style:single;"
           u"font-family:\"MS PGothic\", monospace;white-space:normal;}\n-->\n</style>\n"
           u"</head>\n<body link=\"#0563C1\" vlink=\"#954F72\">\n"
           u"<table border=0 cellpadding=0 cellspacing=0 width=128 style='border-collapse:"
           u"collapse;width:96pt'>\n<!--StartFragment-->\n"
           u" <col width=64 span=2 style='width:48pt'>\n"
           u" <tr height=19 style='height:14.25pt'>\n"
           u"  <td height=19 class=xl65 width=64>Bold</td>\n"
           u"  <td class=xl66 width=64>Red on yellow</td>\n </tr>\n"
           u" <tr height=38 style='height:28.5pt'>\n"
           u"  <td height=38 class=xl67 style='height:28.5pt'>line<br>\n    break</td>\n"
           u"  <td align=right>3.5</td>\n </tr>\n<!--EndFragment-->\n</table>\n"
           u"</body>\n</html>"),
         {{S(u"Bold"), S(u"Red on yellow")}, {S(u"line\r\nbreak"), S(u"3.5")}},
         {{0, 0, Look([](TCellInfo& c) {
               // Font and size come from the rule for td, which applies to every cell here, and
               // the class adds the weight of 700. Of the font list just the first name is taken,
               // without its quotes.
               c.FontName = QStringLiteral("Yu Gothic");
               c.FontSize = 11;
               c.Bold = true;
           })},
          {0, 1, Look([](TCellInfo& c) {
               c.FontName = QStringLiteral("Yu Gothic");
               c.FontSize = 11;
               // The names red and yellow are looked up and stored with their bytes reversed like
               // the numeric colours.
               c.FontColor = 0x0000FF;
               c.BackColor = 0x00FFFF;
               c.WFormat = 1;
           })},
          {1, 0, Look([](TCellInfo& c) {
               // The class rule wins over the td rule for font and size.
               c.FontName = QStringLiteral("MS PGothic");
               c.FontSize = 14;
               c.Italic = true;
               c.Underline = true;
           })},
          {1, 1, Look([](TCellInfo& c) {
               // The align attribute takes effect although the td rule sets text-align to
               // "general", a value that stands for no particular side.
               c.FontName = QStringLiteral("Yu Gothic");
               c.FontSize = 11;
               c.WFormat = 2;
           })}}},
        {"GoogleSheetsInlineStyles",
         S(u"<meta charset=\"utf-8\"><google-sheets-html-origin><style type=\"text/css\">"
           u"<!--td {border: 1px solid #cccccc;}br {mso-data-placement:same-cell;}--></style>"
           u"<table xmlns=\"http://www.w3.org/1999/xhtml\" cellspacing=\"0\" cellpadding=\"0\" "
           u"dir=\"ltr\" border=\"1\" style=\"table-layout:fixed;font-size:10pt;"
           u"font-family:Arial;width:0px;border-collapse:collapse;border:none\" "
           u"data-sheets-root=\"1\"><colgroup><col width=\"100\"/><col width=\"100\"/>"
           u"</colgroup><tbody><tr style=\"height:21px;\">"
           u"<td style=\"overflow:hidden;padding:2px 3px 2px 3px;vertical-align:bottom;"
           u"background-color:#ff9900;font-family:Georgia;font-size:16px;font-weight:bold;"
           u"font-style:italic;color:#0000ff;text-decoration:underline;\">Styled</td>"
           u"<td style=\"overflow:hidden;padding:2px 3px 2px 3px;vertical-align:bottom;"
           u"text-align:right;\" data-sheets-value=\"{&quot;1&quot;:3,&quot;3&quot;:7}\">7</td>"
           u"</tr><tr style=\"height:21px;\"><td style=\"overflow:hidden;padding:2px 3px 2px "
           u"3px;vertical-align:bottom;wrap-strategy:4;white-space:normal;word-wrap:break-word;"
           u"\">first<br/>second</td><td></td></tr></tbody></table>"
           u"</google-sheets-html-origin>"),
         {{S(u"Styled"), S(u"7")}, {S(u"first\r\nsecond"), S(u"")}},
         {{0, 0, Look([](TCellInfo& c) {
               // The cell's own style overrides the Arial 10pt of the table. Pixels are turned
               // into points at 96 to the inch: 16px is 16 * 72 / 96 = 12.
               c.FontName = QStringLiteral("Georgia");
               c.FontSize = 12;
               c.BackColor = 0x0099FF;
               c.FontColor = 0xFF0000;
               c.Bold = c.Italic = c.Underline = true;
           })},
          {0, 1, Look([](TCellInfo& c) {
               // Names no font itself, so family and size come down from the table while the
               // alignment is its own.
               c.FontName = QStringLiteral("Arial");
               c.FontSize = 10;
               c.WFormat = 2;
           })},
          {1, 1, Look([](TCellInfo& c) {
               // An empty cell takes on the inherited look just like a filled one.
               c.FontName = QStringLiteral("Arial");
               c.FontSize = 10;
           })}}},
        {"SpansFlattened",
         S(u"<table><tr><td rowspan=2 colspan=2 bgcolor=#00ff00>big</td><td>c</td></tr>"
           u"<tr><td>f</td></tr><tr><td>g</td><td rowspan=5>h</td><td>i</td></tr></table>"),
         {{S(u"big"), S(u""), S(u"c")}, {S(u""), S(u""), S(u"f")}, {S(u"g"), S(u"h"), S(u"i")}},
         {{1, 1, Look([](TCellInfo& c) { c.BackColor = 0x00FF00; })},
          {0, 1, Look([](TCellInfo& c) { c.BackColor = 0x00FF00; })},
          {1, 2, kDefault}}},
        {"RaggedRowsFilled",
         S(u"<table><tr><td>a</td></tr><tr><td>b</td><td>c</td><td>d</td></tr></table>"),
         {{S(u"a"), S(u""), S(u"")}, {S(u"b"), S(u"c"), S(u"d")}},
         {{0, 2, kDefault}}},
        {"Entities",
         S(u"<table><tr><td>&lt;&amp;&gt; &quot;q&quot; &#x6F22;&#23383; caf&eacute;</td>"
           u"<td>&nbsp;</td><td>a&nbsp;&nbsp;b</td></tr></table>"),
         {{S(u"<&> \"q\" 漢字 café"), S(u""), S(u"a  b")}},
         {}},
        {"LineBreaksAndBlocks",
         S(u"<table><tr><td>a<br>b<br></td><td><div>x</div><div>y<br></div><div></div></td>"
           u"<td>one<br><br>three</td><td><ul><li>i</li><li>ii</li></ul></td>"
           u"<td><pre>  kept\n  as is</pre></td></tr></table>"),
         {{S(u"a\r\nb"), S(u"x\r\ny"), S(u"one\r\n\r\nthree"), S(u"i\r\nii"),
           S(u"  kept\r\n  as is")}},
         {}},
        {"OldTagsAndAttributes",
         S(u"<table><tr bgcolor=\"#123456\"><td><font face=\"Courier New, monospace\" "
           u"size=\"+2\" color=\"ff00ff\"><strong><em><u>all</u></em></strong></font></td>"
           u"<td align=\"center\"><font size=1>small</font></td>"
           u"<td><p align=right>r</p></td></tr></table>"),
         {{S(u"all"), S(u"small"), S(u"r")}},
         {{0, 0, Look([](TCellInfo& c) {
               // A size of +2 counts from the basic size 3, giving size 5, which is 18pt. The
               // colour is accepted without its # sign, and the background is the one given to the
               // row, which reaches all three cells.
               c.FontName = QStringLiteral("Courier New");
               c.FontSize = 18;
               c.FontColor = 0xFF00FF;
               c.BackColor = 0x563412;
               c.Bold = c.Italic = c.Underline = true;
           })},
          {0, 1, Look([](TCellInfo& c) {
               // Size 1 is the smallest of the old font sizes and comes out as 8pt.
               c.FontSize = 8;
               c.BackColor = 0x563412;
               c.WFormat = 1;
           })},
          {0, 2, Look([](TCellInfo& c) {
               // The alignment is on the paragraph inside the cell, not on the td, and still
               // becomes the alignment of the cell.
               c.BackColor = 0x563412;
               c.WFormat = 2;
           })}}},
        {"CssOverridesTagsAndSizesAreKeptInRange",
         S(u"<style>td.n { font-weight: normal } .big { font-size: 40pt }</style>"
           u"<table><tr><td class=\"n\"><b style=\"font-weight:400\">not bold</b></td>"
           u"<td class=\"big\">huge</td><td style=\"font-size:4px\">tiny</td>"
           u"<td style=\"color:rgba(0,0,0,0);background:transparent url(x.png);"
           u"font-size:bogus;text-align:justify\">ignored</td>"
           u"<td style=\"font: bold 12pt Arial; COLOR : RGB( 255 , 0 , 0 ) !important\">rgb</td>"
           u"</tr></table>"),
         {{S(u"not bold"), S(u"huge"), S(u"tiny"), S(u"ignored"), S(u"rgb")}},
         {{0, 0, kDefault},
          {0, 1, Look([](TCellInfo& c) { c.FontSize = 25; })},
          {0, 2, Look([](TCellInfo& c) { c.FontSize = 5; })},
          {0, 3, kDefault},
          {0, 4, Look([](TCellInfo& c) { c.FontColor = 0x0000FF; })}}},
        {"MalformedStillRead",
         S(u"<table><tr><td>open<td>no end<tr><td><b>unclosed bold<td>x &amp y &bogus; <i"),
         {{S(u"open"), S(u"no end")}, {S(u"unclosed bold"), S(u"x &amp y &bogus;")}},
         {{1, 0, Look([](TCellInfo& c) { c.Bold = true; })}}},
        {"DeclaredCharsetIsNotAppliedAgain",
         S(u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
           u"charset=Shift_JIS\"></head><body><table><tr><td>表と漢字</td></tr></table>"
           u"</body></html>"),
         {{S(u"表と漢字")}},
         {}},
        {"FirstTableWithCells",
         S(u"<p>before</p><table></table><table><tr></tr></table>"
           u"<table><tr><td>here<table><tr><td>inner</td></tr></table></td></tr></table>"
           u"<table><tr><td>later</td></tr></table>"),
         {{S(u"here\r\ninner")}},
         {}},
    };
}

// The name of each case becomes part of the test name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Sources, HtmlTableRead, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlTableReader, NoTableGivesNothing) {
    // A table without rows, or with a row that has no cells, counts as no table. Stray brackets
    // and ampersands must not upset the parser, and a null string is accepted as well.
    for (const QString& html :
         {QString(), S(u"just text"), S(u"<b>bold</b> words"), S(u"<table></table>"),
          S(u"<table><tr></tr></table>"), S(u"<<<>>>&&&"), S(u"<td>loose cell</td>")}) {
        SCOPED_TRACE(html.toStdString());
        std::optional<TCellRows> block;
        ASSERT_NO_THROW(block = ReadHtmlTable(html));
        if (block) {
            // A parser that recovers may give a loose cell a table of its own; then its
            // text is what was there.
            EXPECT_EQ(TextsOf(*block), (TTexts{{S(u"loose cell")}}));
        }
    }
}

TEST(HtmlTableReader, TextLongerThanTheLimitIsNotRead) {
    QString html = S(u"<table><tr><td>x</td></tr></table>");
    ASSERT_TRUE(ReadHtmlTable(html).has_value());
    // Brings the length to exactly one character over the limit. The spaces come after the closing
    // tag and change nothing in the table, which was read without them just above, so the length
    // alone decides.
    html += QString(kMaxClipboardHtml - html.size() + 1, u' ');
    EXPECT_FALSE(ReadHtmlTable(html).has_value());
}

TEST(HtmlTableReader, BlocksPastTheTableLimitsAreRefused) {
    struct Case {
        const char* name;
        QString html;
        const char16_t* message;
    };
    QString wide = S(u"<table><tr>");
    // 66 cells of 1000 columns make 66000, just over 65536, where 65 would stay under. The span is
    // kept at 1000 because HTML allows no larger colspan. In one row the 66000 cells are far from
    // the cell limit, so the column limit is the one that speaks.
    for (int i = 0; i < 66; ++i) wide += S(u"<td colspan=1000>x</td>");
    wide += S(u"</tr></table>");
    QString manyCells = S(u"<table>");
    // 4200 rows of 1000 columns make 4200000 cells, over the limit of 4194304, while the 1000
    // columns are well within theirs. At 4194 rows the block would still fit.
    for (int i = 0; i < 4200; ++i) manyCells += S(u"<tr><td colspan=1000>x</td></tr>");
    const Case cases[] = {
        {"Columns", wide, u"貼り付け出来ません: 列数の上限は 65536 です"},
        {"Cells", manyCells, u"貼り付け出来ません: セル数の上限は 4194304 です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadHtmlTable(c.html);
            // A block that is returned instead of refused would otherwise pass without notice.
            ADD_FAILURE() << "not refused";
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), S(c.message));
        }
    }
}

// Nesting costs no stack: markup nested as deep as the parser takes it is read, and deeper
// markup, which the parser stops at, neither crashes nor throws.
TEST(HtmlTableReader, DeepNesting) {
    for (const int depth : {100, 20000}) {
        SCOPED_TRACE(depth);
        QString html = S(u"<table><tr><td>");
        // Each turn opens two elements that are never closed, so the depths are 200 and 40000
        // elements within the cell.
        for (int i = 0; i < depth; ++i) html += S(u"<span><b>");
        html += S(u"deep</td><td>next</td></tr></table>");
        std::optional<TCellRows> block;
        ASSERT_NO_THROW(block = ReadHtmlTable(html));
        // For the greater depth the test asks for no more than a return without an exception;
        // whether a block comes back, and what it holds, is left open.
        if (depth > 100) continue;
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(TextsOf(*block), (TTexts{{S(u"deep"), S(u"next")}}));
        // The b elements enclose the text directly, so the bold look must reach the cell through
        // the whole nest.
        EXPECT_TRUE((*block)[0][0].Bold);
    }
}

// What this program copies comes back exactly: texts with every space and line break, and
// every field of the look.
TEST(HtmlTableReader, ReadsBackWhatTheProgramCopies) {
    std::vector<std::vector<TCellInfo>> cells(3, std::vector<TCellInfo>(3, DefaultCell()));
    // Chosen for what HTML would normally lose or misread: spaces at the ends and in pairs, a tab,
    // a break at the end of a text, a cell with nothing but a break or a space, and markup
    // characters that must stay text.
    const char16_t* texts[3][3] = {{u"  lead and trail  ", u"a\r\nb\r\n", u"tab\there"},
                                   {u"<b>&amp;\"q\"'", u"", u"\r\n"},
                                   {u"漢字  二つ", u"x\r\n\r\ny", u" "}};
    // Numbers the cells from 0 to 8 across the rows, and each field of the look is derived from
    // that number so that neighbouring cells differ.
    int n = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c, ++n) {
            TCellInfo& cell = cells[r][c];
            cell.Text = S(texts[r][c]);
            // Sizes run from 5 to 21, inside the range of 5 to 25 that the reader keeps; a larger
            // one would be cut and fail the comparison.
            cell.FontSize = 5 + n * 2;
            // The second name contains both kinds of quotes and an ampersand, so it has to be
            // escaped for the style and for the attribute around it.
            cell.FontName = n % 2 ? S(u"ＭＳ ゴシック") : S(u"Face 'quoted' & \"more\"");
            cell.FontColor = 0x102030 * n;
            // Goes from white down to 0xF7F7F7, so backgrounds that are nearly alike must still
            // come back exactly.
            cell.BackColor = 0xFFFFFF - 0x010101 * n;
            cell.WFormat = n % 3;
            // The three flags take the lowest three bits of n, so cells 0 to 7 go through all
            // eight combinations.
            cell.Bold = n & 1;
            cell.Italic = n & 2;
            cell.Underline = n & 4;
        }
    const std::optional<TCellRows> back = ReadHtmlTable(ToHtmlTable(cells));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 3u);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            // Compares whole cells, text and look together; the text is printed as well to show
            // which part went wrong.
            EXPECT_EQ((*back)[r][c], cells[r][c]) << (*back)[r][c].Text.toStdString();
        }
}

}  // namespace
