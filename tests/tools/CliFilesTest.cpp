// tabulon-cli export's file options: --format, --pad-numbers, --remove-stale, and what an
// earlier run's pages do to the exit code.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/CliRunner.h"
#include "tests/support/TestFiles.h"

namespace {

// 30 rows of three short fields: three frame-first pages.
QByteArray ThreePagesCsv() {
    QByteArray csv;
    // Fields number on across the rows: row 0 is c0,c1,c2 and row 29 is c87,c88,c89, so no two
    // cells hold the same text.
    for (int r = 0; r < 30; ++r)
        csv += "c" + QByteArray::number(r * 3) + ",c" + QByteArray::number(r * 3 + 1) + ",c" +
               QByteArray::number(r * 3 + 2) + "\r\n";
    return csv;
}

// Gives each test its own temporary folder with an input CSV and an empty output folder beside it.
// Export runs the tool on the two under the title "t", so pages are named t_0, t_1 and so on, and
// Files lists what the output folder then holds.
class CliFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // 30 rows of 12 fields: frame-first makes more than ten pages.
        QByteArray csv;
        for (int r = 0; r < 30; ++r) {
            // The running number makes each cell differ: row 0 ends with "cell11 long," and row 29
            // with "cell359 long,". The page count follows from this size, and the tests depend on
            // it being above ten.
            for (int c = 0; c < 12; ++c) csv += "cell" + QByteArray::number(r * 12 + c) + " long,";
            csv += "\r\n";
        }
        csvPath = dir.filePath(QStringLiteral("in.csv"));
        ASSERT_TRUE(WriteBytes(csvPath, csv));
        out = dir.filePath(QStringLiteral("out"));
        // The tool does not create a missing output folder but fails with exit code 1, so the
        // folder has to exist before a run.
        ASSERT_TRUE(QDir().mkpath(out));
    }
    // The caller's options come after the fixed ones. The output folder is not emptied between
    // calls, so a test that counts files must clear it itself.
    CliResult Export(QStringList extra) {
        return RunCli(QStringList{QStringLiteral("export"), csvPath, QStringLiteral("--out"), out,
                                  QStringLiteral("--title"), QStringLiteral("t")} +
                      extra);
    }
    // Names come in string order, not page order: t_10.jpg stands before t_2.jpg. Compare the
    // result with another list sorted the same way, not with the tool's printed paths.
    QStringList Files() const { return QDir(out).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir;
    QString csvPath;
    QString out;
};

TEST_F(CliFiles, FormatAndPaddingChooseTheFiles) {
    const CliResult jpeg = Export({QStringLiteral("--verbose")});
    ASSERT_EQ(jpeg.exitCode, 0) << jpeg.ErrText().toStdString();
    // With --verbose the tool prints one path per written file, so for JPEG the number of lines is
    // the number of pages.
    const qsizetype count = jpeg.OutLines().size();
    // More than 10 and at most 100 pages means that the last number, count - 1, has exactly two
    // digits. Padding then changes t_0 to t_00 but leaves the last name as it is, which the
    // expected names below rely on.
    ASSERT_GT(count, 10);
    ASSERT_LE(count, 100);
    const QStringList jpegFiles = Files();

    struct Case {
        QStringList args;
        QString first, last;
    };
    const QString lastNumber = QString::number(count - 1);
    for (const Case& c : {Case{{QStringLiteral("--format"), QStringLiteral("png")},
                               QStringLiteral("t_0.png"),
                               QStringLiteral("t_%1.png").arg(lastNumber)},
                          Case{{QStringLiteral("--format"), QStringLiteral("jpeg"),
                                QStringLiteral("--pad-numbers")},
                               QStringLiteral("t_00.jpg"),
                               QStringLiteral("t_%1.jpg").arg(lastNumber)},
                          Case{{QStringLiteral("--format"), QStringLiteral("pdf")},
                               QStringLiteral("t.pdf"),
                               QStringLiteral("t.pdf")}}) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // Each format starts from an empty folder, since files left by the run before would spoil
        // the count.
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out));
        const CliResult r = Export(c.args + QStringList{QStringLiteral("--verbose")});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText().toStdString();
        const QStringList lines = r.OutLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), out + u'/' + c.first);
        EXPECT_EQ(lines.back(), out + u'/' + c.last);
        // Equal first and last names mark the PDF case, where all the pages go into one file; the
        // image formats give one file per page.
        EXPECT_EQ(static_cast<qsizetype>(Files().size()), c.first == c.last ? 1 : count);
        EXPECT_TRUE(r.err.isEmpty()) << r.ErrText().toStdString();
    }
    // Padded JPEG pages hold the bytes of the unpadded ones.
    QDir(out).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_EQ(Export({QStringLiteral("--pad-numbers")}).exitCode, 0);
    const QString padded = dir.filePath(QStringLiteral("padded"));
    // The padded pages are moved aside so that the unpadded run starts in an empty folder and both
    // sets can be compared afterwards.
    ASSERT_TRUE(QDir().rename(out, padded));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_EQ(Export({}).exitCode, 0);
    // A run without options gives the same names as the first one, which asked only for --verbose.
    EXPECT_EQ(Files(), jpegFiles);
    // Page 7 stands for the rest: it exists because there are more than ten pages, and its single
    // digit makes the two names differ.
    EXPECT_EQ(ReadBytes(out + QStringLiteral("/t_7.jpg")),
              ReadBytes(padded + QStringLiteral("/t_07.jpg")));
}

TEST_F(CliFiles, StalePagesAreNamedOrRemovedAndTheRunSucceeds) {
    const CliResult first = Export({QStringLiteral("--verbose")});
    ASSERT_EQ(first.exitCode, 0);
    const qsizetype count = first.OutLines().size();
    // An earlier, longer export of the same title, padded; beside its pages files that are
    // not its pages, some named as its pages would be.
    QByteArray longer;
    // Twice the rows of the fixture's CSV, so that this export runs to higher page numbers than
    // the later ones and leaves pages behind.
    for (int r = 0; r < 60; ++r) {
        for (int c = 0; c < 12; ++c) longer += "cell" + QByteArray::number(r * 12 + c) + " long,";
        longer += "\r\n";
    }
    const QString longerPath = dir.filePath(QStringLiteral("longer.csv"));
    ASSERT_TRUE(WriteBytes(longerPath, longer));
    const CliResult earlier =
        RunCli({QStringLiteral("export"), longerPath, QStringLiteral("--out"), out,
                QStringLiteral("--title"), QStringLiteral("t"), QStringLiteral("--pad-numbers"),
                QStringLiteral("--verbose")});
    ASSERT_EQ(earlier.exitCode, 0) << earlier.ErrText().toStdString();
    const QStringList earlierPaths = earlier.OutLines();
    // Leaves at least three pages beyond the shorter export, so that several stale names are
    // checked.
    ASSERT_GT(earlierPaths.size(), count + 2);
    QStringList stale;
    // Paths are printed in page order from number 0, so skipping the first `count` leaves the
    // pages that the shorter export does not reach. With 12 and 30 pages, say, these would be
    // numbers 12 to 29. Earlier pages with lower numbers are not counted as stale, even where
    // padding gives them another name.
    for (const QString& path : earlierPaths.mid(count)) stale << QFileInfo(path).fileName();
    const qsizetype beyond = earlierPaths.size();
    // Each name misses the earlier run's sequence in one way: a letter after the number, another
    // extension, another title, no number, or a number past a gap. If that run made 30 pages, the
    // last two would be t_80.jpg and t_031.jpg, while the next number in sequence, 30, has no
    // file.
    const QStringList others = {QStringLiteral("t_1a.jpg"),
                                QStringLiteral("t_%1.png").arg(count),
                                QStringLiteral("u_%1.jpg").arg(count),
                                QStringLiteral("t.jpg"),
                                QStringLiteral("t_%1.jpg").arg(beyond + 50),
                                QStringLiteral("t_0%1.jpg").arg(beyond + 1)};
    for (const QString& name : others) ASSERT_TRUE(WriteBytes(out + u'/' + name, "old"));
    const QStringList before = Files();

    // The shorter export again, now over the longer one's leftovers. It rewrites its own pages
    // under names already there, so the list of files must stay the same; stale pages bring a
    // warning but no failure.
    const CliResult kept = Export({});
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_EQ(Files(), before);
    // The line break after the name makes this match a whole path at the end of a line, not the
    // start of a longer name.
    for (const QString& name : stale)
        EXPECT_TRUE(kept.ErrText().contains(out + u'/' + name + u'\n')) << name.toStdString();
    for (const QString& name : others)
        EXPECT_FALSE(kept.ErrText().contains(u'/' + name + u'\n')) << name.toStdString();
    EXPECT_TRUE(kept.ErrText().contains(
        QStringLiteral("tabulon-cli: %1 pages of an earlier run remain").arg(stale.size())));
    EXPECT_TRUE(kept.ErrText().contains(QStringLiteral("--remove-stale")));

    const CliResult removed = Export({QStringLiteral("--remove-stale")});
    EXPECT_EQ(removed.exitCode, 0);
    EXPECT_TRUE(removed.err.isEmpty()) << removed.ErrText().toStdString();
    QStringList after = before;
    // Only the stale names may go. The listing must otherwise equal the one taken before, so a
    // page or foreign file removed by mistake shows up here.
    for (const QString& name : stale) after.removeAll(name);
    EXPECT_EQ(Files(), after);
    for (const QString& name : others) EXPECT_EQ(ReadBytes(out + u'/' + name), QByteArray("old"));
}

// A camera's folder: photos named as the title's pages would be are neither named nor
// removed, with --remove-stale or without.
TEST_F(CliFiles, PhotosNamedLikePagesAreLeftAlone) {
    const QString csv = dir.filePath(QStringLiteral("three.csv"));
    ASSERT_TRUE(WriteBytes(csv, ThreePagesCsv()));
    // The title IMG gives pages 0 to 2, so the photos share its prefix and extension but their
    // numbers, 12 and 13, do not follow on from the last page.
    const QStringList photos = {QStringLiteral("IMG_0012.jpg"), QStringLiteral("IMG_0013.jpg")};
    for (const QString& name : photos) ASSERT_TRUE(WriteBytes(out + u'/' + name, "photo"));
    // Both runs use the same folder: the second writes over the first one's three pages, and the
    // photos must outlast both.
    for (const QStringList& extra :
         {QStringList{QStringLiteral("--verbose")},
          QStringList{QStringLiteral("--verbose"), QStringLiteral("--remove-stale")}}) {
        SCOPED_TRACE(extra.join(u' ').toStdString());
        const CliResult r =
            RunCli(QStringList{QStringLiteral("export"), csv, QStringLiteral("--out"), out,
                               QStringLiteral("--title"), QStringLiteral("IMG")} +
                   extra);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.OutLines().size(), 3);
        EXPECT_TRUE(r.err.isEmpty()) << r.ErrText().toStdString();
        EXPECT_EQ(Files(), (QStringList{QStringLiteral("IMG_0.jpg"), QStringLiteral("IMG_0012.jpg"),
                                        QStringLiteral("IMG_0013.jpg"), QStringLiteral("IMG_1.jpg"),
                                        QStringLiteral("IMG_2.jpg")}));
        for (const QString& name : photos) EXPECT_EQ(ReadBytes(out + u'/' + name), "photo");
    }
}

// The names a title gives reach every card: characters FAT and exFAT refuse become their
// full-width forms or "_", and a long title is cut so that every name fits.
TEST_F(CliFiles, AHostileLongTitleGivesNamesEveryCardTakes) {
    // Holds six refused punctuation characters and a tab. The 200 repeated characters take 3 bytes
    // each in UTF-8, 600 in all, so the title cannot fit into 255 bytes uncut.
    const QString title = QStringLiteral("a?b*c\"d<e>f|g\th") + QString(200, u'表');
    for (const QString& format : {QStringLiteral("jpeg"), QStringLiteral("pdf")}) {
        SCOPED_TRACE(format.toStdString());
        const CliResult r = RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--out"), out,
                                    QStringLiteral("--title"), title, QStringLiteral("--format"),
                                    format, QStringLiteral("--verbose")});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText().toStdString();
        ASSERT_FALSE(r.OutLines().isEmpty());
        for (const QString& path : r.OutLines()) {
            const QString name = QFileInfo(path).fileName();
            // The punctuation turns into full-width forms and the tab into "_". The cut falls
            // somewhere in the repeated tail, so only the beginning of the name is fixed.
            EXPECT_TRUE(name.startsWith(QStringLiteral("a？b＊c＂d＜e＞f｜g_h表")));
            // The limit counts bytes, not characters, and covers the whole name: for JPEG the page
            // number and extension must fit as well as the title.
            EXPECT_LE(name.toUtf8().size(), 255);
            EXPECT_TRUE(QFileInfo(path).isFile());
        }
    }
}

TEST_F(CliFiles, WrongFileOptionsAreUsageErrors) {
    // `problem` is a part of the expected message, not all of it, because it is looked up with
    // contains().
    struct Case {
        QStringList args;
        const char* problem;
    };
    for (const Case& c :
         {Case{{QStringLiteral("export"), csvPath, QStringLiteral("--format"),
                QStringLiteral("gif")},
               "unknown format 'gif'"},
          Case{{QStringLiteral("export"), csvPath, QStringLiteral("--format")}, "Missing value"},
          Case{{QStringLiteral("convert"), csvPath, dir.filePath(QStringLiteral("x.tbn")),
                QStringLiteral("--pad-numbers")},
               "--pad-numbers is an export option"},
          Case{{QStringLiteral("convert"), csvPath, dir.filePath(QStringLiteral("x.tbn")),
                QStringLiteral("--format"), QStringLiteral("png")},
               "--format is an export option"},
          Case{{QStringLiteral("convert"), csvPath, dir.filePath(QStringLiteral("x.tbn")),
                QStringLiteral("--remove-stale")},
               "--remove-stale is an export option"}}) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = RunCli(c.args);
        // Exit code 2 stands for a wrong command line, as opposed to 1 for a run that started and
        // failed, which the PDF case below expects.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.ErrText().contains(QString::fromUtf8(c.problem)))
            << r.ErrText().toStdString();
    }
    EXPECT_TRUE(Files().isEmpty());
    // A PDF that cannot be written is a failed run.
    const CliResult r =
        RunCli({QStringLiteral("export"), csvPath, QStringLiteral("--out"),
                dir.filePath(QStringLiteral("none")), QStringLiteral("--format"),
                QStringLiteral("pdf"), QStringLiteral("--title"), QStringLiteral("t")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.ErrText(),
              QStringLiteral("ファイル %1/t.pdf を作成できません: フォルダがありません\n")
                  .arg(dir.filePath(QStringLiteral("none"))));
}

}  // namespace

namespace {

// What the window says about a file that cannot be read or written, the tool says on stderr,
// with the same reason. A named pipe nothing writes to is an empty file at once, not waited
// on for a writer (RunCli gives up after two minutes): empty, it is no work file.
TEST(CliFileErrors, EachSaysWhy) {
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("t.tbn"));
    // A readable work file, so that the cases using it as input can fail only on their output.
    ASSERT_TRUE(QFile::copy(TestDataPath("worked-example/expected.tbn"), table));
    const QString folder = dir.filePath(QStringLiteral("folder.csv"));
    // A folder with a file's name; it serves once as input and once as output.
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = dir.filePath(QStringLiteral("pipe.tbn"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A path that goes through the regular file t.tbn as though it were a folder.
    const QString through = table + QStringLiteral("/x");
    struct Case {
        QString input;
        QString output;
        QString message;
    };
    const QString cannotOpen = QStringLiteral("ファイル %1 は開けません: %2\n");
    const QString cannotCreate = QStringLiteral("ファイル %1 を作成できません: %2\n");
    // The first four cases fail on reading the input, the last three on writing the output.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("none.tbn")), dir.filePath(QStringLiteral("o.tbn")),
         cannotOpen.arg(dir.filePath(QStringLiteral("none.tbn")),
                        QStringLiteral("ファイルがありません"))},
        {dir.filePath(QStringLiteral("no/t.tbn")), dir.filePath(QStringLiteral("o.tbn")),
         cannotOpen.arg(dir.filePath(QStringLiteral("no/t.tbn")),
                        QStringLiteral("フォルダがありません"))},
        {folder, dir.filePath(QStringLiteral("o.tbn")),
         cannotOpen.arg(folder, QStringLiteral("フォルダです"))},
        {pipe, dir.filePath(QStringLiteral("o.tbn")),
         QStringLiteral("ファイルに XML 文書がありません\n")},
        {table, dir.filePath(QStringLiteral("no/o.csv")),
         cannotCreate.arg(dir.filePath(QStringLiteral("no/o.csv")),
                          QStringLiteral("フォルダがありません"))},
        {table, through,
         cannotCreate.arg(through, QStringLiteral("パスの途中にフォルダでないものがあります"))},
        {table, folder, cannotCreate.arg(folder, QStringLiteral("フォルダです"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " -> " + c.output.toStdString());
        const CliResult r = RunCli({QStringLiteral("convert"), c.input, c.output});
        EXPECT_EQ(r.exitCode, 1);
        // The whole of stderr is compared, so a second complaint or a missing line break fails
        // too.
        EXPECT_EQ(r.ErrText(), c.message);
    }
    // An export into a folder that does not exist.
    const QString none = dir.filePath(QStringLiteral("none"));
    const CliResult pages = RunCli({QStringLiteral("export"), table, QStringLiteral("--out"), none,
                                    QStringLiteral("--title"), QStringLiteral("t")});
    EXPECT_EQ(pages.exitCode, 1);
    // The message names page 0 alone: the export stops at the first page it cannot create instead
    // of reporting each one.
    EXPECT_EQ(pages.ErrText(), cannotCreate.arg(none + QStringLiteral("/t_0.jpg"),
                                                QStringLiteral("フォルダがありません")));
}

// Permissions stop root only through its own rules, so the tool runs here as an ordinary
// user: a file it may not read, a folder it may not write into. Other complaints of a user
// without a home (fonts, runtime folder) may come on stderr too, so the line is looked for.
TEST(CliFileErrors, PermissionDenied) {
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner only. The other user must be able to enter it
    // to reach the files, but gets no right to write.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString open = dir.filePath(QStringLiteral("open.csv"));
    const QString secret = dir.filePath(QStringLiteral("secret.csv"));
    ASSERT_TRUE(WriteBytes(open, "a,b\r\n") && WriteBytes(secret, "a,b\r\n"));
    // The modes are set outright because those of new files depend on the umask: `open` is
    // readable by everyone, `secret` by its owner alone.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
    // Runs in the child before the tool starts. The order matters: once setuid has given up root,
    // the groups could no longer be changed. _exit ends the child without running the exit
    // handlers copied from the test program, and 99 is a code apart from the tool's 0, 1 and 2.
    const auto asNobody = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    };
    struct Case {
        QString input;
        QString output;
        QString message;
    };
    const Case cases[] = {
        {secret, dir.filePath(QStringLiteral("o.tbn")),
         QStringLiteral("ファイル %1 は開けません: アクセス権がありません").arg(secret)},
        {open, locked + QStringLiteral("/o.tbn"),
         QStringLiteral("ファイル %1/o.tbn を作成できません: アクセス権がありません").arg(locked)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " -> " + c.output.toStdString());
        const CliResult r =
            RunCli({QStringLiteral("convert"), c.input, c.output}, dir.path(), asNobody);
        // Checked first, so that a failed change of user, as when the tests do not run as root, is
        // not taken for an answer of the tool.
        ASSERT_NE(r.exitCode, 99) << "could not become an ordinary user";
        EXPECT_EQ(r.exitCode, 1) << r.ErrText().toStdString();
        // After the split, contains() compares entire lines, which is why the expected messages
        // have no line break at their end.
        EXPECT_TRUE(r.ErrText().split(u'\n').contains(c.message)) << r.ErrText().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(locked + QStringLiteral("/o.tbn")));
}

// The PDF document's title metadata is the table's title, as pdfinfo reads it.
TEST(CliPdf, TheDocumentsTitleIsTheTables) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    ASSERT_TRUE(WriteBytes(csv, "a,b\r\n"));
    // The first title has a slash, which no file name can hold, so the metadata cannot simply be
    // taken from the name of the file.
    for (const QString& title : {QStringLiteral("表 A/B"), QStringLiteral("t")}) {
        SCOPED_TRACE(title.toStdString());
        const CliResult r =
            RunCli({QStringLiteral("export"), csv, QStringLiteral("--format"),
                    QStringLiteral("pdf"), QStringLiteral("--title"), title,
                    QStringLiteral("--out"), dir.path(), QStringLiteral("--verbose")});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText().toStdString();
        ASSERT_EQ(r.OutLines().size(), 1);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), r.OutLines().at(0)});
        // This is also false when pdfinfo could not be started, so a machine without it fails here
        // with a clear message.
        ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo (poppler-utils) did not run";
        ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(info.readAllStandardOutput()).split(u'\n');
        const QStringList titles = lines.filter(QRegularExpression(QStringLiteral("^Title:")));
        ASSERT_EQ(titles.size(), 1) << lines.join(u'\n').toStdString();
        // Drops the six characters of "Title:" and the blanks pdfinfo puts in to line up its
        // values: "Title:    t" gives "t".
        EXPECT_EQ(titles.at(0).mid(6).trimmed(), title);
    }
}

}  // namespace
