/*
 * Fixes the written form of a work file down to its bytes, and checks that what is written can be
 * read back. Tables are built in memory, turned into bytes by WorkFileBytes and compared with a
 * stored file, an encoded line or chosen fragments; several go back through ReadWorkFileBytes into
 * a fresh table. The last two tests save to disk under WriteWorkFile and check that a failed save
 * reports its cause and leaves the old file alone. They lower limits of the whole process, so they
 * must restore them before anything else opens or writes files.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <csignal>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

// The three-column, two-row price list: widths 64, 80, 120, heights 20, 40.
TTable WorkedExample() {
    TTable t = FreshTable();
    t.Title = QStringLiteral("Price list [A&B]");
    t.Grid.SetColCount(3);
    t.Grid.SetRowCount(2);
    // The cells are laid out after both counts are set, and before any is filled. The first index
    // is the column: CellInfo[2][1] is column 2, row 1.
    t.InitCellInfo();
    t.Grid.SetColWidth(1, 80);
    t.Grid.SetColWidth(2, 120);
    t.Grid.SetRowHeight(1, 40);
    TCellInfo& a = t.CellInfo[1][1];
    a.Text = QStringLiteral("10%");
    a.Bold = true;
    a.FontSize = 12;
    a.FontName = QStringLiteral("ＭＳ ゴシック");
    // Red is the lowest byte of a colour, so this is the value that is written as clRed.
    a.FontColor = 0x000000FF;
    a.BackColor = 0x0080FFFF;
    a.WFormat = 2;
    TCellInfo& b = t.CellInfo[2][1];
    b.Text = QStringLiteral("a<b\r\nc");
    b.WFormat = 1;
    b.FontColor = 0x00123456;
    return t;
}

TEST(WorkFileWriter, WorkedExampleIsWrittenByteForByte) {
    const QByteArray expected = ReadBytes(TestDataPath("worked-example/expected.tbn"));
    // Stops when no test data was read, as a comparison with nothing would tell little about the
    // writer.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(WorkFileBytes(WorkedExample()), expected);
}

TEST(WorkFileWriter, WorkedExampleOpenedAndSavedAgainGivesTheSameBytes) {
    const QByteArray expected = ReadBytes(TestDataPath("worked-example/expected.tbn"));
    TTable t = FreshTable();
    // The table is checked before it is written again, so a failure shows whether reading or
    // writing went wrong.
    ReadWorkFileBytes(expected, t);
    EXPECT_EQ(t.Grid.ColCount(), 3);
    EXPECT_EQ(t.Grid.RowCount(), 2);
    EXPECT_EQ(t.Grid.ColWidths(), (std::vector<int>{64, 80, 120}));
    EXPECT_EQ(t.Grid.RowHeights(), (std::vector<int>{20, 40}));
    EXPECT_EQ(t.CellInfo, WorkedExample().CellInfo);
    EXPECT_EQ(WorkFileBytes(t), expected);
}

struct CellLine {
    TCellInfo cell;
    const char16_t* line;  // the cell's line as text, before it is encoded
};

class WorkFileCellLine : public ::testing::TestWithParam<CellLine> {};

// The writer appends the markup as bytes and encodes only the texts: the line must be the
// bytes of the whole line's text encoded at once, whatever the cell holds.
TEST_P(WorkFileCellLine, IsTheWholeLineEncoded) {
    // Two columns and two rows leave one data cell, and its height of 30 is the one that stands in
    // each expected line.
    TTable t = FreshTable();
    t.Grid.SetColCount(2);
    t.Grid.SetRowCount(2);
    t.InitCellInfo();
    t.Grid.SetRowHeight(1, 30);
    t.CellInfo[1][1] = GetParam().cell;
    const QByteArray expected =
        Cp932::EncodeWithCharacterReferences(QString::fromUtf16(GetParam().line)) + "\r\n";
    const QByteArray bytes = WorkFileBytes(t);
    // The line break before and the closing Col after tie the match to a whole line, the last of
    // its column; a longer line that merely contains the expected text does not pass.
    EXPECT_TRUE(bytes.contains("\r\n" + expected + "      </Col>"))
        << expected.toStdString() << "\n"
        << bytes.toStdString();
}

TCellInfo Cell(const char16_t* text, const char16_t* font, TColor fontColor, TColor backColor,
               int size, int format, bool bold, bool italic, bool underline) {
    TCellInfo c;
    c.Text = QString::fromUtf16(text);
    c.FontName = QString::fromUtf16(font);
    c.FontColor = fontColor;
    c.BackColor = backColor;
    c.FontSize = size;
    c.WFormat = format;
    c.Bold = bold;
    c.Italic = italic;
    c.Underline = underline;
    return c;
}

// Text and font name are escaped differently: & is @#38; in a cell's text but &amp; in the
// attribute. In a text, the pair CR LF becomes @#13;@#10; while a lone CR becomes &#xD;. A colour
// with a name is written by it, others as $ and eight hexadecimal digits. Sizes and formats are
// written as they stand, even 0, -3 and the ends of the integer range.
INSTANTIATE_TEST_SUITE_P(
    Cells, WorkFileCellLine,
    ::testing::Values(
        CellLine{Cell(u"値 & <x>", u"ＭＳ 明朝", 0x000000FF, 0x00123456, 12, 2, true, true, false),
                 u"         <Row height=\"30\" f_bold=\"yes\" f_italic=\"yes\" "
                 u"f_underline=\"no\" wformat=\"2\" fontsize=\"12\" fontname=\"ＭＳ 明朝\" "
                 u"fontcolor=\"clRed\" backcolor=\"$00123456\">値 @#38; @#60;x@#62;</Row>"},
        CellLine{Cell(u"a\U0001F600b\xD800"
                      u"c\uF781",
                      u"A&B<\"\t\U0001F600", clBtnFace, static_cast<TColor>(0x80000019u), 0, -3,
                      false, false, true),
                 u"         <Row height=\"30\" f_bold=\"no\" f_italic=\"no\" "
                 u"f_underline=\"yes\" wformat=\"-3\" fontsize=\"0\" "
                 u"fontname=\"A&amp;B&lt;&quot;&#9;\U0001F600\" fontcolor=\"clBtnFace\" "
                 u"backcolor=\"$80000019\">a\U0001F600b\xD800"
                 u"c\uF781</Row>"},
        CellLine{Cell(u"1\r\n2\r3\t4\x01[5]%*", u"", 0x1FFFFFFF, 0x00FFFFFF, 2147483647, INT32_MIN,
                      false, true, true),
                 u"         <Row height=\"30\" f_bold=\"no\" f_italic=\"yes\" "
                 u"f_underline=\"yes\" wformat=\"-2147483648\" fontsize=\"2147483647\" "
                 u"fontname=\"\" fontcolor=\"clNone\" backcolor=\"clWhite\">"
                 u"1@#13;@#10;2&#xD;3@#09;4&#x1;@#91;5@#93;@#37;@#42;</Row>"},
        CellLine{Cell(u"", u"ＭＳ Ｐゴシック", 0, 0, 9, 0, false, false, false),
                 u"         <Row height=\"30\" f_bold=\"no\" f_italic=\"no\" "
                 u"f_underline=\"no\" wformat=\"0\" fontsize=\"9\" "
                 u"fontname=\"ＭＳ Ｐゴシック\" fontcolor=\"clBlack\" "
                 u"backcolor=\"clBlack\"></Row>"}));

TEST(WorkFileWriter, DefaultTableHasFortyTwoLinesEndingInCrLf) {
    TTable t = FreshTable();
    const QByteArray bytes = WorkFileBytes(t);
    // A CR LF inside a cell is written as marks, so the raw pairs counted here are line ends of
    // the file.
    EXPECT_EQ(bytes.count("\r\n"), 42);
    EXPECT_EQ(bytes.count("<Row "), 25);
    EXPECT_TRUE(bytes.endsWith("</Root>\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n   <Title></Title>\r\n"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
}

// XML reads a raw CR as LF: a lone CR goes in as a reference, a lone LF as it is, and
// characters XML refuses as references too.
TEST(WorkFileWriter, LoneCrAndControlsAreWrittenAsReferences) {
    TTable t = FreshTable();
    t.Title = QStringLiteral("t\r");
    t.CellInfo[1][1].Text = QStringLiteral("a\rb\nc");
    t.CellInfo[1][2].Text = QStringLiteral("x") + QChar(0) + QChar(0x1F) + QStringLiteral("\r\n");
    const QByteArray bytes = WorkFileBytes(t);
    EXPECT_TRUE(bytes.contains("\r\n   <Title>t&#xD;</Title>\r\n"));
    EXPECT_TRUE(bytes.contains(">a&#xD;b\nc</Row>"));
    EXPECT_TRUE(bytes.contains(">x&#x0;&#x1F;@#13;@#10;</Row>"));
}

TEST(WorkFileWriter, FontNamesWithXmlCharactersStayReadable) {
    TTable t = FreshTable();
    t.CellInfo[1][1].FontName = QStringLiteral("A&B <\"C\">");
    const QByteArray bytes = WorkFileBytes(t);
    // A raw quote would end the attribute early, so it is escaped; > may stand in an attribute and
    // stays.
    EXPECT_TRUE(bytes.contains("fontname=\"A&amp;B &lt;&quot;C&quot;>\""));
    TTable back = FreshTable();
    ReadWorkFileBytes(bytes, back);
    EXPECT_EQ(back.CellInfo[1][1].FontName, QStringLiteral("A&B <\"C\">"));
}

TEST(WorkFileWriter, CharactersWithoutShiftJisFormSurviveAsReferences) {
    TTable t = FreshTable();
    t.Title = QStringLiteral("€ and 😀");
    t.CellInfo[2][3].Text = QStringLiteral("ü€");
    const QByteArray bytes = WorkFileBytes(t);
    // The emoji is two UTF-16 units in the title, yet must give one reference, not one for each
    // surrogate.
    EXPECT_TRUE(bytes.contains("<Title>&#x20AC; and &#x1F600;</Title>"));
    TTable back = FreshTable();
    ReadWorkFileBytes(bytes, back);
    EXPECT_EQ(back.Title, t.Title);
    EXPECT_EQ(back.CellInfo[2][3].Text, t.CellInfo[2][3].Text);
}

TEST(WorkFileWriter, ShiftJisSpecialsRoundTripToTheSameBytes) {
    TTable t = FreshTable();
    t.Title = QStringLiteral("C:\\～①髙");
    t.CellInfo[1][1].Text = QStringLiteral("\\～①髙ァゼゾ");
    // In Shift-JIS the second bytes of ァ, ゼ and ゾ are 0x40, 0x5B and 0x5D, the codes of @, [ and
    // ]. Escaping the encoded bytes one by one would tear these characters apart, so marks have to
    // be found in the text before it is encoded.
    t.CellInfo[4][4].Text = QStringLiteral("   ");
    const QByteArray bytes = WorkFileBytes(t);
    EXPECT_TRUE(bytes.contains(QByteArray("<Title>C:\\\x81\x60\x87\x40\xFB\xFC</Title>")));
    TTable back = FreshTable();
    ReadWorkFileBytes(bytes, back);
    EXPECT_EQ(back.Title, t.Title);
    EXPECT_EQ(back.CellInfo[1][1].Text, t.CellInfo[1][1].Text);
    EXPECT_TRUE(back.CellInfo[4][4].Text.isEmpty()) << "a cell of spaces reads back empty";
    // The spaces are put back because reading lost them; without this the bytes would differ in
    // that one cell.
    back.CellInfo[4][4].Text = t.CellInfo[4][4].Text;
    EXPECT_EQ(WorkFileBytes(back), bytes);
}

TEST(WorkFileWriter, ControlCharactersFromCsvReadBack) {
    TTable t = FreshTable();
    // The literal is split because a hexadecimal escape takes every hexadecimal digit that
    // follows: "\x01b" would be the single character 0x1B.
    t.CellInfo[1][1].Text = QStringLiteral(
        "a\x01"
        "b\x0C"
        "c\x1F");
    TTable back = FreshTable();
    ReadWorkFileBytes(WorkFileBytes(t), back);
    EXPECT_EQ(back.CellInfo[1][1].Text, t.CellInfo[1][1].Text);
}

TEST(WorkFileWriter, SaveReplacesAnExistingFileAndAFailedSaveKeepsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.tbn"));
    ASSERT_TRUE(WriteBytes(path, "old"));
    WriteWorkFile(FreshTable(), path);
    EXPECT_EQ(ReadBytes(path), WorkFileBytes(FreshTable()));

    const QString missing = dir.filePath(QStringLiteral("no/such/dir/t.tbn"));
    try {
        WriteWorkFile(FreshTable(), missing);
        ADD_FAILURE() << "saved into a missing directory";
    } catch (const TabulonError& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("ファイル %1 を作成できません: フォルダがありません").arg(missing));
    }

    // No file can be created beside the target (as in a folder that cannot be written; a
    // limit of no open files stops root as well): the old file stays as it was.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit none = old;
    // Only the soft limit drops, so the process may raise it again. That must happen before
    // ReadBytes below, which needs a file descriptor itself.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    // Stays empty if the save does not throw, and the comparison after the limit is restored then
    // fails.
    QString message;
    try {
        WriteWorkFile(WorkedExample(), path);
    } catch (const TabulonError& e) {
        message = e.Message();
    }
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(
        message,
        QStringLiteral("ファイル %1 を作成できません: 開いているファイルが多すぎます").arg(path));
    EXPECT_EQ(ReadBytes(path), WorkFileBytes(FreshTable()));
}

TEST(WorkFileWriter, WriteErrorReportsTheStreamErrorAndKeepsTheExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.tbn"));
    ASSERT_TRUE(WriteBytes(path, "precious"));
    // A file size limit makes every write past 100 bytes fail, as a full disk would.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // A fresh table has 25 Row lines, so its file is longer than 100 bytes and the save cannot
    // succeed.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        WriteWorkFile(FreshTable(), path);
    } catch (const TabulonError& e) {
        message = e.Message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, QStringLiteral("ストリームへの書き込みエラー: ファイルが大きすぎます"));
    // The limit would have let 100 bytes through, so the intact old content shows that a failing
    // save does not write over the target first.
    EXPECT_EQ(ReadBytes(path), QByteArray("precious"));
}

}  // namespace
