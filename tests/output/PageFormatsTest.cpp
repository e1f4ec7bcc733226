// The page formats of an export: PNG pages hold exactly the pixels drawn, the PDF document
// holds the JPEG pages unchanged, one a page, in order; JPEG stays what it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>

#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PageFiles.h"
#include "output/PageFormats.h"
#include "output/PagePlan.h"
#include "output/PdfDocument.h"
#include "output/PngWriter.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

namespace {

// Fixture for exports in the different formats. Its name hides the global function PageFormats
// inside this unnamed namespace, so the tests further down have to write ::PageFormats().
class PageFormats : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
    // 10 columns of 64 and 20 rows of 20 (four frame-first pages), every cell with a text
    // and a background of its own, so no two pages look alike.
    static TTable Table() {
        TTable t = UniformTable(10, 64, 20, 20);
        for (int c = 1; c <= 10; ++c)
            for (int r = 1; r <= 20; ++r) {
                t.CellInfo[c][r].Text = QStringLiteral("%1&%2 表").arg(c).arg(r);
                // The factor runs from 0 to 6, and 6 × 0x0F1F2F is 0x5ABB1A, still within 24 bits.
                // One row down changes the factor by 1 and one column right by 3, modulo 7, so
                // adjoining cells never share a background.
                t.CellInfo[c][r].BackColor = static_cast<TColor>(0x0F1F2F * ((c * 3 + r) % 7));
                t.CellInfo[c][r].WFormat = (c + r) % 3;
            }
        return t;
    }
    // Runs a program of poppler-utils; false when it is not installed.
    static bool Tool(const QString& name, const QStringList& args, QByteArray* out) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty()) return false;
        QProcess p;
        p.start(path, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << name.toStdString();
        EXPECT_EQ(p.exitCode(), 0)
            << name.toStdString() << ": " << p.readAllStandardError().toStdString();
        *out = p.readAllStandardOutput();
        return true;
    }
    QTemporaryDir dir;
};

TEST_F(PageFormats, PngPagesDecodeToExactlyThePixelsDrawn) {
    const TTable t = Table();
    for (const TOutputMode mode : {omFrameFirst, omSizeFirst, omShrink, omAsIs}) {
        SCOPED_TRACE(mode);
        // Each mode gets its own folder, because omShrink and omAsIs would both write p.png.
        const QString out = dir.filePath(QString::number(mode));
        ASSERT_TRUE(QDir().mkpath(out));
        TFileChoices files;
        files.format = pfPng;
        const TOutputResult r = ExportPages(t, QStringLiteral("p"), mode, pgDownFirst, files, out);
        // A plan built from the same table, mode and order cuts the same pages as the run, so page
        // n can be drawn here and compared with the nth file.
        const TPagePlan plan(t, mode, pgDownFirst);
        ASSERT_EQ(static_cast<std::int64_t>(r.written.size()), plan.Count());
        for (std::int64_t n = 0; n < plan.Count(); ++n) {
            const QString& path = r.written[static_cast<size_t>(n)];
            EXPECT_TRUE(path.endsWith(QStringLiteral(".png"))) << path.toStdString();
            const QByteArray bytes = ReadBytes(path);
            // The signature shows that the content really is PNG, which the extension alone does
            // not.
            ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            const QImage read = QImage::fromData(bytes, "PNG");
            const QImage drawn = plan.DrawPage(t, n);
            ASSERT_EQ(read.size(), drawn.size());
            // The reader may choose another pixel format than the drawing used, so both are
            // brought to RGB32 first. PNG loses nothing, so the comparison needs no tolerance.
            EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) ==
                        drawn.convertToFormat(QImage::Format_RGB32))
                << "page " << n;
        }
    }
}

TEST_F(PageFormats, PngEncoderReadsOtherFormatsByTheirColours) {
    // Seven pixels of three bytes make 21, which QImage pads to 24 bytes a row. Rows read as if
    // they followed each other directly would come out shifted.
    QImage image(7, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) image.setPixelColor(x, y, QColor(x * 30, y * 90, 200 - x));
    TPngEncoder encoder;
    const QImage read = QImage::fromData(encoder.Encode(image), "PNG");
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
              image.convertToFormat(QImage::Format_RGB32));
    // A null image gives empty bytes and no exception. Empty bytes are what WritePageFile refuses,
    // so such a page cannot turn into an empty file.
    EXPECT_TRUE(encoder.Encode(QImage()).isEmpty());
    EXPECT_EQ(encoder.Extension(), QStringLiteral("png"));
}

TEST_F(PageFormats, DefaultChoicesWriteTheSameJpegFilesAsBefore) {
    const TTable t = Table();
    // Default choices mean JPEG with unpadded numbers.
    const TOutputResult chosen = ExportPages(t, QStringLiteral("j"), omFrameFirst, pgAcrossFirst,
                                             TFileChoices(), dir.path());
    const TPagePlan plan(t, omFrameFirst, pgAcrossFirst);
    ASSERT_EQ(static_cast<std::int64_t>(chosen.written.size()), plan.Count());
    // One encoder takes all the pages in turn. Its bytes must match those of the run, so the
    // result may depend on the page alone and not on what an encoder did before.
    TJpegEncoder encoder;
    for (std::int64_t n = 0; n < plan.Count(); ++n) {
        EXPECT_EQ(chosen.written[static_cast<size_t>(n)],
                  dir.filePath(QStringLiteral("j_%1.jpg").arg(n)));
        EXPECT_EQ(ReadBytes(chosen.written[static_cast<size_t>(n)]),
                  encoder.Encode(plan.DrawPage(t, n)))
            << "page " << n;
    }
}

TEST_F(PageFormats, PaddedNumbersTakeTheWidthOfTheLastOne) {
    struct Case {
        std::int64_t count;
        int digits;
    };
    // The width is that of count - 1, since numbering starts at 0: 10 pages end at 9 and need one
    // digit, 11 end at 10 and need two. A single page still has the one digit of 0.
    for (const Case c : {Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{100, 2}, Case{101, 3},
                         Case{1001, 4}, Case{1000000, 6}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(PageNumberDigits(c.count), c.digits);
    }
    // The last argument is a minimum width: 7 is filled up to 0007, while 1234 below already has
    // its four digits.
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omFrameFirst, 7, QStringLiteral("jpg"), 4),
              QStringLiteral("t_0007.jpg"));
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omSizeFirst, 1234, QStringLiteral("png"), 4),
              QStringLiteral("t_1234.png"));
    // Without a page number there is nothing to pad.
    EXPECT_EQ(PageFileName(QStringLiteral("t"), omShrink, 0, QStringLiteral("jpg"), 4),
              QStringLiteral("t.jpg"));

    // 36 size-first pages: 00 … 35, the bytes those of the unpadded run.
    const TTable t = UniformTable(6, 478, 6, 270);
    TFileChoices files;
    files.padNumbers = true;
    const TOutputResult padded =
        ExportPages(t, QStringLiteral("t"), omSizeFirst, pgAcrossFirst, files, dir.path());
    ASSERT_EQ(padded.written.size(), 36u);
    EXPECT_EQ(padded.written.front(), dir.filePath(QStringLiteral("t_00.jpg")));
    EXPECT_EQ(padded.written[7], dir.filePath(QStringLiteral("t_07.jpg")));
    EXPECT_EQ(padded.written.back(), dir.filePath(QStringLiteral("t_35.jpg")));
    // Needs a folder of its own: from t_10.jpg on, both runs use the same names, and the second
    // would replace files of the first.
    QTemporaryDir plain;
    const TOutputResult unpadded = ExportPages(t, QStringLiteral("t"), omSizeFirst, pgAcrossFirst,
                                               TFileChoices(), plain.path());
    ASSERT_EQ(unpadded.written.size(), 36u);
    EXPECT_EQ(unpadded.written[7], plain.filePath(QStringLiteral("t_7.jpg")));
    // Padding may change the names only, so the content must agree page by page.
    for (size_t i = 0; i < 36; ++i)
        EXPECT_EQ(ReadBytes(padded.written[i]), ReadBytes(unpadded.written[i])) << i;
}

// The PDF as poppler reads it: one page a picture, in order, each picture the page's JPEG
// file byte for byte, each page the picture's size at 96 dpi.
TEST_F(PageFormats, PdfHoldsTheJpegPagesUnchangedInOrder) {
    const TTable t = Table();
    TFileChoices files;
    files.format = pfPdf;
    files.padNumbers = true;  // nothing to pad in one document
    const TOutputResult r =
        ExportPages(t, QStringLiteral("表/1"), omFrameFirst, pgDownFirst, files, dir.path());
    const QString pdf = dir.filePath(QStringLiteral("表／1.pdf"));
    // The run reports one file, so the number of pages has to come from r.pages instead of the
    // length of this list.
    ASSERT_EQ(r.written, std::vector<QString>{pdf});
    EXPECT_EQ(r.pages, 4);
    EXPECT_TRUE(r.stale.isEmpty());
    // Must come before the pdfimages call further down, which puts its extracted pictures into the
    // same folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("表／1.pdf")})
        << "no temporary file stays";
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF-"));

    QByteArray info;
    // The checks above need no outside program and have already run. From here on poppler is
    // needed, and a missing one shows as a skip, not as a pass.
    if (!Tool(QStringLiteral("pdfinfo"), {pdf}, &info))
        GTEST_SKIP() << "pdfinfo not installed (poppler-utils): the PDF was not read back";
    EXPECT_TRUE(
        QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))))
        << info.toStdString();
    // 480 × 272 pixels at 96 dpi.
    EXPECT_TRUE(QString::fromUtf8(info).contains(
        QRegularExpression(QStringLiteral("Page size:\\s+360 x 204 pts"))))
        << info.toStdString();

    QByteArray list;
    ASSERT_TRUE(Tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &list));
    // pdfimages prints a heading and a ruled line before the pictures, and mid(2) drops both.
    const QStringList rows = QString::fromUtf8(list).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 4) << list.toStdString();
    for (int i = 0; i < 4; ++i) {
        // Collapses the padding between columns so that fields can be taken by position: 0 is the
        // page, 3 and 4 are the width and height, 8 is the encoding.
        const QStringList f = rows[i].simplified().split(u' ');
        SCOPED_TRACE(rows[i].toStdString());
        EXPECT_EQ(f[0], QString::number(i + 1));  // page
        EXPECT_EQ(f[3], QStringLiteral("480"));
        EXPECT_EQ(f[4], QStringLiteral("272"));
        EXPECT_EQ(f[8], QStringLiteral("jpeg"));
    }
    const QString prefix = dir.filePath(QStringLiteral("img"));
    // With -all a JPEG picture is written out as it is stored, not decoded and encoded again,
    // which makes the byte comparison below possible. The files are named img-000.jpg and so on.
    ASSERT_TRUE(Tool(QStringLiteral("pdfimages"), {QStringLiteral("-all"), pdf, prefix}, &list));
    const TPagePlan plan(t, omFrameFirst, pgDownFirst);
    TJpegEncoder encoder;
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(ReadBytes(prefix + QStringLiteral("-%1.jpg").arg(n, 3, 10, QChar(u'0'))),
                  encoder.Encode(plan.DrawPage(t, n)))
            << "page " << n;
}

TEST_F(PageFormats, PdfOfAnAsIsRunTakesTheTableImagesSize) {
    // Three columns of 101 pixels and two rows of 51, each with the closing line. At 0.75 points a
    // pixel that makes 228 × 77.25, so the height must not be rounded to whole points.
    const TTable t = UniformTable(3, 100, 2, 50);  // 304 × 103
    TFileChoices files;
    files.format = pfPdf;
    const TOutputResult r =
        ExportPages(t, QStringLiteral("a"), omAsIs, pgAcrossFirst, files, dir.path());
    ASSERT_EQ(r.written.size(), 1u);
    QByteArray info;
    if (!Tool(QStringLiteral("pdfinfo"), {r.written[0]}, &info))
        GTEST_SKIP() << "pdfinfo not installed (poppler-utils)";
    EXPECT_TRUE(QString::fromUtf8(info).contains(
        QRegularExpression(QStringLiteral("Page size:\\s+228 x 77.25 pts"))))
        << info.toStdString();
}

// A failed or stopped PDF run never leaves a partial document in place of the old one.
TEST_F(PageFormats, PdfThatFailsOrIsStoppedLeavesTheOldDocument) {
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(WriteBytes(pdf, "old"));
    const TTable t = Table();
    TFileChoices files;
    files.format = pfPdf;
    // The callback returns false once two of the four pages are done, which stops the run in the
    // middle of the document.
    const TOutputResult stopped =
        ExportPages(t, QStringLiteral("t"), omFrameFirst, pgAcrossFirst, files, dir.path(),
                    [](std::int64_t done, std::int64_t) { return done < 2; });
    EXPECT_TRUE(stopped.cancelled);
    // A stopped document is not reported as written, although some of its pages had already been
    // put into it.
    EXPECT_TRUE(stopped.written.empty());
    EXPECT_EQ(ReadBytes(pdf), QByteArray("old"));
    {
        // The inner block destroys the document without Finish before the folder is checked. Only
        // a finished document may take the place of the old file.
        TPdfDocument document(pdf);
        EXPECT_THROW(document.Put(0, QByteArray("not a JPEG file")), TabulonError);
    }
    EXPECT_EQ(ReadBytes(pdf), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.pdf")});
    try {
        // The message names the document itself, since a PDF run has no page files to name.
        ExportPages(t, QStringLiteral("t"), omFrameFirst, pgAcrossFirst, files,
                    dir.filePath(QStringLiteral("missing")));
        ADD_FAILURE() << "a PDF in a missing folder was written";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ファイル %1 を作成できません: フォルダがありません")
                                   .arg(dir.filePath(QStringLiteral("missing/t.pdf"))));
    }
}

}  // namespace

namespace {

// Every byte of the PDF is checked as it is written: when the disk fills up (the write call
// stands in for the system's), the run fails with the reason, wherever cairo happened to be
// writing, and the old document stays; a disk that fills only at the end is caught at
// Finish.
TEST(PdfDocument, AFullDiskFailsTheDocumentWithTheReason) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(WriteBytes(pdf, "old"));
    QImage image(480, 272, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray jpeg = TJpegEncoder().Encode(image);
    ASSERT_FALSE(jpeg.isEmpty());
    // The bytes a whole document of three pages takes.
    qint64 whole = 0;
    {
        // Passes each write on to the system and adds up what it really took, so that whole ends
        // as the full length of the document.
        TPdfDocument document(pdf, [&whole](int fd, const void* data, std::size_t size) {
            const ssize_t n = ::write(fd, data, size);
            if (n > 0) whole += n;
            return n;
        });
        for (int page = 0; page < 3; ++page) document.Put(page, jpeg);
        document.Finish();
    }
    // All three pictures must be in the count along with the PDF's own structure; otherwise the
    // limits chosen below would not fall where they are meant to.
    ASSERT_GT(whole, 3 * jpeg.size());
    // The measuring run has just replaced the old document, so it is put back. The failing runs
    // below must each leave it alone, so it is not written again between them.
    ASSERT_TRUE(WriteBytes(pdf, "old"));
    // Four places to run out: at the first byte, within the first bytes, about where the first
    // picture ends, and one byte before the end of the document.
    for (const qint64 room : {qint64{0}, qint64{100}, jpeg.size() + 500, whole - 1}) {
        SCOPED_TRACE(room);
        qint64 left = room;
        QString message;
        try {
            TPdfDocument document(
                pdf, [&left](int fd, const void* data, std::size_t size) -> ssize_t {
                    if (left == 0) {
                        // errno has to be set as the real call would set it, because the reason in
                        // the expected message is the one for a full disk.
                        errno = ENOSPC;
                        return -1;
                    }
                    // What still fits goes in: a short write, then the failing one.
                    const ssize_t n = ::write(fd, data, std::min<qint64>(size, left));
                    if (n > 0) left -= n;
                    return n;
                });
            for (int page = 0; page < 3; ++page) document.Put(page, jpeg);
            document.Finish();
        } catch (const TabulonError& e) {
            message = e.Message();
        }
        // The message stays empty when nothing was thrown, so this also fails for a document that
        // seemed to succeed.
        EXPECT_EQ(message,
                  QStringLiteral("ファイル %1 を作成できません: ディスクがいっぱいです").arg(pdf));
        EXPECT_EQ(ReadBytes(pdf), QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.pdf")});
    }
}

}  // namespace

namespace {

// The list every chooser takes its formats from: in the order of their numbers, each known
// by its command name, each making pages with the extension its files have always had.
struct FormatCase {
    TPageFormat format;
    const char* shown;
    const char* command;
    // The extension of the encoder's pages, not of the finished file: a PDF is built from JPEG
    // pages, so its row says jpg.
    const char* extension;
    bool oneDocument;
};

class PageFormatList : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PageFormatList, NamesNumberAndEncoderOfEachFormat) {
    const FormatCase& c = GetParam();
    const TPageFormatInfo& info = PageFormatOf(c.format);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(QStringView(info.shownName), QLatin1StringView(c.shown));
    // Compares addresses: looking up by number and looking up by name must lead to the same entry
    // of the list, not to an equal copy.
    EXPECT_EQ(PageFormatNamed(QString::fromLatin1(c.command)), &info);
    EXPECT_EQ(info.oneDocument, c.oneDocument);
    EXPECT_EQ(info.makeEncoder(nullptr)->Extension(), QLatin1StringView(c.extension));
    // Stops before the next line would index past the end of the list.
    ASSERT_LT(static_cast<std::size_t>(c.format), ::PageFormats().size());
    EXPECT_EQ(&::PageFormats()[c.format], &info) << "listed at its number";
}

// A new format needs a row here and a higher count in the next test.
INSTANTIATE_TEST_SUITE_P(Formats, PageFormatList,
                         ::testing::Values(FormatCase{pfJpeg, "JPEG", "jpeg", "jpg", false},
                                           FormatCase{pfPng, "PNG", "png", "png", false},
                                           FormatCase{pfPdf, "PDF", "pdf", "jpg", true}));

// Shares its suite name with the parameterized tests without a clash, because those are registered
// as Formats/PageFormatList.
TEST(PageFormatList, UnknownNamesAreNoFormat) {
    EXPECT_EQ(::PageFormats().size(), 3u);
    // The command name must match exactly: upper case, a file extension, a trailing blank and an
    // empty name all give nullptr.
    for (const char* name : {"", "JPEG", "jpg", "gif", "pdf "})
        EXPECT_EQ(PageFormatNamed(QString::fromLatin1(name)), nullptr) << name;
}

// A fault point given for the format reaches the JPEG encoders it makes, for files and PDF.
TEST(PageFormatList, FaultPointsReachTheJpegEncoders) {
    // PNG is left out because the hook belongs to the JPEG encoder's buffer, which only these two
    // formats use.
    for (TPageFormat format : {pfJpeg, pfPdf}) {
        int growths = 0;
        TExportFaultPoints faults;
        // Only counts and does not throw, so the page is still encoded to the end.
        faults.beforeBufferGrowth = [&](std::size_t) { ++growths; };
        // Noise, whose JPEG file outgrows the encoder's first buffer.
        QImage page(480, 272, QImage::Format_RGB32);
        // A fixed seed gives the same noise in every run, so the size of the JPEG data does not
        // vary between runs.
        std::uint32_t seed = 1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                // Relies on unsigned arithmetic wrapping at 32 bits. The low bits of such a
                // generator repeat quickly, which is why the pixel takes the upper 24.
                seed = seed * 1664525u + 1013904223u;
                page.setPixel(x, y, seed >> 8);
            }
        EXPECT_FALSE(PageFormatOf(format).makeEncoder(&faults)->Encode(page).isEmpty());
        // How often the buffer grows depends on its sizes, so the test asks only for at least one
        // growth.
        EXPECT_GT(growths, 0)
            << QStringView(PageFormatOf(format).commandName).toString().toStdString();
    }
}

}  // namespace
