// The tool bar pictures: at ratio 1 the pixels they always had, at ratio 2 drawn at twice
// the device pixels rather than enlarged.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/ToolIcons.h"

namespace {

struct IconCase {
    const char* name;  // also the reference picture in tests/data/tool-icons
    QIcon (*make)();
    bool letter;  // drawn as text: its edges are shaded, not whole pixels
};

const IconCase kIcons[] = {
    {"bold", ToolIcons::Bold, true},
    {"italic", ToolIcons::Italic, true},
    {"underline", ToolIcons::Underline, true},
    {"align-left", ToolIcons::AlignLeft, false},
    {"align-center", ToolIcons::AlignCenter, false},
    {"align-right", ToolIcons::AlignRight, false},
    {"add-column", ToolIcons::AddColumn, false},
    {"delete-column", ToolIcons::DeleteColumn, false},
    {"add-row", ToolIcons::AddRow, false},
    {"delete-row", ToolIcons::DeleteRow, false},
};

QImage Pixels(const QIcon& icon, qreal ratio) {
    return icon.pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Reference(const char* name) {
    QImage image(QStringLiteral(TABULON_TEST_DATA "/tool-icons/%1.png").arg(QLatin1String(name)));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The picture enlarged by 2 the way a scaled copy is: each pixel a 2 × 2 block.
QImage Doubled(const QImage& image) {
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

class ToolIconTest : public ::testing::TestWithParam<IconCase> {};

// The reference pictures were drawn by the tool bar as it was before it drew for the
// device pixel ratio: at ratio 1 nothing changes.
TEST_P(ToolIconTest, AtRatioOneThePixelsAreAsBefore) {
    const QImage reference = Reference(GetParam().name);
    ASSERT_FALSE(reference.isNull()) << GetParam().name;
    const QPixmap pixmap = GetParam().make().pixmap(QSize(16, 16), 1.0);
    EXPECT_EQ(pixmap.size(), QSize(16, 16));
    EXPECT_EQ(pixmap.devicePixelRatio(), 1.0);
    EXPECT_EQ(Pixels(GetParam().make(), 1.0), reference) << GetParam().name;
}

TEST_P(ToolIconTest, AtRatioTwoItIsDrawnAtTwiceThePixels) {
    const QIcon icon = GetParam().make();
    const QPixmap pixmap = icon.pixmap(QSize(16, 16), 2.0);
    ASSERT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    const QImage sharp = Pixels(icon, 2.0);
    const QImage single = Reference(GetParam().name);
    if (GetParam().letter) {
        // A letter drawn at 28 pixels has shading of its own, which a 14-pixel letter
        // enlarged (either way) does not have.
        EXPECT_NE(sharp, Doubled(single)) << GetParam().name;
        EXPECT_NE(sharp, single.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            << GetParam().name;
        // Still the same letter: ink where the small one has it, within one pixel.
        int inkAtOne = 0, inkAtTwo = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) inkAtOne += qAlpha(single.pixel(x, y)) > 128;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) inkAtTwo += qAlpha(sharp.pixel(x, y)) > 128;
        EXPECT_GT(inkAtTwo, 4 * inkAtOne * 6 / 10) << GetParam().name;
        EXPECT_LT(inkAtTwo, 4 * inkAtOne * 14 / 10) << GetParam().name;
    } else {
        // Lines and boxes lie on whole device pixels: every pixel fully drawn or empty, the
        // same design as at ratio 1 and no blur at the edges.
        EXPECT_EQ(sharp, Doubled(single)) << GetParam().name;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int alpha = qAlpha(sharp.pixel(x, y));
                ASSERT_TRUE(alpha == 0 || alpha == 255)
                    << GetParam().name << " at " << x << ',' << y;
            }
    }
}

// At a ratio of 1.5 the picture has 24 × 24 device pixels, drawn at that size.
TEST_P(ToolIconTest, AFractionalRatioGetsItsOwnSize) {
    const QPixmap pixmap = GetParam().make().pixmap(QSize(16, 16), 1.5);
    EXPECT_EQ(pixmap.size(), QSize(24, 24));
    EXPECT_EQ(pixmap.devicePixelRatio(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Icons, ToolIconTest, ::testing::ValuesIn(kIcons), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, '-');
    return name;
});

// A button that is disabled shows the style's greyed picture, as it did before.
TEST(ToolIcons, DisabledPictureIsGreyed) {
    const QImage normal = ToolIcons::AddRow().pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
    const QImage disabled =
        ToolIcons::AddRow().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.size(), QSize(16, 16));
    EXPECT_NE(normal.convertToFormat(QImage::Format_ARGB32),
              disabled.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
