// tabulon-cli export with a page size, repeated headings and the proportional shrink.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "files/CsvImport.h"
#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PagePlan.h"
#include "platform/Fonts.h"
#include "tests/support/CliRunner.h"
#include "tests/support/JpegProbe.h"
#include "tests/support/TestFiles.h"

namespace {

// Gives each test its own temporary directory with a CSV table of 40 lines, and a way to run the
// tool's export on it.
class CliPageLayout : public ::testing::Test {
  protected:
    // ExportPages also runs inside the test process, which needs the same font substitutes the
    // tool registers in its main(); otherwise the two sets of pages could differ.
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
    void SetUp() override {
        QByteArray csv;
        for (int r = 0; r < 40; ++r) {
            for (int c = 0; c < 14; ++c) csv += "\x95\x5C" + QByteArray::number(r * 14 + c) + ",";
            csv += "\r\n";
        }
        csvPath = dir.filePath(QStringLiteral("table.csv"));
        ASSERT_TRUE(WriteBytes(csvPath, csv));
    }
    // --verbose is always passed because it makes the tool list the written files on stdout, where
    // the tests pick up the paths.
    CliResult Export(const QString& out, const QStringList& options) {
        QDir().mkpath(out);
        return RunCli(QStringList{QStringLiteral("export"), csvPath, QStringLiteral("--out"), out,
                                  QStringLiteral("--verbose")} +
                      options);
    }
    QTemporaryDir dir;
    QString csvPath;
};

// Pairs the tool's options with the arguments that ask ExportPages for the same pages. The two
// halves are matched by hand, so a change to one needs the same change in the other.
struct LayoutCase {
    QStringList options;
    TOutputMode mode;
    TPageOrder order;
    TPageLayout layout;
};

// The tool writes the pages the program makes with the same layout, at the chosen size.
TEST_F(CliPageLayout, WritesThePagesOfTheChosenLayout) {
    // Parts not named in the options are expected at their defaults: the third case gives no page
    // size and expects 480x272. The second writes 800X480 to cover the capital X.
    const LayoutCase cases[] = {
        {{QStringLiteral("--page-size"), QStringLiteral("1072x1448"),
          QStringLiteral("--repeat-rows"), QStringLiteral("1"), QStringLiteral("--repeat-cols"),
          QStringLiteral("1")},
         omFrameFirst,
         pgAcrossFirst,
         TPageLayout{1072, 1448, 1, 1, false}},
        {{QStringLiteral("--mode"), QStringLiteral("size-first"), QStringLiteral("--order"),
          QStringLiteral("down"), QStringLiteral("--page-size"), QStringLiteral("800X480"),
          QStringLiteral("--repeat-rows"), QStringLiteral("2")},
         omSizeFirst,
         pgDownFirst,
         TPageLayout{800, 480, 2, 0, false}},
        {{QStringLiteral("--mode"), QStringLiteral("shrink"), QStringLiteral("--keep-aspect")},
         omShrink,
         pgAcrossFirst,
         TPageLayout{480, 272, 0, 0, true}},
        {{QStringLiteral("--mode"), QStringLiteral("shrink"), QStringLiteral("--page-size"),
          QStringLiteral("1920x1080")},
         omShrink,
         pgAcrossFirst,
         TPageLayout{1920, 1080, 0, 0, false}},
    };
    TTable table = FreshTable();
    // Filling a fresh table by ImportCsvFile is what the tool does for a name ending in .csv, so
    // both sides start from equal tables.
    ImportCsvFile(csvPath, table);
    int i = 0;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString cliDir = dir.filePath(QStringLiteral("cli%1").arg(i));
        // The number goes up only here, after cliDir has used it, so a case gets a matching pair
        // such as cli0 and app0.
        const QString appDir = dir.filePath(QStringLiteral("app%1").arg(i++));
        const CliResult r = Export(cliDir, c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QDir().mkpath(appDir);
        const TOutputResult app =
            ExportPages(table, table.Title, c.mode, c.order, c.layout, TJpegEncoder(), appDir);
        const QStringList lines = r.OutLines();
        // Has to stop the test on a mismatch, since the loop below indexes lines by the count of
        // app.written.
        ASSERT_EQ(static_cast<size_t>(lines.size()), app.written.size());
        for (size_t n = 0; n < app.written.size(); ++n) {
            const QByteArray bytes = ReadBytes(lines[static_cast<qsizetype>(n)]);
            // Comparing inside EXPECT_TRUE keeps the raw JPEG bytes out of the failure message;
            // the page index is printed instead.
            EXPECT_TRUE(bytes == ReadBytes(app.written[n])) << n;
            const JpegProbe probe = ProbeJpeg(bytes);
            ASSERT_TRUE(probe.ok);
            EXPECT_EQ(QSize(probe.width, probe.height), QSize(c.layout.width, c.layout.height));
        }
    }
}

// Values that can be judged from the command line alone end with 2. Headings that leave no room
// are found only when the pages are planned for a real table, so they end with 1.
TEST_F(CliPageLayout, RefusesBadValuesAsUsageAndHeadingsWithoutRoomAsFailure) {
    struct Bad {
        QStringList options;
        int exitCode;
        const char* says;
    };
    // The sizes cover the separate ways to fail: 480 has one side, 480x has an empty second side,
    // 15 and 10001 lie just outside the limits, and -480 is a number but too small.
    const Bad cases[] = {
        {{QStringLiteral("--page-size"), QStringLiteral("abc")}, 2, "bad page size 'abc'"},
        {{QStringLiteral("--page-size"), QStringLiteral("480")}, 2, "bad page size"},
        {{QStringLiteral("--page-size"), QStringLiteral("480x")}, 2, "bad page size"},
        {{QStringLiteral("--page-size"), QStringLiteral("15x272")}, 2, "16 to 10000"},
        {{QStringLiteral("--page-size"), QStringLiteral("480x10001")}, 2, "16 to 10000"},
        {{QStringLiteral("--page-size"), QStringLiteral("-480x272")}, 2, "bad page size"},
        {{QStringLiteral("--repeat-rows"), QStringLiteral("-1")}, 2, "--repeat-rows"},
        {{QStringLiteral("--repeat-cols"), QStringLiteral("two")}, 2, "--repeat-cols"},
        {{QStringLiteral("--repeat-cols"), QStringLiteral("100")},
         1,
         "見出し列のほかに分割する列がありません"},
        {{QStringLiteral("--repeat-rows"), QStringLiteral("13")},
         1,
         "見出し行がページの高さに収まりません"},
        {{QStringLiteral("--page-size"), QStringLiteral("64x272"), QStringLiteral("--repeat-cols"),
          QStringLiteral("1")},
         1,
         "見出し列がページの幅に収まりません"},
    };
    int i = 0;
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        // A directory for each case, so files written by one cannot be blamed on another.
        const QString out = dir.filePath(QStringLiteral("bad%1").arg(i++));
        const CliResult r = Export(out, c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.ErrText().contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty()) << "nothing written";
    }
    // The page options belong to export.
    const CliResult convert =
        RunCli({QStringLiteral("convert"), csvPath, dir.filePath(QStringLiteral("t.tbn")),
                QStringLiteral("--keep-aspect")});
    EXPECT_EQ(convert.exitCode, 2);
    EXPECT_TRUE(convert.ErrText().contains(QStringLiteral("--keep-aspect is an export option")));
}

}  // namespace
