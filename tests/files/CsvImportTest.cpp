/*
 * Tests the import of comma-separated text into a table, from single steps to whole files.
 * SplitCsvLines cuts the bytes into lines, SplitCommaText cuts a line into fields, and
 * ImportCsvBytes and ImportCsvFile are checked by the table they leave. Cells are addressed as
 * CellInfo[column][row], and index 0 is the fixed header, so data starts at 1 and each expected
 * count is one more than the data. A refused import must throw a TabulonError and leave the table
 * equal to a copy taken before.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "files/CsvImport.h"
#include "platform/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

struct SplitCase {
    // A C string ends at its first NUL, so no case can hold one; that rule is tested on
    // SplitCsvLines with an explicit length.
    const char* line;
    std::vector<QByteArray> fields;
};

class CommaText : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommaText, Splits) { EXPECT_EQ(SplitCommaText(GetParam().line), GetParam().fields); }

// A closing quote ends its field even with no separator after it: "ab"cd gives ab and cd. The last
// case holds two-byte Shift_JIS characters whose second bytes are the ASCII codes of [ and @,
// which must stay with their first bytes.
INSTANTIATE_TEST_SUITE_P(
    Rule, CommaText,
    ::testing::Values(SplitCase{"a,b,c", {"a", "b", "c"}},
                      SplitCase{"New York,Tokyo", {"New", "York", "Tokyo"}},  // a blank separates
                      SplitCase{"  a  ,  b  ", {"a", "b"}},  // blanks around vanish
                      SplitCase{"\"New York\",\"a,b\"", {"New York", "a,b"}},  // quoted keep them
                      SplitCase{"a,,b", {"a", "", "b"}}, SplitCase{"a, ,b", {"a", "", "b"}},
                      SplitCase{",a", {"", "a"}},
                      SplitCase{"a,", {"a", ""}},  // a last comma gives an empty last field
                      SplitCase{"a, ", {"a"}},     // unless blanks follow it
                      SplitCase{"\"\"", {""}}, SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
                      SplitCase{"\"open, to the end", {"open, to the end"}},
                      SplitCase{"\"a\"\"b", {"a\"b"}},
                      SplitCase{"ab\"c\"", {"ab\"c\""}},  // a quote inside a field is ordinary
                      SplitCase{"\"ab\"cd", {"ab", "cd"}},
                      SplitCase{"a\tb\tc", {"a", "b", "c"}},  // tab-separated: a tab is a blank
                      SplitCase{"", {}}, SplitCase{" \t ", {}},
                      SplitCase{"\x83\x5B,\x83\x40", {"\x83\x5B", "\x83\x40"}}));

TEST(CsvImport, LinesAreCutAtCrLfCrAndLf) {
    // CR LF counts as one break, while the two LFs after d enclose an empty line: a, b, c, d, an
    // empty one and e make six.
    const auto lines = SplitCsvLines("a\r\nb\rc\nd\n\ne");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], QByteArrayView("d"));
    EXPECT_EQ(lines[4], QByteArrayView(""));
    // A break at the very end closes its line and opens no further one.
    EXPECT_EQ(SplitCsvLines("a\n").size(), 1u);
    EXPECT_EQ(SplitCsvLines("a\n\n").size(), 2u);
    // The length is given because a plain literal would be measured only up to the NUL. Of the
    // seven bytes, the lines a and b remain; c and d lie behind the NUL.
    EXPECT_EQ(SplitCsvLines(QByteArrayView("a\nb\0c\nd", 7)).size(), 2u);  // NUL ends the text
}

TEST(CsvImport, FieldsBecomeTextsAndEveryFormatIsReset) {
    TTable t = FreshTable();
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) t.CellInfo[c][r].Bold = true;
    t.Grid.SetColWidth(1, 99);
    // The lines hold 2, 5 and 0 fields. The widest sets the columns, 5 + 1 = 6, and the empty
    // third line still takes a row, 3 + 1 = 4.
    ImportCsvBytes("a,b\r\n1,2,3,4,5\r\n\r\n", QStringLiteral("x"), t);
    EXPECT_EQ(t.Title, QStringLiteral("x"));
    EXPECT_EQ(t.Grid.ColCount(), 6);
    EXPECT_EQ(t.Grid.RowCount(), 4);
    EXPECT_EQ(t.Grid.ColWidth(1), 99) << "sizes stay by position";
    EXPECT_EQ(t.Grid.ColWidth(5), 64);
    EXPECT_EQ(t.CellInfo[1][1].Text, QStringLiteral("a"));
    EXPECT_EQ(t.CellInfo[5][2].Text, QStringLiteral("5"));
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(t.CellInfo[c][3].Text.isEmpty());
        EXPECT_FALSE(t.CellInfo[c][1].Bold);
        // The header row is reset as well, although no text from the file goes there.
        EXPECT_EQ(t.CellInfo[c][0], DefaultCell());
    }
}

TEST(CsvImport, QuotedLineBreakStartsANewRow) {
    TTable t = FreshTable();
    // Lines are cut before quotes are looked at. The first line is an open quote that runs to its
    // end and gives a; the second begins with b, so its quote is an ordinary character and stays
    // in the field.
    ImportCsvBytes("\"a\r\nb\",c", QString(), t);
    EXPECT_EQ(t.Grid.RowCount(), 3);
    EXPECT_EQ(t.CellInfo[1][1].Text, QStringLiteral("a"));
    EXPECT_EQ(t.CellInfo[1][2].Text, QStringLiteral("b\""));
    EXPECT_EQ(t.CellInfo[2][2].Text, QStringLiteral("c"));
}

TEST(CsvImport, ShiftJisTextIsTakenByteForByte) {
    TTable t = FreshTable();
    ImportCsvBytes("\x95\x5C,\x83\x5C,\x81", QString(),
                   t);  // 表, ソ (trail bytes "\"), a lone lead
    EXPECT_EQ(t.CellInfo[1][1].Text, QStringLiteral("表"));
    EXPECT_EQ(t.CellInfo[2][1].Text, QStringLiteral("ソ"));
    // Comparing the encoded form shows that the lone lead byte survives the way to text and back,
    // without fixing which character stands for it in between.
    EXPECT_EQ(Cp932::Encode(t.CellInfo[3][1].Text), QByteArray("\x81"));
}

// The same table from the same text in every encoding the import recognises.
TEST(CsvImport, UnicodeFilesAreRecognised) {
    // Two lines of three fields each, mixing kanji, half-width kana, a quoted blank, a doubled
    // quote and a tab as separator, so a wrong encoding or a wrong cut shows in some cell.
    const QString text = QStringLiteral("名前, \"New York\",ﾊｲ\r\n\"a\"\"b\"\t表\r\n");
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    for (QChar c : text) {
        // The bytes are split by hand so that both byte orders come out the same on a machine of
        // either order.
        const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode());
        utf16le.append(lo).append(hi);
        utf16be.append(hi).append(lo);
    }
    // The first two carry no byte order mark and can be told apart only by their content; the
    // other three begin with one.
    const QByteArray files[] = {Cp932::Encode(text), text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8(),
                                utf16le, utf16be};
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.left(6).toHex().constData());
        TTable t = FreshTable();
        ImportCsvBytes(bytes, QString(), t);
        ASSERT_EQ(t.Grid.ColCount(), 4);
        ASSERT_EQ(t.Grid.RowCount(), 3);
        EXPECT_EQ(t.CellInfo[1][1].Text, QStringLiteral("名前"));
        EXPECT_EQ(t.CellInfo[2][1].Text, QStringLiteral("New York"));
        EXPECT_EQ(t.CellInfo[3][1].Text, QStringLiteral("ﾊｲ"));
        EXPECT_EQ(t.CellInfo[1][2].Text, QStringLiteral("a\"b"));
        EXPECT_EQ(t.CellInfo[2][2].Text, QStringLiteral("表"));
    }
}

// One empty data column is kept, and one data row per line (one when there is none).
TEST(CsvImport, EmptyTextsKeepTheHeaderRowAndColumn) {
    struct Case {
        const char* text;
        int rows;
    };
    // Row counts include the header: an empty text and a single break both give one data row, and
    // two lines of blanks give two.
    for (const Case& c : {Case{"", 2}, Case{"\r\n", 2}, Case{" \n\t\n", 3}}) {
        // A larger table with texts first, so that an import that did nothing shows.
        TTable t = FreshTable();
        t.Grid.SetColCount(7);
        t.Grid.SetRowCount(9);
        t.InitCellInfo();
        t.CellInfo[1][1].Text = QStringLiteral("old");
        ImportCsvBytes(c.text, QStringLiteral("new"), t);
        EXPECT_EQ(t.Grid.ColCount(), 2) << c.text;
        EXPECT_EQ(t.Grid.RowCount(), c.rows) << c.text;
        // The grid and the cell store each report their own size, and the two must agree after the
        // table shrinks.
        EXPECT_EQ(t.CellInfo.ColCount(), 2);
        EXPECT_EQ(t.CellInfo.RowCount(), c.rows);
        EXPECT_EQ(t.CellInfo[1][1], DefaultCell());
        EXPECT_EQ(t.Title, QStringLiteral("new"));
        EXPECT_EQ(t.Grid.FixedCols(), 1);
        EXPECT_EQ(t.Grid.FixedRows(), 1);
    }
}

TEST(CsvImport, TitleIsTheNameWithoutTheLastExtension) {
    // The dot in the folder's name must not count, and of the two in the file name only the last
    // one cuts.
    EXPECT_EQ(CsvTitle(QStringLiteral("/tmp/dir.x/data.2024.csv")), QStringLiteral("data.2024"));
    EXPECT_EQ(CsvTitle(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(CsvTitle(QStringLiteral("表.CSV")), QStringLiteral("表"));
}

TEST(CsvImport, FileGivesItsNameAsTitleAndMissingFileChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.2024.csv"));
    ASSERT_TRUE(WriteBytes(path, "a,b\r\nc,d,e,f,g\r\n\r\n"));
    TTable t = FreshTable();
    ImportCsvFile(path, t);
    EXPECT_EQ(t.Title, QStringLiteral("data.2024"));
    EXPECT_EQ(t.Grid.ColCount(), 6);
    EXPECT_EQ(t.Grid.RowCount(), 4);

    // The table is already filled here, so the comparison at the end would show a failed import
    // that had cleared or renamed it.
    const TTable before = t;
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    try {
        ImportCsvFile(missing, t);
        FAIL();
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("ファイル %1 は開けません: ファイルがありません").arg(missing));
    }
    EXPECT_EQ(t, before);
}

}  // namespace

namespace {

TEST(CsvImport, TooManyColumnsOrRowsEndWithAMessageAndChangeNothing) {
    struct Case {
        QByteArray text;
        QString message;
    };
    // 70,000 commas separate 70,001 fields, and the header column makes 70,002. 1,100,000 line
    // breaks end as many lines, and the header row makes 1,100,001.
    const Case cases[] = {
        {QByteArray(70000, ','), QStringLiteral("列数 70002 は上限 65536 を超えています")},
        {QByteArray(1100000, '\n'), QStringLiteral("行数 1100001 は上限 1048576 を超えています")},
    };
    for (const Case& c : cases) {
        TTable t = FreshTable();
        t.CellInfo[1][1].Text = QStringLiteral("kept");
        const TTable before = t;
        try {
            ImportCsvBytes(c.text, QStringLiteral("x"), t);
            ADD_FAILURE() << "imported";
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(t, before);
    }
}

}  // namespace

namespace {

// A spreadsheet's files through the comma-text rule: the encoding is recognised, the
// fields are cut as the rule cuts them (a blank separates, a quoted line break ends a row).
TEST(CsvImport, SpreadsheetFilesAreDecodedInTheirEncoding) {
    // The tab-separated file needs no separator setting, since the rule takes a tab as a blank.
    for (const char* file : {"libreoffice-csv/utf8-comma.csv", "libreoffice-csv/utf16-tab.csv"}) {
        SCOPED_TRACE(file);
        TTable t = FreshTable();
        ImportCsvFile(TestDataPath(file), t);
        EXPECT_EQ(t.CellInfo[1][1].Text, QStringLiteral("名前"));
        EXPECT_EQ(t.CellInfo[2][1].Text, QStringLiteral("New"));
        EXPECT_EQ(t.CellInfo[1][2].Text, QStringLiteral("一行目"));
        // The quoted field was cut at its line break, so its second half starts without a quote
        // and keeps the closing one as text.
        EXPECT_EQ(t.CellInfo[1][3].Text, QStringLiteral("二行目\""));
        EXPECT_EQ(t.Grid.RowCount(), 5);
    }
}

}  // namespace
