#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "files/WorkFileReader.h"
#include "platform/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

QString Cell(const QString& attributes, const QString& content = {}) {
    return QStringLiteral("<Row ") + attributes + u'>' + content + QStringLiteral("</Row>");
}

// A file with one header column and one data column of two cells; the data cell (1, 1)
// is given by `cell`.
QByteArray OneCellFile(const QString& cell) {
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

const TCellInfo& C(const TTable& t) { return t.CellInfo[1][1]; }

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
                     EXPECT_EQ(C(t).FontSize, 9);
                     EXPECT_EQ(C(t).BackColor, 0xFFFFFF);
                     EXPECT_EQ(t.Grid.RowHeight(1), 20);
                 }},
        CellCase{"BadHeightIsTwenty", Cell(QStringLiteral("height=\"abc\"")),
                 [](const TTable& t) { EXPECT_EQ(t.Grid.RowHeight(1), 20); }},
        CellCase{"FlagsAreTrueOnlyForYes",
                 Cell(QStringLiteral("f_bold=\"Yes\" f_italic=\"true\" f_underline=\"yes\"")),
                 [](const TTable& t) {
                     EXPECT_FALSE(C(t).Bold);
                     EXPECT_FALSE(C(t).Italic);
                     EXPECT_TRUE(C(t).Underline);
                 }},
        CellCase{"ColourTexts", Cell(QStringLiteral("fontcolor=\"CLRED\" backcolor=\"$80000019\"")),
                 [](const TTable& t) {
                     EXPECT_EQ(C(t).FontColor, 0x000000FF);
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
    try {
        ReadWorkFileBytes(WorkFile(GetParam().body), t);
        ADD_FAILURE() << "read without error";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
}

const QString kGridHead = QStringLiteral("<Grid><Col><Row/><Row/></Col><Col><Row/>");
const QString kNotSimple = QStringLiteral("要素は単純テキストノードを含んでいません");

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
    try {
        ReadWorkFileBytes(bytes, t);
    } catch (const TabulonError&) {
    }
    EXPECT_FALSE(t.Title.contains(QStringLiteral("SECRET")));
}

TEST(WorkFileReader, MissingTitleAndVersionStillOpen) {
    TTable t = FreshTable();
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
        EXPECT_EQ(e.Message(), QStringLiteral("ファイル %1 は開けません").arg(path));
    }
    EXPECT_EQ(t, before);
}

}  // namespace
