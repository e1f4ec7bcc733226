/*
 * Checks how a table title becomes file names and how the pages of an export reach the disk. The
 * name tests are pure string comparisons. The Export tests give each case a temporary folder, call
 * ExportPages or WritePageFile on it, then read the folder back to see what is really there.
 * Several of them make a run fail on purpose, through a folder standing where a file should go, a
 * missing directory or hooks that throw. They then compare what remains with what the run had
 * finished before the failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <new>
#include <system_error>
#include <vector>

#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PageFiles.h"
#include "output/PagePlan.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "tests/support/JpegProbe.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

namespace {

// Control characters and ASCII blanks go from both ends, while U+3000 counts as part of the title.
// The blank inside "表 1" stays because only the ends are trimmed.
TEST(OutputTitle, TrimsControlCharactersAndBlanksButNotFullWidthBlanks) {
    EXPECT_EQ(OutputTitle(QStringLiteral("  \t表 1\r\n")), QStringLiteral("表 1"));
    EXPECT_EQ(OutputTitle(QStringLiteral("　表　")), QStringLiteral("　表　"));
    EXPECT_EQ(OutputTitle(QString()), QStringLiteral("無題"));
    // Trimming leaves nothing here, so the fallback must be chosen after the trim and not only for
    // a null title.
    EXPECT_EQ(OutputTitle(QStringLiteral(" \x01 ")), QStringLiteral("無題"));
}

TEST(PageFileName, NamesPagesAndKeepsTheTitleOneComponent) {
    const QString kJpg = QStringLiteral("jpg");
    // Page numbers start at 0. The two split modes append the number even to a single page;
    // omShrink and omAsIs make one picture and ignore it.
    EXPECT_EQ(PageFileName(QStringLiteral("無題"), omFrameFirst, 0, kJpg),
              QStringLiteral("無題_0.jpg"));
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omSizeFirst, 12, kJpg), QStringLiteral("t_12.jpg"));
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omShrink, 0, kJpg), QStringLiteral("t.jpg"));
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omAsIs, 0, kJpg), QStringLiteral("t.jpg"));
    // Only the separator is replaced, by its full-width form. The two dots stay, since without a
    // slash they are an ordinary part of one file name.
    EXPECT_EQ(PageFileName(QStringLiteral("../x"), omFrameFirst, 1, kJpg),
              QStringLiteral("..／x_1.jpg"));
    EXPECT_EQ(PageFileName(QStringLiteral("a\\b:c"), omShrink, 0, kJpg),
              QStringLiteral("a＼b：c.jpg"));
    // The extension is the format's.
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omSizeFirst, 3, QStringLiteral("png")),
              QStringLiteral("t_3.png"));
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omShrink, 0, QStringLiteral("pdf")),
              QStringLiteral("t.pdf"));
}

// Names that every file system takes, memory cards' FAT and exFAT included, and that fit
// 255 bytes with the page number and extension whole; ordinary titles name as they did.
TEST(PageFileName, HostileAndLongTitlesGiveNamesEveryCardTakes) {
    const QString kanji80 = QString(80, u'表');  // 240 bytes
    const QString kanji200 = QString(200, u'表');
    const QString yoshi = QStringLiteral("𠮷");  // a surrogate pair, four bytes
    // One title with both names expected from it. The suffixes differ in length, so a long title
    // may be cut at different places for the pages and for the document.
    struct Case {
        QString title;
        std::int64_t count;  // pages of the split run; the page named is the last
        QString page;        // frame-first, JPEG, not padded
        QString document;    // the PDF
    };
    // The long cases all fit a budget of 247 bytes. "_0.jpg" takes 6, leaving 241: 241 letters, or
    // 80 kanji of 3 bytes. "_999.jpg" takes 8, leaving 239 and so 79 kanji; ".pdf" leaves 243, so
    // 81. For the surrogate pair, 240 + 4 + 6 is 250 and the pair goes, while 237 + 4 + 6 is
    // exactly 247 and it stays. For the combining mark, 237 + 6 + 6 is 249: dropping the mark
    // alone would fit, yet its base character goes too.
    const Case cases[] = {
        // Ordinary titles: as before.
        {QStringLiteral("t"), 1, QStringLiteral("t_0.jpg"), QStringLiteral("t.pdf")},
        {QStringLiteral("表 1"), 12, QStringLiteral("表 1_11.jpg"), QStringLiteral("表 1.pdf")},
        {QStringLiteral("　表　"), 1, QStringLiteral("　表　_0.jpg"), QStringLiteral("　表　.pdf")},
        {QStringLiteral("data.2024"), 1, QStringLiteral("data.2024_0.jpg"),
         QStringLiteral("data.2024.pdf")},
        {QStringLiteral("価格(税込)&[旧]#1 ~'%"), 1, QStringLiteral("価格(税込)&[旧]#1 ~'%_0.jpg"),
         QStringLiteral("価格(税込)&[旧]#1 ~'%.pdf")},
        {kanji80, 10, kanji80 + QStringLiteral("_9.jpg"), kanji80 + QStringLiteral(".pdf")},
        // Each character FAT and exFAT refuse, and control characters.
        {QStringLiteral("a/b"), 1, QStringLiteral("a／b_0.jpg"), QStringLiteral("a／b.pdf")},
        {QStringLiteral("a\\b"), 1, QStringLiteral("a＼b_0.jpg"), QStringLiteral("a＼b.pdf")},
        {QStringLiteral("a:b"), 1, QStringLiteral("a：b_0.jpg"), QStringLiteral("a：b.pdf")},
        {QStringLiteral("a?b"), 1, QStringLiteral("a？b_0.jpg"), QStringLiteral("a？b.pdf")},
        {QStringLiteral("a*b"), 1, QStringLiteral("a＊b_0.jpg"), QStringLiteral("a＊b.pdf")},
        {QStringLiteral("a\"b"), 1, QStringLiteral("a＂b_0.jpg"), QStringLiteral("a＂b.pdf")},
        {QStringLiteral("a<b"), 1, QStringLiteral("a＜b_0.jpg"), QStringLiteral("a＜b.pdf")},
        {QStringLiteral("a>b"), 1, QStringLiteral("a＞b_0.jpg"), QStringLiteral("a＞b.pdf")},
        {QStringLiteral("a|b"), 1, QStringLiteral("a｜b_0.jpg"), QStringLiteral("a｜b.pdf")},
        {QStringLiteral("<?*|>"), 1, QStringLiteral("＜？＊｜＞_0.jpg"),
         QStringLiteral("＜？＊｜＞.pdf")},
        {QStringLiteral("a\tb\nc\rd"), 1, QStringLiteral("a_b_c_d_0.jpg"),
         QStringLiteral("a_b_c_d.pdf")},
        {QString::fromUtf16(u"a\u0001b\u001Fc\u007Fd\u0085e\u009Ff"), 1,
         QStringLiteral("a_b_c_d_e_f_0.jpg"), QStringLiteral("a_b_c_d_e_f.pdf")},
        // Long titles: cut to fit, number and extension whole.
        {kanji200, 1, QString(80, u'表') + QStringLiteral("_0.jpg"),
         QString(81, u'表') + QStringLiteral(".pdf")},
        {kanji200, 1000, QString(79, u'表') + QStringLiteral("_999.jpg"),
         QString(81, u'表') + QStringLiteral(".pdf")},
        {QString(300, u'a'), 1, QString(241, u'a') + QStringLiteral("_0.jpg"),
         QString(243, u'a') + QStringLiteral(".pdf")},
        {QString(300, u'/'), 1, QString(80, u'／') + QStringLiteral("_0.jpg"),
         QString(81, u'／') + QStringLiteral(".pdf")},
        // Ending in a surrogate pair: the pair stays whole or goes whole.
        {kanji80 + yoshi, 1, kanji80 + QStringLiteral("_0.jpg"), kanji80 + QStringLiteral(".pdf")},
        {QString(79, u'表') + yoshi, 1, QString(79, u'表') + yoshi + QStringLiteral("_0.jpg"),
         QString(79, u'表') + yoshi + QStringLiteral(".pdf")},
        // A combining mark goes with its character.
        {QString(79, u'表') + QString::fromUtf16(u"か\u3099"), 1,
         QString(79, u'表') + QStringLiteral("_0.jpg"),
         QString(79, u'表') + QString::fromUtf16(u"か\u3099.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The page count is given up front because the title is cut for the longest number of the
        // run. With 1000 pages even page 0 carries 79 kanji, though "_0.jpg" alone would leave
        // room for 80.
        const TPageNames names(c.title, omFrameFirst, QStringLiteral("jpg"), 0, c.count);
        EXPECT_EQ(names.Name(c.count - 1), c.page);
        EXPECT_EQ(DocumentFileName(c.title, QStringLiteral("pdf")), c.document);
        // Every page of the run carries the same title.
        EXPECT_EQ(names.Name(0), names.Title() + QStringLiteral("_0.jpg"));
        EXPECT_TRUE(c.page.startsWith(names.Title()));
        for (const QString& name : {c.page, c.document}) {
            // The limit is in UTF-8 bytes, not in characters: a kanji counts three times and a
            // surrogate pair four.
            EXPECT_LE(name.toUtf8().size(), kMaxFileNameBytes);
            EXPECT_FALSE(name.toUtf8().contains("\xEF\xBF\xBD"));  // no split pair
        }
    }
}

// Each test gets a fresh fixture object and so an empty folder of its own, removed with its
// contents when the object goes. Tests can therefore reuse titles without meeting each other's
// files.
class Export : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite draws any text.
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
    QTemporaryDir dir;
};

TEST_F(Export, EmptyTitleWritesUntitledFilesThatDecodeToPages) {
    // Each column takes its 64 pixels and a grid line, each row its 20 and a line, with one
    // closing line: 10 × 65 + 1 by 20 × 21 + 1, or 651 × 421. On 480 × 272 pages that is two
    // across and two down, four files.
    const TTable t = UniformTable(10, 64, 20, 20);
    const TOutputResult r = ExportPages(t, QStringLiteral("  "), omFrameFirst, pgAcrossFirst,
                                        TJpegEncoder(), dir.path());
    // Stops the test here, because the loop below indexes four entries.
    ASSERT_EQ(r.written.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.path() + QStringLiteral("/無題_%1.jpg").arg(i);
        EXPECT_EQ(r.written[static_cast<size_t>(i)], path);
        const JpegProbe probe = ProbeJpeg(ReadBytes(path));
        ASSERT_TRUE(probe.ok) << path.toStdString();
        EXPECT_EQ(QSize(probe.width, probe.height), QSize(480, 272));
    }
    // Both modes write the same unnumbered name, so the second run also has to replace the file of
    // the first.
    for (TOutputMode mode : {omShrink, omAsIs}) {
        const TOutputResult one =
            ExportPages(t, QString(), mode, pgAcrossFirst, TJpegEncoder(), dir.path());
        ASSERT_EQ(one.written.size(), 1u);
        EXPECT_EQ(one.written[0], dir.path() + QStringLiteral("/無題.jpg"));
        const JpegProbe probe = ProbeJpeg(ReadBytes(one.written[0]));
        // omAsIs keeps the size of the table image, while omShrink brings it to the page size.
        EXPECT_EQ(QSize(probe.width, probe.height),
                  mode == omAsIs ? QSize(651, 421) : QSize(480, 272));
    }
}

TEST_F(Export, TitleWithPathCharactersStaysInsideTheDirectory) {
    // The export goes to a subfolder so that a title that climbed one level would land in dir,
    // where the last check looks for it.
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const TOutputResult r = ExportPages(FreshTable(), QStringLiteral("../x"), omFrameFirst,
                                        pgAcrossFirst, TJpegEncoder(), out);
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/..／x_0.jpg")));
    // Lists files only, so the folder "out" itself does not count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The names of a long, hostile title are written as named, in every format and mode.
TEST_F(Export, ALongHostileTitleWritesEveryFormat) {
    // The tab sits inside the title, so trimming does not reach it and it must turn into an
    // underscore. The 200 kanji push every name over the limit.
    const QString title = QStringLiteral("a?b*c\"d<e>f|g\th") + QString(200, u'表');
    const TTable t = UniformTable(10, 64, 20, 20);
    struct Case {
        TPageFormat format;
        TOutputMode mode;
        // Files expected from the run: one for each page in the split modes, but a single one for
        // a PDF whatever the mode.
        size_t files;
    };
    for (const Case& c : {Case{pfJpeg, omFrameFirst, 4}, Case{pfPng, omSizeFirst, 4},
                          Case{pfJpeg, omShrink, 1}, Case{pfPdf, omFrameFirst, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.format) * 10 + static_cast<int>(c.mode));
        // Empties the folder between cases so that the final listing shows this run's files alone.
        // It has to be created again, as an export into a missing folder is refused.
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        TFileChoices files;
        files.format = c.format;
        const TOutputResult r = ExportPages(t, title, c.mode, pgAcrossFirst, files, dir.path());
        ASSERT_EQ(r.written.size(), c.files);
        QStringList written;
        for (const QString& path : r.written) {
            EXPECT_TRUE(QFileInfo(path).isFile());
            const QString name = QFileInfo(path).fileName();
            EXPECT_TRUE(name.startsWith(QStringLiteral("a？b＊c＂d＜e＞f｜g_h表表")));
            // Measures the encoded name, the form that the file system receives.
            EXPECT_LE(QFile::encodeName(name).size(), kMaxFileNameBytes);
            written << name;
        }
        written.sort();
        // Equal lists mean that the run reported each visible file it left and left each one it
        // reported.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), written);
    }
}

// The folder is not created on demand. The message names the first page, t_0.jpg, and gives the
// reason after it.
TEST_F(Export, MissingDirectoryFailsAtTheFirstFile) {
    const QString missing = dir.filePath(QStringLiteral("nope"));
    try {
        ExportPages(FreshTable(), QStringLiteral("t"), omFrameFirst, pgAcrossFirst, TJpegEncoder(),
                    missing);
        FAIL();
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("ファイル %1/t_0.jpg を作成できません: フォルダがありません")
                      .arg(missing));
    }
}

TEST_F(Export, FailureKeepsTheFilesWrittenBefore) {
    // Page 2's name is taken by a directory, so writing it fails after pages 0 and 1.
    QDir(dir.path()).mkdir(QStringLiteral("t_2.jpg"));
    const TTable t = UniformTable(10, 64, 20, 20);
    // Pages are separate files and a failed run does not take back the finished ones. It ends at
    // the page that failed, so page 3 must not appear even though its name is free.
    EXPECT_THROW(ExportPages(t, QStringLiteral("t"), omFrameFirst, pgAcrossFirst, TJpegEncoder(),
                             dir.path()),
                 TabulonError);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("t_0.jpg"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("t_1.jpg"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t_3.jpg"))));
}

// A page file is written whole under its name: it replaces an older file of that name with
// its permissions kept, a failure leaves the name as it was, and no work file stays behind.
TEST_F(Export, PageFilesReplaceWholeAndLeaveNoWorkFiles) {
    const QString page = dir.filePath(QStringLiteral("p_0.jpg"));
    {
        QFile old(page);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than the new content, so that writing over the old file without cutting it
        // would leave a visible tail.
        old.write(QByteArray(100000, 'x'));
    }
    // In Qt's flags this is 0x6040: read and write for the owner, read for the group, nothing for
    // others. The mask 0x7077 below keeps exactly these three groups of bits.
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(page, kept));
    WritePageFile(page, QByteArrayLiteral("new bytes"));
    EXPECT_EQ(ReadBytes(page), QByteArrayLiteral("new bytes"));
    // Owner, group and others; the "user" bits only repeat the owner's for our own file.
    EXPECT_EQ(QFile::permissions(page) & QFile::Permissions(0x7077), kept);

    // Here there is no older file to take permissions from, and the page must still end up
    // readable.
    const QString fresh = dir.filePath(QStringLiteral("p_1.jpg"));
    WritePageFile(fresh, QByteArrayLiteral("first"));
    EXPECT_EQ(ReadBytes(fresh), QByteArrayLiteral("first"));
    EXPECT_TRUE(QFileInfo(fresh).isReadable());

    QDir(dir.path()).mkdir(QStringLiteral("p_2.jpg"));
    EXPECT_THROW(WritePageFile(dir.filePath(QStringLiteral("p_2.jpg")), "x"), TabulonError);
    // Empty content counts as a failure, not as an empty page, and the file already there keeps
    // its bytes.
    EXPECT_THROW(WritePageFile(page, QByteArray()), TabulonError);
    EXPECT_EQ(ReadBytes(page), QByteArrayLiteral("new bytes"));
    // Hidden files are listed too, so a work file with a leading dot would show. p_2.jpg is
    // missing from the list because it is a folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("p_0.jpg"), QStringLiteral("p_1.jpg")}));
}

TEST_F(Export, PreviewWritesNothingAndHoldsThePagesAnExportWrites) {
    TTable t = UniformTable(10, 64, 20, 20);
    t.CellInfo[3][4].Text = QStringLiteral("preview");
    // The pages as the preview draws them, from the plan.
    const TPagePlan plan(t, omFrameFirst, pgDownFirst);
    ASSERT_EQ(plan.Count(), 4);
    std::vector<QImage> list;
    for (std::int64_t n = 0; n < plan.Count(); ++n) list.push_back(plan.DrawPage(t, n));
    // Checked before the export, since afterwards the folder holds files anyway.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    const TOutputResult r =
        ExportPages(t, QStringLiteral("p"), omFrameFirst, pgDownFirst, TJpegEncoder(), dir.path());
    ASSERT_EQ(r.written.size(), 4u);
    // The grid has 31 rows of 54 points on each page. That is enough to notice swapped or shifted
    // pages without comparing every pixel.
    for (size_t i = 0; i < 4; ++i) {
        const JpegProbe probe = ProbeJpeg(ReadBytes(r.written[i]));
        ASSERT_TRUE(probe.ok);
        // JPEG is lossy: compare on a coarse grid within a tolerance.
        for (int y = 0; y < 272; y += 9)
            for (int x = 0; x < 480; x += 9) {
                const QRgb a = list[i].pixel(x, y), b = probe.image.pixel(x, y);
                ASSERT_NEAR(qGray(a), qGray(b), 60) << i << ' ' << x << ',' << y;
            }
    }
}

// The run's two boundaries with code that cannot take an exception or leave a thread: the
// encoder's output buffer growing inside libjpeg, and the workers starting. A failure at
// either ends the run with its own error, writes nothing and leaves the next run working.
TEST_F(Export, ABufferThatCannotGrowOrAWorkerThatCannotStartEndsTheRun) {
    const TTable t = UniformTable(10, 64, 20, 20);
    // Reads the folder anew at each call, hidden files included.
    auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    // The empty braces stand for no progress callback; they are there only to reach the fault
    // points, the last parameter.
    auto run = [&](const TJpegEncoder& encoder, const TExportFaultPoints* faults) {
        return ExportPages(t, QStringLiteral("p"), omFrameFirst, pgAcrossFirst, encoder, dir.path(),
                           {}, faults);
    };

    // The hook throws where the buffer would grow. The exception has to get past libjpeg's C code
    // and out of the run with its type unchanged, not turned into a TabulonError.
    EXPECT_THROW(run(TJpegEncoder([](std::size_t) { throw std::bad_alloc(); }), nullptr),
                 std::bad_alloc);
    EXPECT_TRUE(files().isEmpty());

    std::vector<int> refusals{0};
    // With a single processor a worker 1 may never be started. The hook would then never throw and
    // the run would rightly succeed, so this case is tried only when there is more than one.
    if (QThread::idealThreadCount() > 1) refusals.push_back(1);  // after one has started
    for (const int refused : refusals) {
        SCOPED_TRACE(testing::Message() << "worker " << refused << " refused");
        TExportFaultPoints faults;
        // Throws what std::thread itself throws when the system has no thread to give, a
        // system_error with EAGAIN. The run must turn it into its own TabulonError; any other type
        // would escape the catch below and fail the test.
        faults.beforeThreadStart = [refused](int worker) {
            if (worker == refused)
                throw std::system_error(EAGAIN, std::generic_category(), "thread");
        };
        try {
            run(TJpegEncoder(), &faults);
            // Does not leave the test, so the other refusal and the closing run are still tried.
            ADD_FAILURE() << "the run went on without its worker";
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("出力処理を開始できません"));
        }
        EXPECT_TRUE(files().isEmpty());
    }
    // A normal run after all the failures must give all four pages, which shows that they left no
    // state behind.
    EXPECT_EQ(run(TJpegEncoder(), nullptr).written.size(), 4u);
}

}  // namespace
