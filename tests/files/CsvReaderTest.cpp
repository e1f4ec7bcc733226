/*
 * Checks that the CSV reader turns bytes, files and long texts into the expected table. The tests
 * hand bytes to ReadCsvBytes or a file to ReadCsvFile, then flatten the TTable with DataRows and
 * compare it with literal records. CsvRecords, which gives bare records without a table, is
 * checked for stopping early and then serves as the yardstick for the long text. Row 0 and column
 * 0 of the grid are headers, so grid counts are one above the data counts. Since DataRows drops
 * trailing empty cells, the width has to be compared separately through the column count.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "files/CsvReader.h"
#include "platform/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

using Records = std::vector<std::vector<QString>>;

// The data cells of the table, row by row, each row without its trailing empty cells.
Records DataRows(const TTable& t) {
    // Both loops start at 1 to pass over the header row and column, and CellInfo is indexed by
    // column first, then row. A short record and one padded with empty fields come out alike:
    // ",a," in a table of three columns gives {"", "a"}, and a blank line gives an empty row,
    // which is still pushed so that row numbers keep matching.
    Records rows;
    for (int r = 1; r < t.Grid.RowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 1; c < t.Grid.ColCount(); ++c) row.push_back(t.CellInfo[c][r].Text);
        while (!row.empty() && row.back().isEmpty()) row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

// Decodes the literal as UTF-8, so Japanese text in the expected values does not depend on the
// system's locale.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The counts leave out the header row and column; the loop that runs the cases adds one to each
// before comparing with the grid.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    TCsvSeparator separator;
    int cols, rows;  // data columns and rows
    Records cells;
};

// The expected cells alone would not pin the shape of the table. In "empty fields and an empty
// line" the cells show at most two per row, yet ",a," has three fields, so cols is 3 and the two
// other records must be padded to that width.
TEST(CsvReader, RecordsAndFieldsAsSpreadsheetsWriteThem) {
    const auto comma = TCsvSeparator::Comma;
    const auto automatic = TCsvSeparator::Auto;
    // The automatic cases are built so that the wrong separator gives a different table. In
    // "x;1,5;2,5" and "y;3,0;4" there are two semicolons on both lines but two commas and then
    // one, and the expected three columns keep "1,5" whole. An empty input still gives one data
    // row and one data column, both blank.
    const ReadCase cases[] = {
        {"plain", "a,b\r\nc,d\r\n", comma, 2, 2, {{S("a"), S("b")}, {S("c"), S("d")}}},
        {"blanks belong to fields",
         "New York, Tokyo \r\n",
         comma,
         2,
         1,
         {{S("New York"), S(" Tokyo ")}}},
        {"quoted separator and quotes",
         "\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n",
         comma,
         3,
         1,
         {{S("a,b"), S("say \"hi\"")}}},
        {"line breaks in a field become CR LF",
         "\"1\r\n2\",\"3\n4\",\"5\r6\"\nx\n",
         comma,
         3,
         2,
         {{S("1\r\n2"), S("3\r\n4"), S("5\r\n6")}, {S("x")}}},
        {"quote inside an unquoted field",
         "ab\"c\",d\"\r\n",
         comma,
         2,
         1,
         {{S("ab\"c\""), S("d\"")}}},
        {"text after a closing quote", "\"ab\"cd,e\r\n", comma, 2, 1, {{S("abcd"), S("e")}}},
        {"ragged rows, no last line break",
         "a,b,c\r\nd\r\ne,f",
         comma,
         3,
         3,
         {{S("a"), S("b"), S("c")}, {S("d")}, {S("e"), S("f")}}},
        {"empty fields and an empty line",
         ",a,\r\n\r\n,\r\n",
         comma,
         3,
         3,
         {{S(""), S("a")}, {}, {}}},
        {"unclosed quote takes the rest", "a,\"b\r\nc,d", comma, 2, 1, {{S("a"), S("b\r\nc,d")}}},
        {"lone CR and LF end records", "a\rb\nc", comma, 1, 3, {{S("a")}, {S("b")}, {S("c")}}},
        {"semicolon",
         "a;\"b;c\";1,5\r\n",
         TCsvSeparator::Semicolon,
         3,
         1,
         {{S("a"), S("b;c"), S("1,5")}}},
        {"tab", "a\t\"b\tc\"\t d\r\n", TCsvSeparator::Tab, 3, 1, {{S("a"), S("b\tc"), S(" d")}}},
        {"auto: comma",
         "a,b;c\r\nd,e\r\n",
         automatic,
         2,
         2,
         {{S("a"), S("b;c")}, {S("d"), S("e")}}},
        {"auto: semicolon with decimal commas",
         "x;1,5;2,5\r\ny;3,0;4\r\n",
         automatic,
         3,
         2,
         {{S("x"), S("1,5"), S("2,5")}, {S("y"), S("3,0"), S("4")}}},
        {"auto: tab",
         "a b\tc,d\te\r\nf\tg\th\r\n",
         automatic,
         3,
         2,
         {{S("a b"), S("c,d"), S("e")}, {S("f"), S("g"), S("h")}}},
        {"auto: quoted commas do not count",
         "\"a,b,c\";d\r\n\"e,f\";g\r\n",
         automatic,
         2,
         2,
         {{S("a,b,c"), S("d")}, {S("e,f"), S("g")}}},
        {"auto: one column", "a\r\nb\r\n", automatic, 1, 2, {{S("a")}, {S("b")}}},
        {"empty file", "", comma, 1, 1, {{}}},
    };
    for (const ReadCase& c : cases) {
        // Names the case in any failure below, since the cases share the same assertions.
        SCOPED_TRACE(c.name);
        TCsvReadOptions options;
        options.separator = c.separator;
        const TTable t = ReadCsvBytes(c.bytes, QStringLiteral("t"), options, QStringLiteral("f"));
        EXPECT_EQ(t.Grid.ColCount(), c.cols + 1);
        EXPECT_EQ(t.Grid.RowCount(), c.rows + 1);
        EXPECT_EQ(DataRows(t), c.cells);
    }
}

// Writes the byte order mark and then each UTF-16 code unit as two bytes, high byte first for big
// endian. 名 (U+540D) becomes 54 0D in big endian and 0D 54 in little endian. A character outside
// the basic plane would go out as its two surrogates, one after the other, which is what UTF-16
// asks for.
QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode());
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// One text goes through seven byte forms and must give one table. It holds a quoted line break, a
// quoted separator and half-width kana. The field of four quotes is an outer pair around a doubled
// quote, so it reads as a single quote. A byte order mark left in the text would show up in front
// of 名前 and fail the comparison.
TEST(CsvReader, EveryEncodingGivesTheSameTable) {
    const QString text = QStringLiteral("名前;\"メモ\r\n二行\";ﾊｲ\r\n\"a;b\";\"\"\"\";x\r\n");
    const Records expected = {{S("名前"), S("メモ\r\n二行"), S("ﾊｲ")}, {S("a;b"), S("\""), S("x")}};
    struct Case {
        const char* name;
        QByteArray bytes;
        TTextEncoding choice;
    };
    const Case cases[] = {
        {"utf-8 auto", text.toUtf8(), TTextEncoding::Auto},
        {"utf-8 mark auto", "\xEF\xBB\xBF" + text.toUtf8(), TTextEncoding::Auto},
        {"utf-8 chosen", "\xEF\xBB\xBF" + text.toUtf8(), TTextEncoding::Utf8},
        {"shift_jis auto", Cp932::Encode(text), TTextEncoding::Auto},
        {"shift_jis chosen", Cp932::Encode(text), TTextEncoding::ShiftJis},
        {"utf-16 le auto", Utf16(text, false), TTextEncoding::Auto},
        {"utf-16 be chosen", Utf16(text, true), TTextEncoding::Utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCsvReadOptions options;
        // Only the encoding is set; the separator stays at its default, and the semicolons of the
        // text must be recognised with that.
        options.encoding = c.choice;
        const TTable t = ReadCsvBytes(c.bytes, QString(), options, QStringLiteral("f"));
        EXPECT_EQ(DataRows(t), expected);
    }
}

// The file name has two dots, and just the last suffix is dropped for the title. The size loops
// start at 0, so the header row and column are held to the same 64 and 20 as the rest.
TEST(CsvReader, FileMakesANewTableOfDefaultCellsTitledByItsName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("売上.2024.csv"));
    ASSERT_TRUE(WriteBytes(path, "a,b\r\nc\r\n"));
    const TTable t = ReadCsvFile(path, {});
    EXPECT_EQ(t.Title, QStringLiteral("売上.2024"));
    for (int c = 0; c < t.Grid.ColCount(); ++c) EXPECT_EQ(t.Grid.ColWidth(c), 64);
    for (int r = 0; r < t.Grid.RowCount(); ++r) EXPECT_EQ(t.Grid.RowHeight(r), 20);
    TCellInfo expected = DefaultCell();
    expected.Text = QStringLiteral("b");
    // Whole cells are compared, not just texts, so any field that differs from a default cell
    // fails. The second record has one field; the cell at column 2, row 2 is therefore padding and
    // must be a plain default cell.
    EXPECT_EQ(t.CellInfo[2][1], expected);
    EXPECT_EQ(t.CellInfo[2][2], DefaultCell());
    EXPECT_EQ(t.Grid.FixedCols(), 1);
    EXPECT_EQ(t.Grid.FixedRows(), 1);
}

TEST(CsvReader, FailuresGiveTheProgramsMessages) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    // The bytes 95 5C are 表 in Shift_JIS, and 95 cannot begin a character in UTF-8. The quoted
    // field before them holds a line break, so they stand in the second record but on the third
    // line: the message counts lines of the file, not records.
    ASSERT_TRUE(WriteBytes(bad, "a,b\r\n\"x\r\ny\",\x95\x5C\r\n"));  // Shift_JIS on line 3
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    const QString wide = dir.filePath(QStringLiteral("wide.csv"));
    // 70000 commas make 70001 fields, yet the message expected below says 65538, so the number
    // reported is not the full width of the record.
    ASSERT_TRUE(WriteBytes(wide, "a\r\n" + QByteArray(70000, ',')));
    const QString tall = dir.filePath(QStringLiteral("tall.csv"));
    ASSERT_TRUE(WriteBytes(tall, QByteArray(1100000, '\n')));
    const QString many = dir.filePath(QStringLiteral("many.csv"));
    // Each record has 3001 fields, which with the header column makes 3002 columns; neither that
    // nor 2001 rows passes its own limit. The product does: 1397 rows give 4193794 cells, still
    // under 4194304, and 1398 rows give 4196796, the number in the message. A change to the record
    // width changes that number too.
    ASSERT_TRUE(WriteBytes(many, QByteArray(3000, ',').append('\n').repeated(2000)));

    struct Case {
        QString path;
        TTextEncoding encoding;
        QString message;
    };
    const Case cases[] = {
        {bad, TTextEncoding::Utf8,
         QStringLiteral("ファイル %1 の 3 行目に UTF-8 として読めないバイトがあります").arg(bad)},
        {missing, TTextEncoding::Auto,
         QStringLiteral("ファイル %1 は開けません: ファイルがありません").arg(missing)},
        {wide, TTextEncoding::Auto, QStringLiteral("列数 65538 は上限 65536 を超えています")},
        {tall, TTextEncoding::Auto, QStringLiteral("行数 1048577 は上限 1048576 を超えています")},
        {many, TTextEncoding::Auto, QStringLiteral("セル数 4196796 は上限 4194304 を超えています")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TCsvReadOptions options;
        options.encoding = c.encoding;
        try {
            ReadCsvFile(c.path, options);
            // Reached only when the read returns normally, which would otherwise let the case pass
            // without a check.
            ADD_FAILURE() << "read";
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// The limit counts records, not lines: the first record spans two lines, so two records reach as
// far as "d". The same text without a limit gives three, which shows that the short result comes
// from the limit.
TEST(CsvReader, RecordsForAPreviewStopEarly) {
    const TTextBytes text{QByteArray("a,\"b\r\nc\"\r\nd\r\ne\r\n"), true};
    const Records first = CsvRecords(text, ',', {.records = 2});
    EXPECT_EQ(first, (Records{{S("a"), S("b\r\nc")}, {S("d")}}));
    EXPECT_EQ(CsvRecords(text, ',').size(), 3u);
}

}  // namespace

namespace {

// What LibreOffice Calc writes (tests/data/libreoffice-csv): UTF-8 without a mark, Shift_JIS
// with semicolons, UTF-16 with tabs; all read with the automatic choices.
TEST(CsvReader, ReadsWhatASpreadsheetWrites) {
    // The empty second cell of row two stays because filled cells follow it, while the last row
    // shrinks to one text. The spaces around 前後の空白 belong to the field and must survive.
    const Records expected = {
        {S("名前"), S("New York"), S("a,b;c"), S("say \"hi\"")},
        {S("一行目\r\n二行目"), S(""), S("ﾊｲ"), S(" 前後の空白 ")},
        {S("1.5")},
    };
    for (const char* file :
         {"libreoffice-csv/utf8-comma.csv", "libreoffice-csv/shiftjis-semicolon.csv",
          "libreoffice-csv/utf16-tab.csv"}) {
        SCOPED_TRACE(file);
        const TTable t = ReadCsvFile(TestDataPath(file), {});
        EXPECT_EQ(t.Grid.ColCount(), 5);
        EXPECT_EQ(DataRows(t), expected);
    }
}

// A long text is read in pieces side by side; wherever the pieces are cut, the table is the
// one a single reading of the whole text gives: fields with line breaks, empty lines and
// ragged records all along, and quoted fields of many lines over the places where two, three
// or four cores cut it.
TEST(CsvReader, LongTextGivesTheTableOfOneReading) {
    constexpr qsizetype kSize = 3 << 19;
    constexpr qsizetype kLong = 1 << 16;  // a long field's bytes, centred on a cut
    // Holds where each long field starts: half its length before a cut, so that the cut falls in
    // its middle. For two pieces the cut is at 786432 and the start at 753664.
    std::vector<qsizetype> cuts;
    for (int pieces = 2; pieces <= 4; ++pieces)
        for (int k = 1; k < pieces; ++k) cuts.push_back(kSize / pieces * k - kLong / 2);
    // Sorting lets the loop below meet the starts in file order and puts equal ones side by side
    // for unique. The middle of the text is a cut for both two and four pieces; kept twice, it
    // would open a second long field right after the first.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    QByteArray bytes;
    auto nextCut = cuts.begin();
    for (int i = 0; bytes.size() < kSize; ++i) {
        // Tested between records only, so the opening quote always begins a field. The start may
        // therefore slip by part of a record, which is small beside the 32768 bytes before the
        // cut.
        if (nextCut != cuts.end() && bytes.size() >= *nextCut) {
            bytes += "\"";
            while (bytes.size() < *nextCut + kLong) bytes += "line\r\n";
            bytes += "\",end\r\n";
            ++nextCut;
        }
        // Seven record shapes take turns, with CR LF, lone LF and lone CR as record ends, and with
        // quoted fields that contain those same breaks, so a piece that starts in the wrong state
        // reads different records.
        switch (i % 7) {
            case 0:
                bytes += "a,\"b\r\nc\",d\r\n";
                break;
            case 1:
                bytes += "\r\n";
                break;
            case 2:
                // The running number makes these records differ from one another, so a piece lost,
                // repeated or put in the wrong order shows.
                bytes += "\"x\"\"y\",\xE8\xA1\xA8" + QByteArray::number(i) + "\n";
                break;
            case 3:
                bytes += "\"\r\n\",\"\n\n\"\r";
                break;
            case 4:
                bytes += "only\r\n";
                break;
            case 5:
                bytes += "1,2\r\n";
                break;
            default:
                bytes += "\"\",,\"q\r\n\"\r\n";
                break;
        }
    }
    // The text ends inside an open quote and without a line break, so the last field has to take
    // what is left.
    bytes += "last,\"no line break";
    const TTextBytes text{bytes, true};
    // The reference comes from CsvRecords. Its records lose their trailing empty fields here
    // because DataRows does the same to the table's rows.
    Records expected = CsvRecords(text, ',');
    for (auto& record : expected)
        while (!record.empty() && record.back().isEmpty()) record.pop_back();
    // Encoding and separator are named outright, so the comparison does not rest on detection.
    const TTable t =
        ReadCsvBytes(bytes, QString(), {TTextEncoding::Utf8, TCsvSeparator::Comma}, QString());
    EXPECT_EQ(t.Grid.ColCount(), 4);
    EXPECT_EQ(t.Grid.RowCount(), static_cast<int>(expected.size()) + 1);
    const Records rows = DataRows(t);
    // The sizes must agree before the loop indexes both lists, and the loop stops at the first
    // differing row instead of reporting thousands.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) ASSERT_EQ(rows[r], expected[r]) << "row " << r + 1;
}

}  // namespace
