// Inputs of up to 32 MiB made to cost the readers the most: each is refused with the
// program's message, or taken, before it can fill memory or time. The suite's timeout
// bounds them; the figures are measured apart.
#include <gtest/gtest.h>

#include <functional>

#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/HtmlTableReader.h"
#include "files/TabText.h"
#include "model/Limits.h"
#include "platform/Errors.h"

namespace {

constexpr qsizetype kInputSize = qsizetype{32} << 20;

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// `count` copies of `piece`, numbered where it holds %1.
QString Numbered(const QString& piece, int count, const QString& between = QString()) {
    QString out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += between;
        out += piece.contains(u"%1") ? piece.arg(i) : piece;
    }
    return out;
}

struct RefusedCase {
    const char* name;
    std::function<void()> read;
    QString message;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, WithTheProgramsMessage) {
    try {
        GetParam().read();
        ADD_FAILURE() << "taken";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
}

const QString kPaste = S(u"貼り付け出来ません: ");

// A style rule of 16,000 selectors (tag and two classes each, every class on one cell) and
// one cell per row whose single class calls them all up as candidates.
QString ManyCandidates(int rows) {
    return S(u"<style>") + Numbered(S(u".a.b%1"), 16000, S(u",")) + S(u"{color:red}</style>") +
           S(u"<table><tr><td class=\"") + Numbered(S(u"b%1"), 16000, S(u" ")) +
           S(u"\">all</td></tr>") + QString(S(u"<tr><td class=\"a\">x</td></tr>")).repeated(rows) +
           S(u"</table>");
}

INSTANTIATE_TEST_SUITE_P(
    HostileInput, Refused,
    ::testing::Values(
        RefusedCase{"CommaTextLineOfCommas",
                    [] {
                        TTable t = FreshTable();
                        ImportCsvBytes(QByteArray(kInputSize, ','), S(u"x"), t);
                    },
                    S(u"列数 33554434 は上限 65536 を超えています")},
        RefusedCase{"CommaTextLineBreaks",
                    [] {
                        TTable t = FreshTable();
                        ImportCsvBytes(QByteArray(kInputSize, '\n'), S(u"x"), t);
                    },
                    S(u"行数 33554433 は上限 1048576 を超えています")},
        RefusedCase{"StandardCsvLineOfCommas",
                    [] { ReadCsvBytes(QByteArray(kInputSize, ','), S(u"x"), {}, S(u"x.csv")); },
                    S(u"列数 65538 は上限 65536 を超えています")},
        RefusedCase{"TabTextOneRowOfTabs", [] { ParseTabText(QString(kInputSize, u'\t')); },
                    kPaste + S(u"列数の上限は 65536 です")},
        RefusedCase{"TabTextLineBreaks", [] { ParseTabText(QString(kInputSize, u'\n')); },
                    kPaste + S(u"行数の上限は 1048576 です")},
        RefusedCase{
            "TabTextCells",
            [] { ParseTabText((QString(2100, u'\t') + S(u"\r\n")).repeated(kInputSize / 2102)); },
            kPaste + S(u"セル数の上限は 4194304 です")},
        RefusedCase{"HtmlRowsWithoutCells",
                    [] {
                        ReadHtmlTable(S(u"<table><tr>") +
                                      QString(S(u"<td colspan=1000>x</td>")).repeated(60) +
                                      S(u"</tr>") + QString(S(u"<tr></tr>")).repeated(1000000) +
                                      S(u"</table>"));
                    },
                    kPaste + S(u"セル数の上限は 4194304 です")},
        RefusedCase{"HtmlSpansPastTheCells",
                    [] {
                        ReadHtmlTable(S(u"<table>") +
                                      QString(S(u"<tr><td>x</td><td colspan=999 rowspan=65534>"
                                                u"y</td></tr><tr><td colspan=1000>z</td></tr>"))
                                          .repeated(3000) +
                                      S(u"</table>"));
                    },
                    kPaste + S(u"セル数の上限は 4194304 です")},
        RefusedCase{"HtmlStyleCandidates", [] { ReadHtmlTable(ManyCandidates(2000)); },
                    kPaste + S(u"スタイルシートが複雑すぎます")},
        RefusedCase{"HtmlStyleRules",
                    [] {
                        ReadHtmlTable(S(u"<style>") + Numbered(S(u".c%1"), 70000, S(u",")) +
                                      S(u"{color:red}</style><table><tr><td class=\"") +
                                      Numbered(S(u"c%1"), 70000, S(u" ")) +
                                      S(u"\">x</td></tr></table>"));
                    },
                    kPaste + S(u"スタイルシートが複雑すぎます")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileInput, CommaTextRefusedLeavesTheTableAsItWas) {
    TTable t = FreshTable();
    t.CellInfo[1][1].Text = S(u"kept");
    const TTable before = t;
    EXPECT_THROW(ImportCsvBytes(QByteArray(kInputSize, ','), S(u"x"), t), TabulonError);
    EXPECT_EQ(t, before);
}

// A style rule of 16,000 selectors and 16,000 declarations is kept once and applied until
// the look stays as it is: the cells take it as the rules say.
TEST(HostileInput, StyleRuleOfManySelectorsAndDeclarationsIsTaken) {
    const QString declarations =
        Numbered(S(u"font-size:110%;color:#ff0000;font-weight:bold"), 5334, S(u";"));
    struct Case {
        const char* name;
        QString selectors;
        QString cellClasses;
    };
    const Case cases[] = {
        {"OneTagWrittenAgain", Numbered(S(u"td"), 16000, S(u",")), QString()},
        {"ClassesOfOneCell", Numbered(S(u".c%1"), 16000, S(u",")),
         Numbered(S(u"c%1"), 16000, S(u" "))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString html = S(u"<style>") + c.selectors + u'{' + declarations +
                             S(u"}</style><table><tr><td class=\"") + c.cellClasses +
                             S(u"\">a</td><td>b</td></tr></table>");
        const auto block = ReadHtmlTable(html);
        ASSERT_TRUE(block.has_value());
        ASSERT_EQ(block->size(), 1u);
        const TCellInfo& cell = (*block)[0][0];
        EXPECT_EQ(cell.Text, S(u"a"));
        EXPECT_TRUE(cell.Bold);
        EXPECT_EQ(cell.FontColor, TColor{0x0000FF});
        EXPECT_EQ(cell.FontSize, 25) << "110% again and again, up to the largest size";
    }
}

// Spans that lie over each other: every other row a cell spanning the rest of the table
// down, and a row spanning it across; 4,000 rows of 1,000 columns take each cell once.
TEST(HostileInput, OverlappingSpansAreTakenCellByCell) {
    const QString html =
        S(u"<table>") +
        QString(S(u"<tr><td>x</td><td colspan=999 rowspan=4000 bgcolor=red>y</td></tr>"
                  u"<tr><td colspan=1000 bgcolor=blue>z</td></tr>"))
            .repeated(2000) +
        S(u"</table>");
    const auto block = ReadHtmlTable(html);
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 4000u);
    ASSERT_EQ((*block)[0].size(), 1000u);
    const auto& b = *block;
    EXPECT_EQ(b[0][0].Text, S(u"x"));
    EXPECT_EQ(b[0][1].Text, S(u"y"));
    EXPECT_EQ(b[0][999].BackColor, TColor{0x0000FF});
    EXPECT_EQ(b[1][0].Text, S(u"z"));
    EXPECT_EQ(b[1][500].Text, QString());
    EXPECT_EQ(b[1][500].BackColor, TColor{0xFF0000}) << "the row over the span";
    EXPECT_EQ(b[3998][1].Text, S(u"y"));
    EXPECT_EQ(b[3999][999].BackColor, TColor{0xFF0000});
}

// A text of more tags and attributes than the parser's tree may hold is not read: the
// paste then takes the tab-separated text.
TEST(HostileInput, HtmlOfTooManyTagsIsNotRead) {
    const QString table = S(u"<table><tr><td>x</td></tr></table>");
    ASSERT_TRUE(ReadHtmlTable(table).has_value());
    EXPECT_FALSE(ReadHtmlTable(table + QString(S(u"<b>")).repeated(kMaxClipboardHtmlParts)));
    EXPECT_FALSE(ReadHtmlTable(S(u"<table><tr><td ") +
                               Numbered(S(u"a%1"), kMaxClipboardHtmlParts, S(u" ")) +
                               S(u">x</td></tr></table>")));
}

// The look of a cell under several spans is the last one's, its text the top left one's.
TEST(HostileInput, TheLastSpanPlacedOverACellGivesItsLook) {
    const auto block =
        ReadHtmlTable(S(u"<table><tr><td>a</td><td rowspan=3 bgcolor=red>b</td></tr>"
                        u"<tr><td colspan=2 bgcolor=blue>c</td></tr><tr><td>d</td></tr></table>"));
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 3u);
    const auto& b = *block;
    EXPECT_EQ(b[0][1].Text, S(u"b"));
    EXPECT_EQ(b[0][1].BackColor, TColor{0x0000FF});
    EXPECT_EQ(b[1][0].Text, S(u"c"));
    EXPECT_EQ(b[1][1].Text, QString());
    EXPECT_EQ(b[1][1].BackColor, TColor{0xFF0000}) << "the row over the span";
    EXPECT_EQ(b[2][0].Text, S(u"d"));
    EXPECT_EQ(b[2][1].Text, QString());
    EXPECT_EQ(b[2][1].BackColor, TColor{0x0000FF}) << "the span again below the row";
}

// The preview's record reader keeps the first records, fields and characters only.
TEST(HostileInput, RecordsForAPreviewAreBoundedInFieldsAndLength) {
    const TTextBytes commas{QByteArray(kInputSize, ','), true};
    const auto wide = CsvRecords(commas, ',', {.records = 20, .fields = 201, .length = 1000});
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].size(), 201u);
    QByteArray longField(kInputSize, 'a');
    longField[0] = '"';
    const TTextBytes quoted{longField, true};
    const auto one = CsvRecords(quoted, ',', {.records = 20, .fields = 201, .length = 1000});
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].size(), 1u);
    EXPECT_EQ(one[0][0], QString(1000, u'a'));
    const TTextBytes kanji{QByteArray("\xE6\xBC\xA2\xF0\x9F\x98\x80z"), true};  // 漢😀z
    EXPECT_EQ(CsvRecords(kanji, ',', {.length = 2})[0][0], S(u"漢"))
        << "a pair of code units is not cut";
    EXPECT_EQ(CsvRecords(kanji, ',', {.length = 3})[0][0], S(u"漢😀"));
}

}  // namespace
