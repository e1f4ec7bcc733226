#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(CliConvert, CsvBecomesTheWorkFileTheProgramWouldSave) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("prices.CSV"));
    ASSERT_TRUE(WriteBytes(csv, "a,b\r\n\x95\x5C,\"x y\"\r\n"));
    const QString out = dir.filePath(QStringLiteral("out.tbn"));
    const CliResult r = RunCli({QStringLiteral("convert"), csv, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    TTable expected = FreshTable();
    expected.Title = QStringLiteral("prices");
    expected.Grid.SetColCount(3);
    expected.Grid.SetRowCount(3);
    expected.InitCellInfo();
    expected.CellInfo[1][1].Text = QStringLiteral("a");
    expected.CellInfo[2][1].Text = QStringLiteral("b");
    expected.CellInfo[1][2].Text = QStringLiteral("表");
    expected.CellInfo[2][2].Text = QStringLiteral("x y");
    EXPECT_EQ(ReadBytes(out), WorkFileBytes(expected));
}

TEST(CliConvert, WorkFileConvertsToTheSameBytes) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("copy.tbn"));
    const QString in = TestDataPath("worked-example/expected.tbn");
    const CliResult r = RunCli({QStringLiteral("convert"), in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(ReadBytes(out), ReadBytes(in));
}

TEST(CliConvert, BrokenInputFailsWithTheMessageAndWritesNothing) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("broken.tbn"));
    ASSERT_TRUE(WriteBytes(
        in, WorkFile(QStringLiteral("<Grid><Col><Row fontsize=\"big\"/></Col></Grid>"))));
    const QString out = dir.filePath(QStringLiteral("out.tbn"));
    const CliResult r = RunCli({QStringLiteral("convert"), in, out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(), QStringLiteral("'big' は整数ではありません"));
    EXPECT_FALSE(QFile::exists(out));
}

TEST(CliConvert, UsageErrorsAndHelp) {
    EXPECT_EQ(RunCli({}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("convert"), QStringLiteral("only-one")}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("frobnicate")}).exitCode, 2);
    const CliResult help = RunCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("convert INPUT OUTPUT"));
}

TEST(CliConvert, MissingInputIsAnInputFailure) {
    QTemporaryDir dir;
    const CliResult r = RunCli({QStringLiteral("convert"), dir.filePath(QStringLiteral("none.tbn")),
                                dir.filePath(QStringLiteral("o.tbn"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("は開けません")));
}

}  // namespace
