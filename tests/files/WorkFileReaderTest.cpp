/*
 * Reads work files, XML with a Title and a Grid of Col and Row elements, into a TTable and checks
 * the table or the error that comes out. Input is hand-written XML or a table saved by
 * WorkFileBytes, and goes in through ReadWorkFileBytes or, from disk, ReadWorkFile. One rule runs
 * through the failure tests: a read that throws leaves the table equal to a copy taken before it.
 * A read that succeeds works on the table already there, so cells beyond a short column keep their
 * contents. The last suite makes the parser's callbacks throw and expects the same rule to hold.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <new>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

QString Cell(const QString& attributes, const QString& content = {}) {
    return QStringLiteral("<Row ") + attributes + u'>' + content + QStringLiteral("</Row>");
}

// A file with one header column and one data column of two cells; the data cell (1, 1)
// is given by `cell`.
QByteArray OneCellFile(const QString& cell) {
    // Position is counted from the order of elements: the first Col fills column 0, and the one
    // Row before the given cell puts it at row 1.
    return WorkFile(QStringLiteral("<Title>t</Title><Grid><Col width=\"64\"><Row></Row><Row></Row>"
                                   "</Col><Col width=\"64\"><Row></Row>") +
                    cell + QStringLiteral("</Col></Grid>"));
}

struct CellCase {
    const char* name;
    QString cell;
    std::function<void(const TTable&)> check;
};

class ReaderCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(ReaderCell, Reads) {
    TTable t = FreshTable();
    ReadWorkFileBytes(OneCellFile(GetParam().cell), t);
    GetParam().check(t);
}

// CellInfo is indexed by column first, then row.
const TCellInfo& C(const TTable& t) { return t.CellInfo[1][1]; }

// Height is the lenient attribute: abc gives 20, while the same text as fontsize makes the read
// fail in the ReaderFailure cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderCell,
    ::testing::Values(
        CellCase{"NoAttributes", Cell(QString()),
                 [](const TTable& t) {
                     TCellInfo expected;
                     expected.FontSize = 9;
                     expected.BackColor = 0xFFFFFF;
                     EXPECT_EQ(C(t), expected);  // empty font name, black on white
                     EXPECT_EQ(t.Grid.RowHeight(1), 20);
                 }},
        CellCase{"EmptyAttributesCountAsMissing",
                 Cell(QStringLiteral(
                     "height=\"\" fontsize=\"\" fontcolor=\"\" backcolor=\"\" wformat=\"\"")),
                 [](const TTable& t) {
                     // Empty text must take the default and not reach the integer conversion,
                     // which rejects text that is no number.
                     EXPECT_EQ(C(t).FontSize, 9);
                     EXPECT_EQ(C(t).BackColor, 0xFFFFFF);
                     EXPECT_EQ(t.Grid.RowHeight(1), 20);
                 }},
        CellCase{"BadHeightIsTwenty", Cell(QStringLiteral("height=\"abc\"")),
                 [](const TTable& t) { EXPECT_EQ(t.Grid.RowHeight(1), 20); }},
        CellCase{"FlagsAreTrueOnlyForYes",
                 Cell(QStringLiteral("f_bold=\"Yes\" f_italic=\"true\" f_underline=\"yes\"")),
                 [](const TTable& t) {
                     // The comparison is exact and sees case: only the lower-case yes sets a flag
                     // here.
                     EXPECT_FALSE(C(t).Bold);
                     EXPECT_FALSE(C(t).Italic);
                     EXPECT_TRUE(C(t).Underline);
                 }},
        CellCase{"ColourTexts", Cell(QStringLiteral("fontcolor=\"CLRED\" backcolor=\"$80000019\"")),
                 [](const TTable& t) {
                     // The colour name is accepted in capitals, and red sits in the lowest byte.
                     EXPECT_EQ(C(t).FontColor, 0x000000FF);
                     // The top bit is set, so the value is past the largest signed 32-bit integer;
                     // it must keep its bits and not be rejected.
                     EXPECT_EQ(C(t).BackColor, static_cast<TColor>(0x80000019u));
                 }},
        CellCase{"DecimalAndHexColours",
                 Cell(QStringLiteral("fontcolor=\"255\" backcolor=\"$FF\"")),
                 [](const TTable& t) {
                     EXPECT_EQ(C(t).FontColor, 0xFF);
                     EXPECT_EQ(C(t).BackColor, 0xFF);
                 }},
        CellCase{"AttributeOrderDoesNotMatter",
                 Cell(QStringLiteral("wformat=\"7\" fontname=\"X\" fontsize=\"40\" height=\"33\"")),
                 [](const TTable& t) {
                     EXPECT_EQ(C(t).WFormat, 7);
                     EXPECT_EQ(C(t).FontName, QStringLiteral("X"));
                     EXPECT_EQ(C(t).FontSize, 40);
                     EXPECT_EQ(t.Grid.RowHeight(1), 33);
                 }},
        CellCase{"XmlReferencesThenEscapeCodes",
                 Cell(QStringLiteral("fontname=\"a&amp;b\""),
                      QStringLiteral("&amp;&#38;&lt;@#38;x&#x41;")),
                 [](const TTable& t) {
                     // Two passes make this text: the parser resolves the XML references, then the
                     // reader turns the code @#38; into an ampersand. The input holds three
                     // ampersands in three spellings, with the less-than sign between the second
                     // and the third.
                     EXPECT_EQ(C(t).Text, QStringLiteral("&&<&xA"));
                     EXPECT_EQ(C(t).FontName, QStringLiteral("a&b"));
                 }},
        CellCase{"LoneCrReadsAsLf", Cell(QString(), QStringLiteral("a\rb")),
                 [](const TTable& t) { EXPECT_EQ(C(t).Text, QStringLiteral("a\nb")); }},
        CellCase{"SpacesOnlyReadEmpty", Cell(QString(), QStringLiteral("   ")),
                 [](const TTable& t) { EXPECT_TRUE(C(t).Text.isEmpty()); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    QString body;  // inside Root
    QString message;
};

class ReaderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailure, FailsWithItsMessage) {
    TTable t = FreshTable();
    // A recognisable cell, so that a table half filled or reset before the error would differ from
    // the copy.
    t.CellInfo[1][1].Text = QStringLiteral("open");
    const TTable before = t;
    try {
        ReadWorkFileBytes(WorkFile(GetParam().body), t);
        ADD_FAILURE() << "read without error";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
    EXPECT_EQ(t, before) << "the table is left as it was";
}

// Left open on purpose: column 0 has two rows and column 1 has its first, so what a case adds
// lands at column 1, row 1.
const QString kGridHead = QStringLiteral("<Grid><Col><Row/><Row/></Col><Col><Row/>");
const QString kNotSimple = QStringLiteral("要素は単純テキストノードを含んでいません");

// LongerColumn adds two rows to the one already there, three against a row count of 2, which is
// out of range. A Grid whose only child is not a Col gives the same message, though a Grid with no
// children is accepted in SingleColumnAndEmptyGrid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderFailure,
    ::testing::Values(
        FailureCase{"FontSizeNotInteger",
                    kGridHead + QStringLiteral("<Row fontsize=\"abc\"/></Col></Grid>"),
                    QStringLiteral("'abc' は整数ではありません")},
        FailureCase{"WFormatNotInteger",
                    kGridHead + QStringLiteral("<Row wformat=\"1.5\"/></Col></Grid>"),
                    QStringLiteral("'1.5' は整数ではありません")},
        FailureCase{"ColourName",
                    kGridHead + QStringLiteral("<Row fontcolor=\"red\"/></Col></Grid>"),
                    QStringLiteral("'red' は整数ではありません")},
        FailureCase{"CellWithElement", kGridHead + QStringLiteral("<Row>a<b/></Row></Col></Grid>"),
                    kNotSimple},
        FailureCase{"CellWithCData",
                    kGridHead + QStringLiteral("<Row><![CDATA[x]]></Row></Col></Grid>"),
                    kNotSimple},
        FailureCase{"TitleWithElement", QStringLiteral("<Title><b/></Title>"), kNotSimple},
        FailureCase{"LongerColumn", kGridHead + QStringLiteral("<Row/><Row/></Col></Grid>"),
                    QStringLiteral("グリッドインデックス が範囲を超えています")},
        FailureCase{"GridWithoutCol", QStringLiteral("<Grid><Column/></Grid>"),
                    QStringLiteral("グリッドインデックス が範囲を超えています")}),
    [](const auto& info) { return std::string(info.param.name); });

// Broken files: the parser's first error with its line and that line's first 40
// characters, or our own message for a file without any XML.
struct BrokenCase {
    const char* name;
    QByteArray bytes;
    QString message;
};

class ReaderBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ReaderBroken, ReportsTheFirstError) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.tbn"));
    ASSERT_TRUE(WriteBytes(path, GetParam().bytes));
    // Both entrances must give the same message and leave the table alone, whether the bytes come
    // from memory or from disk.
    for (const bool fromFile : {false, true}) {
        TTable t = FreshTable();
        t.Title = QStringLiteral("open");
        const TTable before = t;
        try {
            if (fromFile)
                ReadWorkFile(path, t);
            else
                ReadWorkFileBytes(GetParam().bytes, t);
            ADD_FAILURE() << "read without error";
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), GetParam().message) << (fromFile ? "file" : "bytes");
        }
        EXPECT_EQ(t, before);
    }
}

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<Root>\r\n";
const QByteArray kTagMismatch = kHead +
                                "   <Title>t</Title>\r\n   <Grid>\r\n      <Col width=\"64\">\r\n"
                                "         <Row height=\"20\">abc</Col>\r\n"
                                "      </Col>\r\n   </Grid>\r\n</Root>\r\n";
const QByteArray kBadAttribute =
    kHead + "   <Grid>\r\n      <Col width=\"6<4\">\r\n      </Col>\r\n   </Grid>\r\n</Root>\r\n";
// The closing tag is misspelled to cause the error. Three blanks, seven characters of the opening
// tag and 29 Japanese ones put the cut just after the closing tag's first character; cutting at 40
// bytes would end much earlier, as the Japanese characters take two bytes each.
const QByteArray kJapaneseLine = Cp932::Encode(
    QStringLiteral("   <Title>日本語のタイトルで四十文字を超える長い行の途中で切れるもの</Titel>"));

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderBroken,
    ::testing::Values(
        BrokenCase{"TagMismatch", kTagMismatch,
                   QStringLiteral("Opening and ending tag mismatch: Row line 6 and Col\n行: 6\n"
                                  "         <Row height=\"20\">abc</Col>")},
        BrokenCase{"LessThanInAttribute", kBadAttribute,
                   QStringLiteral("Unescaped '<' not allowed in attributes values\n行: 4\n"
                                  "      <Col width=\"6<4\">")},
        BrokenCase{"Truncated", kTagMismatch.left(kTagMismatch.indexOf("<Col")),
                   QStringLiteral("Premature end of data in tag Grid line 4\n行: 5\n      ")},
        BrokenCase{
            "JapaneseLineCutAtFortyCharacters", kHead + kJapaneseLine + "\r\n</Root>\r\n",
            QStringLiteral("Opening and ending tag mismatch: Title line 3 and Titel\n行: 3\n") +
                Cp932::Decode(kJapaneseLine).left(40)},
        BrokenCase{"Empty", QByteArray(), QStringLiteral("ファイルに XML 文書がありません")},
        BrokenCase{"WhiteSpaceOnly", " \r\n\t\n  ",
                   QStringLiteral("ファイルに XML 文書がありません")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkFileReader, InternalEntitiesAreExpandedInTitleCellsAndAttributes) {
    const QByteArray bytes = Cp932::Encode(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                       "<!DOCTYPE Root [<!ENTITY co \"Company\"><!ENTITY jp \"日本@#38;\"><!ENTITY "
                       "f \"ＭＳ ゴシック\">]>\r\n"
                       "<Root><Title>&co; &amp; &jp;</Title><Grid><Col><Row/></Col>"
                       "<Col><Row fontname=\"&f;\">&jp;&co;</Row></Col></Grid></Root>\r\n"));
    TTable t = FreshTable();
    ReadWorkFileBytes(bytes, t);
    // The entity jp holds an escape code, which is turned into an ampersand after the entity has
    // been expanded, so codes also work from inside entities.
    EXPECT_EQ(t.Title, QStringLiteral("Company & 日本&"));
    EXPECT_EQ(t.CellInfo[1][0].Text, QStringLiteral("日本&Company"));
    EXPECT_EQ(t.CellInfo[1][0].FontName, QStringLiteral("ＭＳ ゴシック"));
}

TEST(WorkFileReader, EntityHoldingAnElementIsNotASimpleText) {
    TTable t = FreshTable();
    const TTable before = t;
    // The element appears only once the entity is expanded, so the check has to look at the
    // expansion and not at the written text of Title.
    const QByteArray bytes =
        "<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY b \"<b>x</b>\">]>"
        "<Root><Title>&b;</Title></Root>";
    try {
        ReadWorkFileBytes(bytes, t);
        FAIL() << "read without error";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("要素は単純テキストノードを含んでいません"));
    }
    EXPECT_EQ(t, before);
}

// Every character a text can hold comes back from a save and an open exactly: controls
// (a CSV import or a reference brings them), a lone CR, CR LF, LF, tabs, the private-use
// characters near the ones the code page uses for stray bytes, non-characters.
TEST(WorkFileReader, EveryCharacterRoundTripsThroughSaveAndOpen) {
    QString all;
    for (char16_t c = 0; c < 0x20; ++c) all += QChar(c);
    for (char16_t c = 0xF700; c <= 0xF71F; ++c) all += QChar(c);
    // The five characters @#13; are typed text here and must not come back as a CR, so saving has
    // to escape what looks like an escape code. The literal is split so that 0041 is not taken
    // into the hex escape before it.
    all += QStringLiteral(
               "\r\n|\r|\n|\t|@#13;|\xFDD0|\xFDD0"
               "0041|\xFFFE\xFFFF|") +
           QChar(0xD800);
    // Blanks around words must survive, although a cell of blanks alone reads as empty. The last
    // text looks like XML references and must stay as typed.
    const QStringList texts = {all,
                               QStringLiteral("\rx"),
                               QStringLiteral("a\rb"),
                               QStringLiteral("x\r\ny\nz\r"),
                               QString(QChar(0)),
                               QString(QChar(0xF700)) + u'T',
                               QStringLiteral(" lead and trail "),
                               QStringLiteral("&#x1;&amp;")};
    TTable t = FreshTable();
    t.Grid.SetRowCount(static_cast<int>(texts.size()) + 1);
    t.InitCellInfo();
    t.Title = all;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Each text is saved both as element content and as an attribute, because an XML parser
        // turns raw tabs and line breaks in attributes into blanks.
        t.CellInfo[1][static_cast<int>(i)].Text = texts[i];
        t.CellInfo[2][static_cast<int>(i)].FontName = texts[i];
    }
    TTable back = FreshTable();
    ReadWorkFileBytes(WorkFileBytes(t), back);
    EXPECT_EQ(back.Title, t.Title);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(back.CellInfo[1][static_cast<int>(i)].Text, texts[i]) << i;
        EXPECT_EQ(back.CellInfo[2][static_cast<int>(i)].FontName, texts[i]) << i;
    }
    EXPECT_EQ(back, t);
}

// The first read gets these characters from references, the second from whatever WorkFileBytes
// wrote for them, and both must give the same title.
TEST(WorkFileReader, PrivateUseReferenceReadsAsItself) {
    TTable t = FreshTable();
    ReadWorkFileBytes(WorkFile(QStringLiteral("<Title>&#xF700;T&#xF71F;</Title>")), t);
    EXPECT_EQ(t.Title, QString(QChar(0xF700)) + u'T' + QChar(0xF71F));
    TTable back = FreshTable();
    ReadWorkFileBytes(WorkFileBytes(t), back);
    EXPECT_EQ(back.Title, t.Title);
}

TEST(WorkFileReader, ControlCharactersAreReadFromReferencesAndRawInAnyTextFile) {
    // XML 1.0 allows neither a reference to character 0 nor the raw byte 01, yet the title has to
    // hold both; this must work with a declared Shift_JIS and with no declaration at all.
    for (const QByteArray& head :
         {QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"), QByteArray()}) {
        TTable t = FreshTable();
        ReadWorkFileBytes(head +
                              "<Root><Title>a&#x0;b\x01"
                              "c&#31;</Title></Root>",
                          t);
        EXPECT_EQ(t.Title, QStringLiteral("a") + QChar(0) + u'b' + QChar(1) + u'c' + QChar(31))
            << head.constData();
    }
}

// A long file is read in pieces: double-byte characters and references cut by a piece's
// end must come out whole.
TEST(WorkFileReader, LargeFileReadsBackExactly) {
    TTable t = FreshTable();
    t.Grid.SetColCount(7);
    t.Grid.SetRowCount(900);
    t.InitCellInfo();
    const QString pieces[] = {QStringLiteral("日本語"), QStringLiteral("\x01"),
                              QStringLiteral("€"),      QStringLiteral("a\rb"),
                              QStringLiteral("&<>"),    QStringLiteral("ｱ")};
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 900; ++r) {
            QString text;
            // Cells get 0 to 10 pieces, starting at a varying one: column 1, row 0 gets seven,
            // beginning with the control character. The uneven lengths spread multi-byte
            // characters and references over many offsets.
            for (int k = 0; k < (c * 7 + r) % 11; ++k) text += pieces[(c + r + k) % 6];
            t.CellInfo[c][r].Text = text;
            // Runs from 0 to 39, so a size of 0 must be saved as such and not fall back to 9.
            t.CellInfo[c][r].FontSize = r % 40;
        }
    t.Grid.SetRowHeight(899, 33);
    const QByteArray bytes = WorkFileBytes(t);
    // A smaller file might fit into one piece, and no character would be cut; 3 * 256 * 1024 is
    // 786432 bytes.
    ASSERT_GT(bytes.size(), 3 * 256 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.tbn"));
    ASSERT_TRUE(WriteBytes(path, bytes));
    TTable back = FreshTable();
    ReadWorkFile(path, back);
    EXPECT_EQ(back, t);
}

// A column before the first Col is placed by the row count of that Col.
TEST(WorkFileReader, ColumnBeforeTheFirstColUsesItsRowCount) {
    TTable t = FreshTable();
    t.CellInfo[0][2].Text = QStringLiteral("kept");
    // Other becomes column 0 although it is no Col, and the Col after it sets the row count to 3.
    // Its single Row leaves row 2 of that column alone, hence the text kept from before.
    ReadWorkFileBytes(
        WorkFile(QStringLiteral("<Grid><Other width=\"50\"><Row height=\"30\">a</Row>"
                                "</Other><Col><Row/><Row/><Row>c</Row></Col></Grid>")),
        t);
    EXPECT_EQ(t.Grid.ColCount(), 2);
    EXPECT_EQ(t.Grid.RowCount(), 3);
    EXPECT_EQ(t.Grid.ColWidth(0), 50);
    EXPECT_EQ(t.CellInfo[0][0].Text, QStringLiteral("a"));
    EXPECT_EQ(t.CellInfo[0][2].Text, QStringLiteral("kept"));
    EXPECT_EQ(t.CellInfo[1][2].Text, QStringLiteral("c"));
    // A height belongs to the whole row, so each column's Row sets it again: 30 from Other, then
    // 20 from the Row without a height.
    EXPECT_EQ(t.Grid.RowHeight(0), 20) << "the last column's height wins";

    // Here Other has two rows while the Col allows one, so its second Row is out of range even
    // though it comes earlier in the file.
    TTable longer = FreshTable();
    const TTable before = longer;
    try {
        ReadWorkFileBytes(
            WorkFile(QStringLiteral("<Grid><Other><Row/><Row/></Other><Col><Row/></Col></Grid>")),
            longer);
        FAIL() << "read without error";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("グリッドインデックス が範囲を超えています"));
    }
    EXPECT_EQ(longer, before);
}

// Comments and texts count as columns and cells where they stand.
TEST(WorkFileReader, CommentsAndTextsCountAsNodes) {
    TTable t = FreshTable();
    // The comment takes column 0 and the Col column 1, while the blanks around them count for
    // nothing. Inside the Col, the bare text stands between two Rows and takes row 1.
    ReadWorkFileBytes(
        WorkFile(QStringLiteral("<Grid>\r\n <!--c--> <Col><Row/>text<Row>x</Row></Col>"
                                "</Grid>")),
        t);
    EXPECT_EQ(t.Grid.ColCount(), 2);
    EXPECT_EQ(t.Grid.RowCount(), 3);
    EXPECT_EQ(t.CellInfo[1][1].Text, QStringLiteral("text"));
    EXPECT_EQ(t.CellInfo[1][1].FontSize, 9);
    EXPECT_EQ(t.CellInfo[1][2].Text, QStringLiteral("x"));
}

// A parse error after a cell that cannot be read is still the error reported: the whole
// file is parsed before any of it counts.
TEST(WorkFileReader, ParseErrorWinsOverAnEarlierBadCell) {
    TTable t = FreshTable();
    try {
        // The bad fontsize alone would fail with the integer message; the unclosed Oops behind it
        // must win, so a cell's error cannot be reported while parsing still goes on.
        ReadWorkFileBytes(WorkFile(QStringLiteral("<Grid><Col><Row fontsize=\"x\"/></Col></Grid>"
                                                  "<Title>a</Title><Oops></Root>")),
                          t);
        FAIL() << "read without error";
    } catch (const TabulonError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Opening and ending tag mismatch")))
            << e.Message().toStdString();
    }
}

TEST(WorkFileReader, ParseErrorGivesReasonLineAndLineText) {
    TTable t = FreshTable();
    const QString faulty = QStringLiteral(
        "   <Title>表のタイトルとても長い長い長い長い長い長い長い長い長い長い長い長い</Titel>");
    const QByteArray bytes = Cp932::Encode(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<Root>\r\n") + faulty +
        QStringLiteral("\r\n</Root>\r\n"));
    try {
        ReadWorkFileBytes(bytes, t);
        FAIL() << "no parse error";
    } catch (const TabulonError& e) {
        const QStringList parts = e.Message().split(u'\n');
        ASSERT_EQ(parts.size(), 3) << e.Message().toStdString();
        EXPECT_FALSE(parts[0].isEmpty());
        EXPECT_EQ(parts[1], QStringLiteral("行: 3"));
        EXPECT_EQ(parts[2], faulty.left(40));
    }
}

TEST(WorkFileReader, EmptyFileAndUnknownEncodingFail) {
    TTable t = FreshTable();
    EXPECT_THROW(ReadWorkFileBytes(QByteArray(), t), TabulonError);
    EXPECT_THROW(
        ReadWorkFileBytes(QByteArray("<?xml version=\"1.0\" encoding=\"x-nonsense\"?><Root/>"), t),
        TabulonError);
}

TEST(WorkFileReader, ExternalEntitiesAreNeverLoaded) {
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(WriteBytes(secret, "SECRET"));
    const QByteArray bytes =
        QByteArray("<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY x SYSTEM \"file://") +
        secret.toUtf8() + "\">]><Root><Title>&x;</Title></Root>";
    TTable t = FreshTable();
    // Either outcome is accepted, a refused file or one read without the entity's text; what
    // counts is that the other file's contents do not reach the title.
    try {
        ReadWorkFileBytes(bytes, t);
    } catch (const TabulonError&) {
    }
    EXPECT_FALSE(t.Title.contains(QStringLiteral("SECRET")));
}

TEST(WorkFileReader, MissingTitleAndVersionStillOpen) {
    TTable t = FreshTable();
    // Set so that clearing can be seen: unlike cells out of reach, a title that the file lacks
    // does not stay.
    t.Title = QStringLiteral("old");
    ReadWorkFileBytes(WorkFile(QStringLiteral("<Grid><Col width=\"70\"><Row/><Row/></Col>"
                                              "<Col><Row/><Row/></Col></Grid>")),
                      t);
    EXPECT_TRUE(t.Title.isEmpty());
    EXPECT_EQ(t.Grid.ColCount(), 2);
    EXPECT_EQ(t.Grid.ColWidth(0), 70);
}

TEST(WorkFileReader, ShortColumnKeepsTheCellsItDoesNotReach) {
    TTable t = FreshTable();
    t.CellInfo[2][3].Text = QStringLiteral("stays");
    t.CellInfo[2][3].Bold = true;
    // The first Col sets four rows; the third fills only rows 0 and 1 of column 2, so row 3 keeps
    // its old text and Bold.
    ReadWorkFileBytes(
        WorkFile(QStringLiteral("<Grid><Col><Row/><Row/><Row/><Row/></Col><Col><Row/></Col>"
                                "<Col><Row/><Row>new</Row></Col></Grid>")),
        t);
    EXPECT_EQ(t.Grid.ColCount(), 3);
    EXPECT_EQ(t.Grid.RowCount(), 4);
    EXPECT_EQ(t.CellInfo[2][1].Text, QStringLiteral("new"));
    EXPECT_EQ(t.CellInfo[2][3].Text, QStringLiteral("stays"));
    EXPECT_TRUE(t.CellInfo[2][3].Bold);
}

TEST(WorkFileReader, SingleColumnAndEmptyGrid) {
    TTable one = FreshTable();
    ReadWorkFileBytes(
        WorkFile(QStringLiteral("<Grid><Col width=\"90\"><Row>x</Row><Row/></Col></Grid>")), one);
    EXPECT_EQ(one.Grid.ColCount(), 1);
    EXPECT_EQ(one.Grid.FixedCols(), 0) << "a one-column grid has no header column";
    EXPECT_EQ(one.Grid.FixedRows(), 1);
    EXPECT_EQ(one.CellInfo[0][0].Text, QStringLiteral("x"));

    TTable empty = FreshTable();
    // A width other than 64, to show that an empty Grid resets it.
    empty.Grid.SetColWidth(0, 10);
    ReadWorkFileBytes(WorkFile(QStringLiteral("<Grid></Grid>")), empty);
    EXPECT_EQ(empty.Grid.ColCount(), 1);
    EXPECT_EQ(empty.Grid.RowCount(), 1);
    EXPECT_EQ(empty.Grid.ColWidth(0), 64);
    EXPECT_EQ(empty.CellInfo.ColCount(), 1);
    EXPECT_EQ(empty.CellInfo.RowCount(), 1);
}

TEST(WorkFileReader, OtherDeclaredEncodingsAreDecodedByTheParser) {
    TTable t = FreshTable();
    ReadWorkFileBytes(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><Title>日本</Title>"
                       "<Grid><Col><Row>～</Row></Col></Grid></Root>")
            .toUtf8(),
        t);
    EXPECT_EQ(t.Title, QStringLiteral("日本"));
    EXPECT_EQ(t.CellInfo[0][0].Text, QStringLiteral("～"));
}

TEST(WorkFileReader, MissingFileCannotBeOpened) {
    TTable t = FreshTable();
    const TTable before = t;
    const QString path = QStringLiteral("/nonexistent/dir/x.tbn");
    try {
        ReadWorkFile(path, t);
        FAIL();
    } catch (const TabulonError& e) {
        // The folder is what does not exist, and the message says so rather than blaming the file.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("ファイル %1 は開けません: フォルダがありません").arg(path));
    }
    EXPECT_EQ(t, before);
}

// A failure inside any callback the XML parser calls (out of memory, here raised by the
// probe) comes out of the reader as it was raised, once the parser has returned; the
// parser is stopped, nothing after it does any work, and the table is as it was.
struct CallbackCase {
    const char* name;
    WorkFileCallback callback;
    QByteArray bytes;
};

class ReaderCallbackFailure : public ::testing::TestWithParam<CallbackCase> {
  protected:
    enum class Raise { OutOfMemory, OwnError };
    // What the probe makes fail, and what it saw.
    static inline WorkFileCallback target{};
    static inline Raise raise{};
    static inline bool failed = false;
    static inline int callsAfterFailure = 0;

    // Passed to the reader as a plain function, so it has no object to keep state in; everything
    // it needs is in the static members, which the test must set before each read.
    static void Probe(WorkFileCallback callback) {
        // Checked before the kind of callback, so that a later call of any kind counts, not just
        // one of the target's.
        if (failed) {
            ++callsAfterFailure;
            return;
        }
        if (callback != target) return;
        failed = true;
        if (raise == Raise::OutOfMemory) throw std::bad_alloc();
        throw TabulonError(QStringLiteral("途中で失敗"));
    }
};

TEST_P(ReaderCallbackFailure, IsRaisedAfterTheParserReturns) {
    for (const Raise r : {Raise::OutOfMemory, Raise::OwnError}) {
        SCOPED_TRACE(r == Raise::OutOfMemory ? "out of memory" : "own error");
        target = GetParam().callback;
        raise = r;
        failed = false;
        callsAfterFailure = 0;
        TTable t = FreshTable();
        t.Title = QStringLiteral("open");
        t.CellInfo[1][1].Text = QStringLiteral("typed");
        const TTable before = t;
        if (r == Raise::OutOfMemory) {
            // The type must survive: bad_alloc may not arrive as a TabulonError.
            EXPECT_THROW(ReadWorkFileBytes(GetParam().bytes, t, &Probe), std::bad_alloc);
        } else {
            try {
                ReadWorkFileBytes(GetParam().bytes, t, &Probe);
                ADD_FAILURE() << "read without error";
            } catch (const TabulonError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("途中で失敗"));
            }
        }
        EXPECT_TRUE(failed) << "the file never reached the callback";
        EXPECT_EQ(callsAfterFailure, 0) << "the parser went on calling the reader";
        EXPECT_EQ(t, before);
    }
}

// Holds a comment, a processing instruction and a CDATA section besides elements and text, so one
// file serves seven cases. Read normally, the CDATA cell would be refused, but the probe throws
// before that matters.
const QString kEveryNode = QStringLiteral(
    "<Title>t</Title><Grid><!--c--><?pi x?><Col width=\"64\"><Row height=\"20\">a</Row>"
    "<Row><![CDATA[x]]></Row></Col></Grid>");
// The declared entity in Title makes the parser ask for its value, which is what reaches
// GetEntity.
const QByteArray kEntities =
    "<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY co \"Company\">]>"
    "<Root><Title>&co;</Title><Grid><Col><Row/></Col></Grid></Root>";
// With an external subset that is never loaded, an undeclared entity stays a reference.
const QByteArray kUndeclaredEntity =
    "<?xml version=\"1.0\"?><!DOCTYPE Root SYSTEM \"none.dtd\">"
    "<Root><Grid><Col><Row>&u;</Row></Col></Grid></Root>";

// The last case puts the mismatched tags inside an entity's value, so the error is raised while
// the parser is working through the entity and not the file's own text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderCallbackFailure,
    ::testing::Values(
        CallbackCase{"Read", WorkFileCallback::Read, WorkFile(kEveryNode)},
        CallbackCase{"StartElement", WorkFileCallback::StartElement, WorkFile(kEveryNode)},
        CallbackCase{"EndElement", WorkFileCallback::EndElement, WorkFile(kEveryNode)},
        CallbackCase{"Characters", WorkFileCallback::Characters, WorkFile(kEveryNode)},
        CallbackCase{"Comment", WorkFileCallback::Comment, WorkFile(kEveryNode)},
        CallbackCase{"ProcessingInstruction", WorkFileCallback::ProcessingInstruction,
                     WorkFile(kEveryNode)},
        CallbackCase{"CData", WorkFileCallback::CData, WorkFile(kEveryNode)},
        CallbackCase{"GetEntity", WorkFileCallback::GetEntity, kEntities},
        CallbackCase{"Reference", WorkFileCallback::Reference, kUndeclaredEntity},
        CallbackCase{"Error", WorkFileCallback::Error, kTagMismatch},
        CallbackCase{"ErrorInsideAnEntity", WorkFileCallback::Error,
                     "<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY b \"<b>x</c>\">]>"
                     "<Root><Title>&b;</Title></Root>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
