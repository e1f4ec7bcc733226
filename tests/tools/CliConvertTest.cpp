/*
 * Runs the built command-line tool as a separate process and checks its `convert` command by exit
 * code, error text and output bytes. The tests agree on three codes: 0 for success, 1 for input or
 * data that cannot be converted, and 2 for wrong usage; RunCli adds -1 for a crash or timeout.
 * Expected files are mostly built in-process with the same readers and writers the program uses,
 * so the tests check that the tool connects them correctly. Each test works in its own temporary
 * folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "files/CsvWriter.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestFiles.h"

namespace {

// The title comes from the file name without its extension, and the upper-case extension must
// still be recognised as CSV. The input bytes are Shift_JIS: 0x95 0x5C is 表, whose second byte
// equals an ASCII backslash and must not be treated as one.
TEST(CliConvert, CsvBecomesTheWorkFileTheProgramWouldSave) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("prices.CSV"));
    ASSERT_TRUE(WriteBytes(csv, "a,b\r\n\x95\x5C,\"x y\"\r\n"));
    const QString out = dir.filePath(QStringLiteral("out.tbn"));
    const CliResult r = RunCli({QStringLiteral("convert"), csv, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    TTable expected = FreshTable();
    expected.Title = QStringLiteral("prices");
    // Row 0 and column 0 are not data, so two columns and two rows of CSV need a count of 3 each,
    // and the first field lands in cell [1][1].
    expected.Grid.SetColCount(3);
    expected.Grid.SetRowCount(3);
    expected.InitCellInfo();
    expected.CellInfo[1][1].Text = QStringLiteral("a");
    expected.CellInfo[2][1].Text = QStringLiteral("b");
    expected.CellInfo[1][2].Text = QStringLiteral("表");
    expected.CellInfo[2][2].Text = QStringLiteral("x y");
    EXPECT_EQ(ReadBytes(out), WorkFileBytes(expected));
}

// The file is parsed into a table and written again, so equal bytes show that reading and writing
// lose nothing this example contains.
TEST(CliConvert, WorkFileConvertsToTheSameBytes) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("copy.tbn"));
    const QString in = TestDataPath("worked-example/expected.tbn");
    const CliResult r = RunCli({QStringLiteral("convert"), in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(ReadBytes(out), ReadBytes(in));
}

// The font size `big` is not an integer, so reading fails. The output path must not exist
// afterwards, not even as an empty file.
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

// The three wrong calls are no command at all, a `convert` without its output path, and an unknown
// command. Help is a success and goes to standard output, not to the error stream.
TEST(CliConvert, UsageErrorsAndHelp) {
    EXPECT_EQ(RunCli({}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("convert"), QStringLiteral("only-one")}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("frobnicate")}).exitCode, 2);
    const CliResult help = RunCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("convert INPUT OUTPUT"));
}

// A missing input exits with 1, not 2, because the command line itself is well formed. The error
// text is compared whole, including its final line break.
TEST(CliConvert, MissingInputIsAnInputFailure) {
    QTemporaryDir dir;
    const CliResult r = RunCli({QStringLiteral("convert"), dir.filePath(QStringLiteral("none.tbn")),
                                dir.filePath(QStringLiteral("o.tbn"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.ErrText(), QStringLiteral("ファイル %1 は開けません: ファイルがありません\n")
                               .arg(dir.filePath(QStringLiteral("none.tbn"))));
}

}  // namespace

namespace {

// A spreadsheet's CSV: a quoted line break and a blank inside a field.
const QByteArray kSpreadsheetCsv = "\xEF\xBB\xBF\xE5\x90\x8D,\"New York\"\r\n\"1\n2\",x\r\n";

// The two reading rules differ at the quoted line break. The comma-text rule ends a row at every
// line break, so the input gives three data rows and a row count of 4; the standard rule keeps the
// quoted field together, giving two data rows and a count of 3.
TEST(CliConvert, CsvIsReadByTheCommaTextRuleUnlessStandardIsAsked) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    ASSERT_TRUE(WriteBytes(csv, kSpreadsheetCsv));
    const QString out = dir.filePath(QStringLiteral("out.tbn"));
    struct Case {
        QStringList options;
        int rows;
        QString cell11, cell21;
    };
    // The first case names no encoding and still has to read 名 from UTF-8 bytes; the last spells
    // out the encoding and separator and must give the same table as the second.
    const Case cases[] = {
        {{}, 4, QStringLiteral("名"), QStringLiteral("New York")},
        {{QStringLiteral("--csv"), QStringLiteral("standard")},
         3,
         QStringLiteral("名"),
         QStringLiteral("New York")},
        {{QStringLiteral("--csv"), QStringLiteral("standard"), QStringLiteral("--encoding"),
          QStringLiteral("utf-8"), QStringLiteral("--separator"), QStringLiteral("comma")},
         3,
         QStringLiteral("名"),
         QStringLiteral("New York")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const CliResult r = RunCli(QStringList{QStringLiteral("convert"), csv, out} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        TTable t = FreshTable();
        ReadWorkFile(out, t);
        EXPECT_EQ(t.Title, QStringLiteral("sheet"));
        EXPECT_EQ(t.Grid.RowCount(), c.rows);
        EXPECT_EQ(t.CellInfo[1][1].Text, c.cell11);
        EXPECT_EQ(t.CellInfo[2][1].Text, c.cell21);
        // Only the standard rule keeps `1` and `2` in one cell. The bare line feed in the CSV
        // comes back from the work file as a carriage return and line feed.
        if (c.rows == 3) {
            EXPECT_EQ(t.CellInfo[1][2].Text, QStringLiteral("1\r\n2"));
        }
    }
}

// UTF-8 is the default output encoding, so the first two cases expect the same bytes. All cases
// write to one path, which also shows that an existing output is replaced.
TEST(CliConvert, CsvOutputIsStandardCsvInTheChosenEncoding) {
    QTemporaryDir dir;
    const QString in = TestDataPath("worked-example/expected.tbn");
    TTable table = FreshTable();
    ReadWorkFile(in, table);
    struct Case {
        QStringList options;
        TCsvOutputEncoding encoding;
    };
    for (const Case& c :
         {Case{{}, TCsvOutputEncoding::Utf8},
          Case{{QStringLiteral("--encoding"), QStringLiteral("utf-8")}, TCsvOutputEncoding::Utf8},
          Case{{QStringLiteral("--encoding"), QStringLiteral("shift_jis")},
               TCsvOutputEncoding::ShiftJis}}) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString out = dir.filePath(QStringLiteral("out.CSV"));
        const CliResult r = RunCli(QStringList{QStringLiteral("convert"), in, out} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(ReadBytes(out), CsvBytes(table, c.encoding));
    }
}

TEST(CliConvert, CsvFailuresExitOneWithTheMessage) {
    QTemporaryDir dir;
    const QString emoji = dir.filePath(QStringLiteral("emoji.csv"));
    ASSERT_TRUE(WriteBytes(emoji, "a,\xF0\x9F\x98\x80\r\n"));
    const QString sjis = dir.filePath(QStringLiteral("sjis.csv"));
    ASSERT_TRUE(WriteBytes(sjis, "a\r\n\x95\x5C\r\n"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    // The output exists beforehand so that a failed run that truncated or replaced it would be
    // noticed: it must still hold `old` after each case.
    ASSERT_TRUE(WriteBytes(out, "old"));
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{emoji, out, QStringLiteral("--encoding"), QStringLiteral("shift_jis")},
         QStringLiteral("列 2 行 1 のセルの文字「😀」(U+1F600) は Shift_JIS で書けません")},
        {{sjis, out, QStringLiteral("--csv"), QStringLiteral("standard"),
          QStringLiteral("--encoding"), QStringLiteral("utf-8")},
         QStringLiteral("ファイル %1 の 2 行目に UTF-8 として読めないバイトがあります").arg(sjis)},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(QStringList{QStringLiteral("convert")} + c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.ErrText().trimmed(), c.message);
        EXPECT_EQ(ReadBytes(out), QByteArray("old"));
    }
}

TEST(CliConvert, WrongCsvOptionsAreUsageErrors) {
    QTemporaryDir dir;
    // The CSV input is real, so a failure in the cases that read it can come only from their
    // options.
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    ASSERT_TRUE(WriteBytes(csv, "a\r\n"));
    const QString tbn = dir.filePath(QStringLiteral("a.tbn"));
    const QString out = dir.filePath(QStringLiteral("b.csv"));
    const QStringList cases[] = {
        {csv, tbn, QStringLiteral("--csv"), QStringLiteral("excel")},
        {csv, tbn, QStringLiteral("--separator"), QStringLiteral("comma")},  // comma-text input
        {csv, tbn, QStringLiteral("--csv"), QStringLiteral("standard"),
         QStringLiteral("--separator"), QStringLiteral("pipe")},
        {csv, tbn, QStringLiteral("--csv"), QStringLiteral("standard"),
         QStringLiteral("--encoding"), QStringLiteral("latin-1")},
        {csv, tbn, QStringLiteral("--encoding"), QStringLiteral("utf-8")},   // nothing to apply to
        {tbn, out, QStringLiteral("--encoding"), QStringLiteral("utf-16")},  // not for output
        {tbn, out, QStringLiteral("--encoding"), QStringLiteral("auto")},
    };
    for (const QStringList& args : cases) {
        // The first two arguments are the paths, which differ from run to run; the trace shows
        // just the options.
        SCOPED_TRACE(args.mid(2).join(u' ').toStdString());
        const CliResult r = RunCli(QStringList{QStringLiteral("convert")} + args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("tabulon-cli: ")) << r.err.constData();
        EXPECT_FALSE(QFile::exists(tbn));
        EXPECT_FALSE(QFile::exists(out));
    }
}

}  // namespace

namespace {

// An input given as a named pipe (or a shell's `<(command)`) converts as the same bytes in a
// file of that name do. The pipe is held open for reading while `bytes` are written into it
// and its writer closes, so the tool finds them there and then the end.
TEST(CliConvert, InputThroughAPipeConvertsAsTheFile) {
    const QByteArray csv = "a,b\r\n\x95\x5C,\"x y\"\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList options;
    };
    // The cases cover both CSV reading rules and the work file reader, since each has to cope with
    // an input that cannot be rewound or asked for its size.
    const Case cases[] = {
        {"prices.csv", csv, {}},
        {"prices.csv", csv, {QStringLiteral("--csv"), QStringLiteral("standard")}},
        {"table.tbn", ReadBytes(TestDataPath("worked-example/expected.tbn")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.options.join(u' ').toStdString());
        // A new folder for each case, because the names repeat and mkfifo fails on a path that
        // already exists.
        QTemporaryDir dir;
        // File and pipe share one name in separate folders: a CSV's title comes from its file
        // name, so different names would make the outputs differ.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("file")) &&
                    QDir(dir.path()).mkdir(QStringLiteral("pipe")));
        const QString name = QString::fromLatin1(c.name);
        const QString file = dir.filePath(QStringLiteral("file/") + name);
        const QString pipe = dir.filePath(QStringLiteral("pipe/") + name);
        ASSERT_TRUE(WriteBytes(file, c.bytes));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The order of the two opens matters. A non-blocking open for reading succeeds with no
        // writer present, and with this reader in place the open for writing returns at once; a
        // writer opened first would wait forever in this single thread. The descriptor stays open
        // until the tool has run, because the kernel discards a pipe's unread bytes when its last
        // end closes.
        const int holder =
            ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        // Nothing reads the pipe yet, so the bytes must fit in its buffer; a larger input would
        // block here.
        ASSERT_EQ(::write(writer, c.bytes.constData(), c.bytes.size()), c.bytes.size());
        ::close(writer);
        const QString fromFile = dir.filePath(QStringLiteral("file.tbn"));
        const QString fromPipe = dir.filePath(QStringLiteral("pipe.tbn"));
        // The run on the ordinary file supplies the expected result for the run on the pipe.
        const CliResult f =
            RunCli(QStringList{QStringLiteral("convert"), file, fromFile} + c.options);
        const CliResult p =
            RunCli(QStringList{QStringLiteral("convert"), pipe, fromPipe} + c.options);
        ::close(holder);
        ASSERT_EQ(f.exitCode, 0) << f.err.constData();
        ASSERT_EQ(p.exitCode, 0) << p.err.constData();
        // ReadBytes gives an empty array for a file it cannot open, so without this check two
        // missing outputs would compare as equal.
        EXPECT_FALSE(ReadBytes(fromPipe).isEmpty());
        EXPECT_EQ(ReadBytes(fromPipe), ReadBytes(fromFile));
    }
}

}  // namespace
