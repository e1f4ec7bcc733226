/*
 * Judges the output of TJpegEncoder in three ways: ProbeJpeg decodes it and reports header facts,
 * EncodeByRgbRows encodes the same picture through plain libjpeg calls for a byte comparison, and
 * the cjpeg tool, where installed, gives an outside reference. Noise supplies repeatable pictures
 * from a seed. Encoders are reused between pictures and after failures, so state left over from
 * one call would show in the bytes of the next. Encode answers a picture it cannot take with an
 * empty array, but lets an exception from the growth hook given to its constructor through.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "output/JpegWriter.h"
#include "output/PagePlan.h"
#include "platform/Fonts.h"
#include "tests/support/JpegProbe.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(JpegWriter, WritesBaselineQuality100WithSubsampledChroma) {
    QImage page(480, 272, QImage::Format_RGB32);
    page.fill(qRgb(200, 30, 90));
    // Row 100 is even, so with 2×2 sampling it falls in one chroma block with row 101, which keeps
    // the page colour.
    for (int x = 0; x < 480; ++x) page.setPixel(x, 100, qRgb(0, 0, 0));
    TJpegEncoder encoder;
    const QByteArray jpeg = encoder.Encode(page);
    const JpegProbe probe = ProbeJpeg(jpeg);
    // Stops here when decoding failed, since the checks below read the decoded image.
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.width, 480);
    EXPECT_EQ(probe.height, 272);
    EXPECT_EQ(probe.components, 3);
    EXPECT_FALSE(probe.progressive);
    EXPECT_TRUE(probe.jfif);
    EXPECT_EQ(probe.samplingY, std::make_pair(2, 2));
    EXPECT_EQ(probe.samplingChroma, std::make_pair(1, 1));
    EXPECT_TRUE(probe.allQuantisationOnes) << "quality 100 gives quantisation values of 1";
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF\xE0")) << "JFIF APP0 first";
    // Decoded pixels close to the source.
    EXPECT_NEAR(qRed(probe.image.pixel(10, 10)), 200, 3);
    EXPECT_NEAR(qGreen(probe.image.pixel(10, 10)), 30, 3);
    EXPECT_NEAR(qBlue(probe.image.pixel(10, 10)), 90, 3);
    // A one-pixel black line keeps its brightness; its colour is shared with the next row.
    EXPECT_LT(qGray(probe.image.pixel(10, 100)), 40);
}

TEST(JpegWriter, OneEncoderServesManyPagesOfDifferentSizes) {
    TJpegEncoder encoder;
    // The sizes go down and up again on one encoder. With 2×2 sampling libjpeg codes blocks of 16
    // × 16 pixels: 480 × 272 fills them exactly, while 66 × 22 is padded to 80 × 32, and the
    // header must still give the true size.
    for (const QSize size : {QSize(480, 272), QSize(66, 22), QSize(1, 1), QSize(1000, 40)}) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        const JpegProbe probe = ProbeJpeg(encoder.Encode(img));
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(QSize(probe.width, probe.height), size);
    }
}

// The encoding as it was done one pixel at a time: each row converted to packed RGB by
// hand and handed to the library alone, into libjpeg's own memory destination. The
// encoder reads rows in place now and must give the very same bytes.
QByteArray EncodeByRgbRows(const QImage& source) {
    // The loop below reads rows as QRgb, which holds only for a 32-bit format.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard handler ends the process on a fatal error, so this helper must only get
    // pictures libjpeg accepts. It has to be installed before jpeg_create_compress, which may
    // already report through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates one itself and may replace it while growing, so
    // buffer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that must be set before, and resets the tables and the DCT method,
    // so quality and dct_method must be set after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // The DCT method changes the rounding of coefficients and so the bytes; another one here would
    // break the comparison.
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(image.width()) * 3);
    JSAMPROW rowPointer = row.data();
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop. The single row
    // buffer can be refilled each time because the library has taken the samples in when the call
    // returns.
    while (cinfo.next_scanline < cinfo.image_height) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(
            image.constScanLine(static_cast<int>(cinfo.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            row[3 * static_cast<size_t>(x)] = static_cast<JSAMPLE>(qRed(pixels[x]));
            row[3 * static_cast<size_t>(x) + 1] = static_cast<JSAMPLE>(qGreen(pixels[x]));
            row[3 * static_cast<size_t>(x) + 2] = static_cast<JSAMPLE>(qBlue(pixels[x]));
        }
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copies the bytes, so the malloc'ed buffer can be freed right after.
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    jpeg_destroy_compress(&cinfo);
    return out;
}

QImage Noise(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same picture on each run. The alpha byte is forced to 255, so
    // conversions to formats with alpha have no transparency to work in.
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// Noise compresses badly, so its files grow well past the destination's first buffer.
TEST(JpegWriter, ReadsEveryFormatInPlaceWithTheBytesOfThePerPixelConversion) {
    TJpegEncoder encoder;
    // Grayscale8 and RGB16 lose colour detail, but the conversion comes before both encoders, so
    // they start from the same reduced pixels.
    const QImage::Format formats[] = {QImage::Format_RGB32,    QImage::Format_ARGB32,
                                      QImage::Format_RGB888,   QImage::Format_RGBX8888,
                                      QImage::Format_RGBA8888, QImage::Format_Grayscale8,
                                      QImage::Format_RGB16};
    // 17 is one pixel more than a 16-pixel block. Odd widths also give padded rows in RGB888: 17 ×
    // 3 = 51 bytes are stored as 52, so an encoder that ignored the stride would drift from the
    // second row on.
    const QSize sizes[] = {QSize(480, 272), QSize(1, 1), QSize(17, 3), QSize(1203, 911)};
    quint32 seed = 1;
    for (const QSize size : sizes)
        for (const QImage::Format format : formats) {
            const QImage image = Noise(size, seed++).convertToFormat(format);
            SCOPED_TRACE(testing::Message() << "format " << format << " size " << size.width()
                                            << "×" << size.height());
            const QByteArray expected = EncodeByRgbRows(image);
            // Encode returns an empty array on failure, so an empty reference could make the
            // comparison pass without a picture.
            ASSERT_GT(expected.size(), 0);
            EXPECT_EQ(encoder.Encode(image), expected);
        }
}

TEST(JpegWriter, EncodesThePagesOfEveryModeAsBefore) {
    RegisterFontSubstitutes();
    // The columns end at 65, 366, 407, 472 and 537, so frame-first cuts at 472 and makes two page
    // columns; 25 rows of 21 pixels need three page rows, which gives six pages. The whole image
    // is 798 × 526.
    TTable t = TableWithSizes({64, 300, 40, 64, 64, 64, 64, 64, 64}, std::vector<int>(25, 20));
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 25; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("%1行 %2列 &x").arg(r).arg(c);
            t.CellInfo[c][r].WFormat = c % 3;
            t.CellInfo[c][r].FontColor = 0x0000FF * (r % 2);
            t.CellInfo[c][r].BackColor = (r % 3) ? 0xFFFFFF : 0xC0F0C0;
        }
    TJpegEncoder encoder;
    for (TOutputMode mode : {omFrameFirst, omSizeFirst, omShrink, omAsIs}) {
        const TPagePlan plan(t, mode, pgDownFirst);
        for (std::int64_t n = 0; n < plan.Count(); ++n) {
            const QImage page = plan.DrawPage(t, n);
            EXPECT_EQ(encoder.Encode(page), EncodeByRgbRows(page))
                << "mode " << mode << " page " << n;
        }
    }
}

TEST(JpegWriter, FailsCleanlyAndStaysUsable) {
    TJpegEncoder encoder;
    QImage tooWide(70000, 1, QImage::Format_RGB32);  // past the format's 65,500 pixels
    tooWide.fill(Qt::white);
    // A limit of the format gives an empty result and no exception, unlike a buffer that cannot
    // grow. The null image must end the same way, and the last comparison shows that neither call
    // left the encoder half started.
    EXPECT_TRUE(encoder.Encode(tooWide).isEmpty());
    EXPECT_TRUE(encoder.Encode(QImage()).isEmpty());
    const QImage page = Noise(QSize(480, 272), 99);
    EXPECT_EQ(encoder.Encode(page), EncodeByRgbRows(page));
}

// The output buffer grows inside libjpeg's calls. A failure there must not unwind through
// the library: it is thrown from Encode once the library has returned, and the encoder
// goes on working.
TEST(JpegWriter, ABufferThatCannotGrowThrowsAfterTheLibraryReturned) {
    const QImage page = Noise(QSize(480, 272), 5);  // far larger than the first 64 KiB
    const QByteArray expected = EncodeByRgbRows(page);
    ASSERT_GT(expected.size(), 65536);
    // The hook holds references to asked and failing, and clones carry the hook along, so both are
    // declared before the encoder and outlive it.
    std::vector<std::size_t> asked;
    bool failing = true;
    TJpegEncoder encoder([&](std::size_t bytes) {
        if (!failing) return;
        // Recorded before the throw, so the refused size is in the list too.
        asked.push_back(bytes);
        if (bytes > 65536) throw std::bad_alloc();
    });
    EXPECT_THROW(encoder.Encode(page), std::bad_alloc);
    // The first buffer is 65536 bytes and the next request doubles it. Exactly two entries show
    // that nothing more was asked for after the refusal.
    EXPECT_EQ(asked, (std::vector<std::size_t>{65536, 131072}));
    {
        // Any exception is carried across, not only the allocator's.
        TJpegEncoder fresh([](std::size_t) { throw std::runtime_error("refused"); });
        // Its first buffer is the first growth.
        EXPECT_THROW(fresh.Encode(page), std::runtime_error);
    }
    failing = false;
    EXPECT_EQ(encoder.Encode(page), expected);
    const std::unique_ptr<TPageEncoder> copy = encoder.Clone();
    EXPECT_EQ(copy->Encode(page), expected);
    EXPECT_EQ(copy->Extension(), QStringLiteral("jpg"));
    EXPECT_EQ(copy->FormatName(), QStringLiteral("JPEG"));
    // A copy grows through the same probe, as the export run's workers do.
    failing = true;
    // The copy asks for 65536 again, so it starts with a buffer of its own although the original
    // has already encoded the page.
    asked.clear();
    EXPECT_THROW(encoder.Clone()->Encode(page), std::bad_alloc);
    EXPECT_EQ(asked, (std::vector<std::size_t>{65536, 131072}));
}

// The page encoder gives the bytes of the reference encoder's command-line tool with the
// same settings, on the same pixels.
TEST(JpegWriter, MatchesCjpegByteForByte) {
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    // A machine without the tool skips the test instead of failing it.
    if (cjpeg.isEmpty())
        GTEST_SKIP() << "cjpeg not found; install libjpeg-turbo-progs (scripts/setup.sh "
                        "--tests) to compare the page encoder with it";
    RegisterFontSubstitutes();
    TTable t = UniformTable(10, 64, 20, 20);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("表%1/%2").arg(c).arg(r);
            t.CellInfo[c][r].BackColor = (c + r) % 2 ? 0xFFFFFF : 0xF0D0A0;
        }
    QTemporaryDir dir;
    TJpegEncoder encoder;
    // One drawn page with flat areas and text, and one noise picture whose sides are no multiple
    // of 16, so the padding at the right and bottom edges is compared as well.
    const std::pair<QImage, const char*> cases[] = {
        {TPagePlan(t, omFrameFirst, pgAcrossFirst).DrawPage(t, 0), "page"},
        {Noise(QSize(301, 77), 7), "noise"}};
    for (const auto& [image, name] : cases) {
        SCOPED_TRACE(name);
        const QString ppm = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".ppm"));
        const QString jpg = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".jpg"));
        // PPM stores plain RGB without loss, so cjpeg reads exactly the pixels Encode gets.
        ASSERT_TRUE(image.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM"));
        QProcess run;
        // These options mirror the settings of the encoder; a change of quality, baseline or DCT
        // method there has to be made here too.
        run.start(cjpeg, {QStringLiteral("-quality"), QStringLiteral("100"),
                          QStringLiteral("-baseline"), QStringLiteral("-dct"),
                          QStringLiteral("float"), QStringLiteral("-outfile"), jpg, ppm});
        // False when the tool could not be started as well as after 30 seconds, so the exit code
        // below is read only from a finished process.
        ASSERT_TRUE(run.waitForFinished(30000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        const QByteArray theirs = ReadBytes(jpg);
        ASSERT_GT(theirs.size(), 0);
        EXPECT_EQ(encoder.Encode(image), theirs);
    }
}

}  // namespace
