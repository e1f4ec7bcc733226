#include <gtest/gtest.h>

#include "output/JpegWriter.h"
#include "tests/support/JpegProbe.h"

namespace {

TEST(JpegWriter, WritesBaselineQuality100WithSubsampledChroma) {
    QImage page(480, 272, QImage::Format_RGB32);
    page.fill(qRgb(200, 30, 90));
    for (int x = 0; x < 480; ++x) page.setPixel(x, 100, qRgb(0, 0, 0));
    TJpegEncoder encoder;
    const QByteArray jpeg = encoder.Encode(page);
    const JpegProbe probe = ProbeJpeg(jpeg);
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
    for (const QSize size : {QSize(480, 272), QSize(66, 22), QSize(1, 1), QSize(1000, 40)}) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        const JpegProbe probe = ProbeJpeg(encoder.Encode(img));
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(QSize(probe.width, probe.height), size);
    }
}

}  // namespace
