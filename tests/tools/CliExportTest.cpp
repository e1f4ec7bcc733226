/*
 * Runs the command-line tool's export as a separate process and checks the files it leaves, what
 * it prints and its exit code. Where expected pages are needed, the same CSV is imported into a
 * fresh table in this process and exported, or its pages counted, through the program's own
 * functions. The tests share a fixture that writes the CSV into a temporary folder, where the
 * output goes too.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "files/CsvImport.h"
#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PagePlan.h"
#include "platform/Fonts.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestFiles.h"

namespace {

class CliExport : public ::testing::Test {
  protected:
    // The comparisons draw and count pages in this process, so it needs the substitutes itself,
    // before the first test.
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
    void SetUp() override {
        QByteArray csv;
        for (int r = 0; r < 30; ++r) {
            // 0x95 cannot begin a UTF-8 character, so the import meets text that is not UTF-8;
            // 0x5C is also the ASCII backslash.
            for (int c = 0; c < 12; ++c)
                csv += "\x95\x5C" + QByteArray::number(r * 12 + c) + " long,";
            csv += "\r\n";
        }
        csvPath = dir.filePath(QStringLiteral("wide.csv"));
        ASSERT_TRUE(WriteBytes(csvPath, csv));
    }
    QTemporaryDir dir;
    QString csvPath;
};

TEST_F(CliExport, WritesExactlyThePagesTheProgramWrites) {
    struct Choice {
        const char* mode;
        const char* order;
        TOutputMode m;
        TPageOrder o;
    };
    for (const Choice& c : {Choice{"frame-first", "across", omFrameFirst, pgAcrossFirst},
                            Choice{"size-first", "down", omSizeFirst, pgDownFirst},
                            Choice{"shrink", "across", omShrink, pgAcrossFirst},
                            Choice{"as-is", "down", omAsIs, pgDownFirst}}) {
        const QString cliDir = dir.filePath(QStringLiteral("cli-") + QString::fromUtf8(c.mode));
        const QString appDir = dir.filePath(QStringLiteral("app-") + QString::fromUtf8(c.mode));
        QDir().mkpath(cliDir);
        QDir().mkpath(appDir);
        const CliResult r =
            RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--out"), cliDir,
                    QStringLiteral("--mode"), QString::fromUtf8(c.mode), QStringLiteral("--order"),
                    QString::fromUtf8(c.order), QStringLiteral("--verbose")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList lines = r.OutLines();

        // The tool gets no --title, so the names below agree only if its default title leads to
        // the same names as table.Title.
        TTable table = FreshTable();
        ImportCsvFile(csvPath, table);
        const TOutputResult app = ExportPages(table, table.Title, c.m, c.o, TJpegEncoder(), appDir);
        ASSERT_EQ(static_cast<size_t>(lines.size()), app.written.size()) << c.mode;
        for (size_t i = 0; i < app.written.size(); ++i) {
            const QString name = QFileInfo(app.written[i]).fileName();
            EXPECT_EQ(lines[static_cast<qsizetype>(i)], cliDir + u'/' + name);
            EXPECT_EQ(ReadBytes(cliDir + u'/' + name), ReadBytes(app.written[i]))
                << name.toStdString();
        }
    }
}

// With no --out the page lands in the working directory, RunCli's second argument. The title loses
// its outer blanks, and the single page carries no number.
TEST_F(CliExport, TitleOptionAndDefaultDirectory) {
    const CliResult r =
        RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--title"),
                QStringLiteral(" 表 "), QStringLiteral("--mode"), QStringLiteral("shrink")},
               dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << "without --verbose an export prints nothing";
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("表.jpg"))));
}

// On a terminal the export shows how far it is on stderr; stdout stays empty.
TEST_F(CliExport, ProgressGoesToATerminalOnStderr) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    // Kept open here until the last read, so the terminal does not count as hung up when the tool
    // exits.
    const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    // Otherwise the read in drain would block as soon as the terminal had nothing to give.
    fcntl(terminal, F_SETFL, O_NONBLOCK);

    QProcess p;
    // Runs in the child after QProcess has set up its channels: stderr becomes the terminal,
    // stdout stays on the pipe read below.
    p.setChildProcessModifier([side] { dup2(side, STDERR_FILENO); });
    p.start(QStringLiteral(TABULON_CLI),
            {QStringLiteral("export"), csvPath, QStringLiteral("--out"), dir.path()});
    QByteArray shown;
    // Called between the 20 ms waits so that the terminal's buffer cannot fill and block the tool,
    // and once more for what came just before the exit.
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
    };
    while (!p.waitForFinished(20)) drain();
    drain();
    close(side);
    close(terminal);

    ASSERT_EQ(p.exitCode(), 0) << shown.constData();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    TTable table = FreshTable();
    ImportCsvFile(csvPath, table);
    // The command names no mode, so this relies on its default giving as many pages as
    // frame-first.
    const std::int64_t pages = TPagePlan(table, omFrameFirst, pgAcrossFirst).Count();
    ASSERT_GT(pages, 1);
    const QString last = QStringLiteral("export: %1/%1 pages").arg(pages);
    EXPECT_TRUE(QString::fromUtf8(shown).contains(last)) << shown.constData();
    EXPECT_TRUE(shown.endsWith('\n')) << "the progress line is ended";
}

// Exit code 1 is a run that failed, 2 a command line that could not be used.
TEST_F(CliExport, FailuresAndUsage) {
    const CliResult missingDir = RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--out"),
                                         dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missingDir.exitCode, 1);
    EXPECT_TRUE(
        missingDir.ErrText().contains(QStringLiteral("を作成できません: フォルダがありません")))
        << missingDir.ErrText().toStdString();
    EXPECT_EQ(RunCli({QStringLiteral("export")}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--mode"),
                      QStringLiteral("zoom")})
                  .exitCode,
              2);
    EXPECT_EQ(RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--order")}).exitCode, 2);
}

}  // namespace
