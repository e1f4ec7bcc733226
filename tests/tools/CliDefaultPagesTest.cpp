// The pages written with every page choice at its default are the very files the export
// wrote before those choices existed (tests/data/default-pages).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/CliRunner.h"
#include "tests/support/TestFiles.h"

namespace {

struct DefaultCase {
    const char* folder;  // expected pages, under tests/data/default-pages
    const char* input;   // relative to tests/data
    QStringList choices;
};

const DefaultCase kCases[] = {
    {"frame-first-across",
     "default-pages/varied.tbn",
     {QStringLiteral("--mode"), QStringLiteral("frame-first"), QStringLiteral("--order"),
      QStringLiteral("across")}},
    {"size-first-down",
     "default-pages/varied.tbn",
     {QStringLiteral("--mode"), QStringLiteral("size-first"), QStringLiteral("--order"),
      QStringLiteral("down")}},
    {"shrink", "default-pages/varied.tbn", {QStringLiteral("--mode"), QStringLiteral("shrink")}},
    {"as-is", "default-pages/varied.tbn", {QStringLiteral("--mode"), QStringLiteral("as-is")}},
    {"worked-frame-first-down",
     "worked-example/expected.tbn",
     {QStringLiteral("--mode"), QStringLiteral("frame-first"), QStringLiteral("--order"),
      QStringLiteral("down")}},
};

// Exports every case with `extra` options into a fresh folder and compares the files
// with the expected ones, names and bytes.
void ExpectDefaultPages(const QStringList& extra) {
    for (const DefaultCase& c : kCases) {
        SCOPED_TRACE(c.folder);
        QTemporaryDir out;
        const CliResult r = RunCli(QStringList{QStringLiteral("export"), TestDataPath(c.input),
                                               QStringLiteral("--out"), out.path(),
                                               QStringLiteral("--title"), QStringLiteral("page")} +
                                   c.choices + extra);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QDir expected(TestDataPath("default-pages/") + QString::fromUtf8(c.folder));
        const QStringList names = expected.entryList(QDir::Files, QDir::Name);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), names);
        for (const QString& name : names) {
            const QByteArray want = ReadBytes(expected.filePath(name));
            ASSERT_FALSE(want.isEmpty()) << name.toStdString();
            EXPECT_TRUE(ReadBytes(out.filePath(name)) == want) << name.toStdString();
        }
    }
}

TEST(CliDefaultPages, WritesThePagesItAlwaysWrote) { ExpectDefaultPages({}); }

// The page choices given at their default values change nothing either.
TEST(CliDefaultPages, DefaultChoicesGivenOutrightWriteTheSamePages) {
    ExpectDefaultPages({QStringLiteral("--page-size"), QStringLiteral("480x272"),
                        QStringLiteral("--repeat-rows"), QStringLiteral("0"),
                        QStringLiteral("--repeat-cols"), QStringLiteral("0")});
}

}  // namespace
