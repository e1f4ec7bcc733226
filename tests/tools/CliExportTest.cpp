#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "files/CsvImport.h"
#include "output/OutputRun.h"
#include "platform/Fonts.h"
#include "tests/support/TestFiles.h"

namespace {

struct CliResult {
    int exitCode;
    QStringList lines;
    QString err;
};

CliResult RunCli(const QStringList& args, const QString& workingDir = QString()) {
    QProcess p;
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(TABULON_CLI), args);
    p.waitForFinished(120000);
    return {p.exitCode(),
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8(p.readAllStandardError())};
}

class CliExport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
    void SetUp() override {
        QByteArray csv;
        for (int r = 0; r < 30; ++r) {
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
        const CliResult r = RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--out"),
                                    cliDir, QStringLiteral("--mode"), QString::fromUtf8(c.mode),
                                    QStringLiteral("--order"), QString::fromUtf8(c.order)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

        TTable table = FreshTable();
        ImportCsvFile(csvPath, table);
        const TOutputResult app = ExportPages(table, table.Title, c.m, c.o, appDir);
        ASSERT_EQ(static_cast<size_t>(r.lines.size()), app.written.size()) << c.mode;
        for (size_t i = 0; i < app.written.size(); ++i) {
            const QString name = QFileInfo(app.written[i]).fileName();
            EXPECT_EQ(r.lines[static_cast<qsizetype>(i)], cliDir + u'/' + name);
            EXPECT_EQ(ReadBytes(cliDir + u'/' + name), ReadBytes(app.written[i]))
                << name.toStdString();
        }
    }
}

TEST_F(CliExport, TitleOptionAndDefaultDirectory) {
    const CliResult r =
        RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--title"),
                QStringLiteral(" 表 "), QStringLiteral("--mode"), QStringLiteral("shrink")},
               dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("表.jpg"))));
}

TEST_F(CliExport, FailuresAndUsage) {
    const CliResult missingDir = RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--out"),
                                         dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missingDir.exitCode, 1);
    EXPECT_TRUE(missingDir.err.contains(QStringLiteral("を作成できません")));
    EXPECT_EQ(RunCli({QStringLiteral("export")}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--mode"),
                      QStringLiteral("zoom")})
                  .exitCode,
              2);
    EXPECT_EQ(RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--order")}).exitCode, 2);
}

}  // namespace
