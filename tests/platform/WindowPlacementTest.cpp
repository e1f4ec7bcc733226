// Where a window opens: inside the available area of its screen, for screens of several
// sizes and scales.
#include <gtest/gtest.h>

#include "platform/WindowPlacement.h"

namespace {

struct ScreenCase {
    const char* name;
    QRect devicePixels;  // the screen's available area in device pixels
    int ratio;           // its scale: logical pixels are device pixels / ratio
};

// The main window at its start size with its menu bar, its smallest size, and a frame of
// the usual title bar and borders.
const QSize kWanted(569, 490);
const QSize kMinimum(480, 280);
const QMargins kFrame(4, 24, 4, 4);

const ScreenCase kScreens[] = {
    {"Large", {0, 0, 1280, 1024}, 1},
    {"LargeScaledByTwo", {0, 0, 1280, 1024}, 2},
    {"SmallWithPanel", {0, 32, 800, 568}, 1},
    {"MidScaledByTwo", {0, 0, 1024, 768}, 2},
    {"SmallScaledByTwo", {0, 0, 800, 600}, 2},
    {"SecondScreenRight", {1920, 0, 1920, 1080}, 1},
    {"SecondScreenLeftScaled", {-2560, 0, 2560, 1440}, 2},
};

class WindowPlacementTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WindowPlacementTest, LiesInsideTheAvailableAreaCentredAtItsSizeWhereItFits) {
    const ScreenCase& screen = GetParam();
    const QRect d = screen.devicePixels;
    const QRect available(d.x() / screen.ratio, d.y() / screen.ratio, d.width() / screen.ratio,
                          d.height() / screen.ratio);
    const QRect client = PlaceWindow(kWanted, kMinimum, kFrame, available);
    const QRect framed = client.marginsAdded(kFrame);
    EXPECT_GE(client.width(), kMinimum.width());
    EXPECT_GE(client.height(), kMinimum.height());
    EXPECT_LE(client.width(), kWanted.width());
    EXPECT_LE(client.height(), kWanted.height());
    const QSize room =
        available.size() - QSize(kFrame.left() + kFrame.right(), kFrame.top() + kFrame.bottom());
    if (kMinimum.width() <= room.width() && kMinimum.height() <= room.height()) {
        EXPECT_TRUE(available.contains(framed));
        // Today's size in each direction where it fits, the room where it does not.
        EXPECT_EQ(client.width(), std::min(kWanted.width(), room.width()));
        EXPECT_EQ(client.height(), std::min(kWanted.height(), room.height()));
        // Centred: the gaps either side differ by at most one pixel.
        EXPECT_LE(
            std::abs((framed.left() - available.left()) - (available.right() - framed.right())), 1);
        EXPECT_LE(
            std::abs((framed.top() - available.top()) - (available.bottom() - framed.bottom())), 1);
    } else {
        // Not even the smallest window fits: the title bar and the menus stay on the
        // screen, at its top left corner.
        EXPECT_EQ(framed.topLeft(), available.topLeft());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacementTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPlacement, ExactPlacesOnKnownScreens) {
    // 1280 × 1024 at ratio 1: today's size, centred.
    EXPECT_EQ(PlaceWindow(kWanted, kMinimum, kFrame, QRect(0, 0, 1280, 1024)),
              QRect(355, 277, 569, 490));
    // The same screen at ratio 2 is 640 × 512: the width fits, the height shrinks to the
    // room below the title bar.
    EXPECT_EQ(PlaceWindow(kWanted, kMinimum, kFrame, QRect(0, 0, 640, 512)),
              QRect(35, 24, 569, 484));
    // 800 × 600 at ratio 2 is 400 × 300: the smallest window, at the corner.
    EXPECT_EQ(PlaceWindow(kWanted, kMinimum, kFrame, QRect(0, 0, 400, 300)),
              QRect(4, 24, 480, 280));
}

}  // namespace
