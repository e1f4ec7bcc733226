/*
 * Runs the command-line tool and judges it from outside, by its exit code, its two output streams
 * and the files it leaves. Requests for help and the version must answer on stdout with code 0 and
 * keep stderr empty. Wrong command lines must give code 2 and failed work code 1, both explained
 * on stderr. The tests share no state, and those that need files make their own temporary
 * directory.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "platform/Version.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(CliOptions, VersionIsTheProgramVersion) {
    const CliResult r = RunCli({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    // The macro is joined to the literal at compile time. It is the same macro the tool passes to
    // Qt as its version, so the two cannot drift apart; trimming drops only the line break.
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QStringLiteral("tabulon-cli " TABULON_VERSION));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(CliOptions, HelpDescribesBothCommandsAndEveryOption) {
    for (const char* help : {"--help", "-h"}) {
        const CliResult r = RunCli({QString::fromUtf8(help)});
        EXPECT_EQ(r.exitCode, 0) << help;
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        for (const char* text : {"convert INPUT OUTPUT", "export INPUT", "--out", "--mode",
                                 "--order", "--title", "--verbose", "--version"})
            EXPECT_TRUE(r.out.contains(text)) << help << " lacks " << text;
    }
}

// COMMAND --help tells that command's use and lists its own options, and only those.
TEST(CliOptions, EachCommandsHelpListsItsOwnOptions) {
    // Both lists hold fragments looked for anywhere in the help text, so a fragment in lacks must
    // not occur in the shared note on INPUT either.
    struct Case {
        const char* command;
        std::vector<const char*> has;
        std::vector<const char*> lacks;
    };
    // The note on INPUT appears in both helps and mentions OUTPUT, so export's lacks entry has two
    // blanks after the word: that matches a row of the argument list but not the note's "OUTPUT:
    // utf-8".
    const Case cases[] = {
        {"convert",
         {"tabulon-cli [options] convert INPUT OUTPUT", "writes the table as a work file", "--csv",
          "--encoding", "--separator", "--help"},
         {"--mode", "--out", "--page-size", "--format", "tabulon-cli export"}},
        {"export",
         {"tabulon-cli [options] export INPUT", "writes the table's pages", "--out", "--mode",
          "--order", "--title", "--verbose", "--page-size", "--repeat-rows", "--repeat-cols",
          "--keep-aspect", "--format", "--pad-numbers", "--remove-stale", "--csv"},
         {"OUTPUT  ", "tabulon-cli convert"}},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli({QString::fromUtf8(c.command), QStringLiteral("--help")});
        EXPECT_EQ(r.exitCode, 0) << c.command;
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        for (const char* text : c.has)
            EXPECT_TRUE(r.out.contains(text)) << c.command << " --help lacks " << text << ":\n"
                                              << r.out.toStdString();
        for (const char* text : c.lacks)
            EXPECT_FALSE(r.out.contains(text)) << c.command << " --help names " << text;
        // The general help is another text.
        EXPECT_NE(r.out, RunCli({QStringLiteral("--help")}).out);
    }
}

// A wrong command line ends with exit code 2, the problem and the usage on stderr, nothing
// on stdout and no file read or written.
TEST(CliOptions, BadCommandLinesExitTwoWithTheUsageOnStderr) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    // INPUT really exists, so a row that names it cannot fail for want of the file.
    ASSERT_TRUE(WriteBytes(csv, "a,b\r\n"));
    const QString out = dir.filePath(QStringLiteral("o.tbn"));
    // The problem is a fragment that the first line of stderr must contain.
    struct Case {
        QStringList args;
        const char* problem;
    };
    // A valid value does not help an option on the wrong command: convert with --mode shrink is
    // refused because --mode is set at all. The last row leaves out a value, which the parser
    // itself reports, so only the option's name is expected.
    const Case cases[] = {
        {{}, "no command given"},
        {{QStringLiteral("--frobnicate")}, "Unknown option 'frobnicate'"},
        {{QStringLiteral("frobnicate")}, "unknown command 'frobnicate'"},
        {{QStringLiteral("convert"), csv}, "convert takes INPUT and OUTPUT"},
        {{QStringLiteral("convert"), csv, out, QStringLiteral("--mode"), QStringLiteral("shrink")},
         "--mode is an export option"},
        {{QStringLiteral("export")}, "export takes one INPUT"},
        {{QStringLiteral("export"), csv, csv}, "export takes one INPUT"},
        {{QStringLiteral("export"), csv, QStringLiteral("--mode"), QStringLiteral("zoom")},
         "unknown mode 'zoom'"},
        {{QStringLiteral("export"), csv, QStringLiteral("--order"), QStringLiteral("up")},
         "unknown order 'up'"},
        {{QStringLiteral("export"), csv, QStringLiteral("--order")}, "--order"},
    };
    for (const Case& c : cases) {
        const QString line = c.args.join(u' ');
        const CliResult r = RunCli(c.args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << line.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << line.toStdString();
        // The problem stands on the first line; the usage text follows it.
        const QStringList err = r.ErrText().split(u'\n');
        EXPECT_TRUE(err[0].startsWith(QStringLiteral("tabulon-cli: ")) &&
                    err[0].contains(QString::fromUtf8(c.problem)))
            << line.toStdString() << ": " << err[0].toStdString();
        EXPECT_TRUE(r.err.contains("Usage: ") && r.err.contains("export INPUT"))
            << line.toStdString();
    }
    // Checked once after all rows: neither o.tbn nor a page may have appeared beside the input.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.csv")});
}

// Running out of memory is a failure like any other: a message and exit code 1, not an
// abort, and no output file.
TEST(CliOptions, OutOfMemoryEndsWithAMessageAndExitCodeOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#endif
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("million.csv"));
    // One field and 999 more make 1000 per line, and 1000 lines make the million cells. At 2001
    // bytes a line the file is only about 2 MB, so the file's size alone does not reach the limit.
    QByteArray line = "a";
    for (int c = 1; c < 1000; ++c) line += ",a";
    line += "\r\n";
    ASSERT_TRUE(WriteBytes(csv, line.repeated(1000)));
    const QString out = dir.filePath(QStringLiteral("out.tbn"));
    // Room for the tool to start, far too little for a million cells.
    const CliResult r = RunCli({QStringLiteral("convert"), csv, out}, QString(), [] {
        // 150u << 20 is 157,286,400 bytes, or 150 MiB, set as both the soft and the hard limit.
        const rlimit limit{150u << 20, 150u << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // The tool prints this same text from its inner and its outer handler, so the check holds
    // wherever the memory runs out.
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("tabulon-cli: out of memory")))
        << r.err.toStdString();
    // The table is loaded before the writer is called, so a failure while loading leaves no OUTPUT
    // behind.
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
