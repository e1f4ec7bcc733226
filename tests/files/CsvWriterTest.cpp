/*
 * Checks the bytes the CSV writer produces, what happens to the target file when writing fails,
 * and that the reader gets the texts back. TableOf or MixedText fills a table, CsvBytes turns it
 * into bytes in memory, and WriteCsvFile puts it in a file. The results are compared with literal
 * bytes, with a stored file, or with the table that ReadCsvBytes makes of them. Failures must
 * arrive as a TabulonError with an exact message and leave what was at the path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "platform/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

// A table of `rows` data rows of the given texts, `cols` data columns.
TTable TableOf(int cols, const std::vector<QString>& texts) {
    // The texts fill the table row by row. The row count is rounded up: 22 texts in 4 columns give
    // (22 + 3) / 4 = 6 rows, the last two cells staying empty. The counts are set before
    // InitCellInfo and the texts after it. With 3 columns, text number 4, counted from 0, lands in
    // column 4 % 3 + 1 = 2 and row 4 / 3 + 1 = 2. The column count must be at least 1.
    TTable t = FreshTable();
    const int rows = static_cast<int>((texts.size() + cols - 1) / cols);
    t.Grid.SetColCount(cols + 1);
    t.Grid.SetRowCount(rows + 1);
    t.InitCellInfo();
    for (size_t i = 0; i < texts.size(); ++i)
        t.CellInfo[static_cast<int>(i) % cols + 1][i / cols + 1].Text = texts[i];
    return t;
}

TEST(CsvWriter, DataCellsAsQuotedFieldsWithCrLf) {
    TTable t = TableOf(3, {QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral("say \"hi\""),
                           QStringLiteral("表"), QString(), QStringLiteral("1\r\n2"),
                           QStringLiteral(" x"), QStringLiteral("y;z"), QStringLiteral("t\tu")});
    // Puts text in the header column and in the header row; neither may appear in the bytes
    // expected below.
    t.CellInfo[0][1].Text = QStringLiteral("header cells are not data");
    t.CellInfo[1][0].Text = QStringLiteral("nor this");
    // Semicolons and tabs are quoted although the separator is a comma, and so is a field with a
    // space at its start. The empty cell is nothing at all between two commas, not a pair of
    // quotes.
    const QByteArray body =
        "a,\"b,c\",\"say \"\"hi\"\"\"\r\n"
        "\xE8\xA1\xA8,,\"1\r\n2\"\r\n"
        "\" x\",\"y;z\",\"t\tu\"\r\n";
    // UTF-8 output begins with a byte order mark and Shift_JIS output has none. Otherwise the two
    // differ just in the bytes of 表. Its second Shift_JIS byte, 5C, is also the ASCII backslash
    // and has to go out as it is.
    EXPECT_EQ(CsvBytes(t, TCsvOutputEncoding::Utf8), "\xEF\xBB\xBF" + body);
    EXPECT_EQ(CsvBytes(t, TCsvOutputEncoding::ShiftJis),
              QByteArray(body).replace("\xE8\xA1\xA8", "\x95\x5C"));
}

// The fourth text in two columns is at column 2, row 2, the order in which the message names them.
// 😀 takes two UTF-16 units, and the message must give the whole character and its code point, not
// one half.
TEST(CsvWriter, TextWithoutShiftJisFormIsRefusedNamingItsCell) {
    const TTable t = TableOf(
        2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("x😀y")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // Old content is put in place first, so the test can tell a refusal that leaves the file alone
    // from one that has already emptied it.
    ASSERT_TRUE(WriteBytes(path, "old"));
    try {
        WriteCsvFile(t, path, TCsvOutputEncoding::ShiftJis);
        ADD_FAILURE() << "written";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("列 2 行 2 のセルの文字「😀」(U+1F600) は Shift_JIS で書けません"));
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("old"));
    // The same table and path succeed in UTF-8, so the refusal above was due to the encoding
    // alone, and an existing file is replaced.
    WriteCsvFile(t, path, TCsvOutputEncoding::Utf8);
    EXPECT_TRUE(ReadBytes(path).endsWith("x\xF0\x9F\x98\x80y\r\n"));
}

// A folder sits at the target path, which makes creating the file impossible. Afterwards it must
// still be a folder, neither removed nor replaced.
TEST(CsvWriter, FileThatCannotBeCreatedKeepsWhatWasThere) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    try {
        WriteCsvFile(FreshTable(), folder, TCsvOutputEncoding::Utf8);
        ADD_FAILURE() << "written";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("ファイル %1 を作成できません: フォルダです").arg(folder));
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Export and import give back the texts, in both encodings and with every separator the
// reader is told or finds; line breaks come back as the CR LF of a cell.
TEST(CsvWriter, ExportThenImportGivesTheSameTexts) {
    // These texts can be written in Shift_JIS too. They cover quotes, the three separators, each
    // kind of line break, outer spaces, empty cells, half-width kana, and signs such as ～ and ①
    // that Shift_JIS variants treat differently.
    const std::vector<QString> awkward = {
        QStringLiteral("\"quoted\""),
        QStringLiteral("a\"b"),
        QStringLiteral("\""),
        QStringLiteral("a,b"),
        QStringLiteral(",,"),
        QStringLiteral("a;b"),
        QStringLiteral("a\tb"),
        QStringLiteral("\t"),
        QStringLiteral("1\r\n2"),
        QStringLiteral("1\n2"),
        QStringLiteral("1\r2"),
        QStringLiteral("\r\n"),
        QStringLiteral(" lead"),
        QStringLiteral("trail "),
        QStringLiteral("  "),
        QString(),
        QStringLiteral("漢字とかな、ｶﾀｶﾅ"),
        QStringLiteral("～－￥①"),
        QStringLiteral("x"),
        QString(),
    };
    // The additions have no Shift_JIS form, so just the UTF-8 cases use this list. U+2028 is a
    // line separator in Unicode but not a record end in CSV, and must come back as ordinary text.
    std::vector<QString> beyondShiftJis = awkward;
    beyondShiftJis.push_back(QStringLiteral("😀 é ß 한"));
    beyondShiftJis.push_back(QStringLiteral("\u2028"));
    struct Case {
        const char* name;
        TCsvOutputEncoding encoding;
        const std::vector<QString>* texts;
        int cols;
    };
    // With a single column, an empty cell is a blank line in the file and still has to come back
    // as a row. The 20 Shift_JIS texts fill 5 columns by 4 rows exactly.
    const Case cases[] = {
        {"utf-8, 4 columns", TCsvOutputEncoding::Utf8, &beyondShiftJis, 4},
        {"utf-8, 1 column", TCsvOutputEncoding::Utf8, &beyondShiftJis, 1},
        {"shift_jis, 5 columns", TCsvOutputEncoding::ShiftJis, &awkward, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TTable table = TableOf(c.cols, *c.texts);
        const QByteArray bytes = CsvBytes(table, c.encoding);
        // The encoding is left to detection each time. With the automatic separator the reader
        // must settle on the comma although many texts contain semicolons and tabs.
        for (TCsvSeparator separator : {TCsvSeparator::Auto, TCsvSeparator::Comma}) {
            const TTable back =
                ReadCsvBytes(bytes, table.Title, {TTextEncoding::Auto, separator}, QString());
            ASSERT_EQ(back.Grid.ColCount(), table.Grid.ColCount());
            ASSERT_EQ(back.Grid.RowCount(), table.Grid.RowCount());
            for (int col = 1; col < table.Grid.ColCount(); ++col)
                for (int row = 1; row < table.Grid.RowCount(); ++row) {
                    // Brings every kind of break to CR LF, by way of LF. The first step has to
                    // handle CR LF as a unit: otherwise "1\r\n2" would turn into two LFs and end
                    // as two line breaks. "1\r2" becomes "1\n2" and then "1\r\n2".
                    QString expected = table.CellInfo[col][row].Text;
                    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                        .replace(u'\r', u'\n')
                        .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
                    EXPECT_EQ(back.CellInfo[col][row].Text, expected) << col << "," << row;
                }
        }
    }
}

}  // namespace

namespace {

// Texts of every kind a UTF-8 file meets, in a table long enough to be written in many
// pieces: ASCII, two-, three- and four-byte characters, unpaired surrogates, and everything
// that makes a field quoted.
QString MixedText(int col, int row) {
    // The stored file mixed-utf8.csv was made from these texts, so changing the list, its order or
    // the arithmetic below makes the long-table test fail until the file matches again.
    static const QString kinds[] = {
        QStringLiteral("plain"),
        QStringLiteral("a,b"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("1\r\n2"),
        QStringLiteral(" lead"),
        QStringLiteral("trail "),
        QStringLiteral("é ß ñ"),
        QStringLiteral("漢字とかな、ｶﾀｶﾅ"),
        QStringLiteral("😀 and 𠮷"),
        QString(QChar(0xD800)) + QStringLiteral("x"),
        QStringLiteral("y") + QChar(0xDC00),
        QStringLiteral("a;b\tc"),
        QString(),
        QStringLiteral("\u2028\u00A0"),
        QStringLiteral("\"") + QChar(0xDBFF),
    };
    constexpr int kKinds = static_cast<int>(std::size(kinds));
    // Neighbouring columns start seven kinds apart, so a row mixes different texts: row 1 takes
    // kinds 8, 0 and 7. Every third row gets a digit after the text, which puts a character behind
    // an unpaired surrogate and turns a space at the end into one in the middle.
    const QString& kind = kinds[(col * 7 + row) % kKinds];
    return row % 3 == 0 ? kind + QString::number(row % 10) : kind;
}

TEST(CsvWriter, LongTableOfMixedTextsIsWrittenAsBeforeByteForByte) {
    TTable t = FreshTable();
    t.Grid.SetColCount(4);
    // One header row and 2500 data rows, each with three data columns.
    t.Grid.SetRowCount(2501);
    t.InitCellInfo();
    for (int col = 1; col < 4; ++col)
        for (int row = 1; row < 2501; ++row)
            t.CellInfo[col][static_cast<size_t>(row)].Text = MixedText(col, row);
    EXPECT_EQ(CsvBytes(t, TCsvOutputEncoding::Utf8),
              ReadBytes(TestDataPath("csv-export/mixed-utf8.csv")));
}

}  // namespace
