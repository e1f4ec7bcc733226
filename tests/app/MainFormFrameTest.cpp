// The current cell's frame stands out from the cell whatever its colour, focused (black)
// or not (grey); on the default white cell it is the black frame alone, as always.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cmath>

#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

struct FrameCase {
    const char* name;
    QRgb back;
    bool focused;
};

const FrameCase kCases[] = {
    {"WhiteFocused", qRgb(255, 255, 255), true},
    {"WhiteUnfocused", qRgb(255, 255, 255), false},
    {"BlackFocused", qRgb(0, 0, 0), true},
    {"BlackUnfocused", qRgb(0, 0, 0), false},
    {"DarkBlueFocused", qRgb(0, 0, 128), true},
    {"DarkBlueUnfocused", qRgb(0, 0, 128), false},
    {"MidGreyFocused", qRgb(128, 128, 128), true},
    {"MidGreyUnfocused", qRgb(128, 128, 128), false},
    {"LightGreyUnfocused", qRgb(170, 170, 170), false},
};

double Luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class CurrentCellFrame : public MainWindowTest, public ::testing::WithParamInterface<FrameCase> {
  protected:
    // The current cell (1, 1) in the case's colour, empty, the grid focused or not.
    QImage Shown(QRect& cell) {
        EditCells(*form, [](TCellInfoArray& cells) {
            cells[1][1].BackColor =
                static_cast<TColor>(qRed(GetParam().back) | (qGreen(GetParam().back) << 8) |
                                    (qBlue(GetParam().back) << 16));
        });
        ClickCell(1, 1);
        if (!GetParam().focused) TitleField(*form)->setFocus();
        Settle();
        EXPECT_EQ(Grid(*form)->hasFocus(), GetParam().focused);
        cell = Grid(*form)->CellRect(1, 1);
        return GridImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Along each side, one of the lines the frame is made of (the two of the frame, and the
// one inside it) has every pixel standing out from the cell.
TEST_P(CurrentCellFrame, EverySideHasALineThatStandsOutFromTheCell) {
    QRect cell;
    const QImage shot = Shown(cell);
    const QRgb back = GetParam().back;
    // The middle of the cell is its own colour.
    ASSERT_EQ(shot.pixel(cell.center()), back);
    auto standsOut = [&](auto pixelAt, int length) {
        for (int depth = 0; depth < 3; ++depth) {
            bool all = true;
            for (int i = 4; i < length - 4; ++i)
                all = all && Contrast(pixelAt(depth, i), back) >= 3.0;
            if (all) return true;
        }
        return false;
    };
    const int w = cell.width(), h = cell.height();
    EXPECT_TRUE(
        standsOut([&](int d, int i) { return shot.pixel(cell.left() + i, cell.top() + d); }, w))
        << "top";
    EXPECT_TRUE(
        standsOut([&](int d, int i) { return shot.pixel(cell.left() + i, cell.bottom() - d); }, w))
        << "bottom";
    EXPECT_TRUE(
        standsOut([&](int d, int i) { return shot.pixel(cell.left() + d, cell.top() + i); }, h))
        << "left";
    EXPECT_TRUE(
        standsOut([&](int d, int i) { return shot.pixel(cell.right() - d, cell.top() + i); }, h))
        << "right";
}

INSTANTIATE_TEST_SUITE_P(Colours, CurrentCellFrame, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class WhiteCellFrame : public CurrentCellFrame {};

// The default white cell: the two pixel frame in black (grey when unfocused) and nothing
// else, exactly as the grid has always drawn it.
TEST_P(WhiteCellFrame, IsTheFrameAloneAsBefore) {
    QRect cell;
    const QImage shot = Shown(cell);
    const QRgb frame = GetParam().focused ? qRgb(0, 0, 0) : qRgb(128, 128, 128);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const bool onFrame = x < cell.left() + 2 || x > cell.right() - 2 ||
                                 y < cell.top() + 2 || y > cell.bottom() - 2;
            ASSERT_EQ(shot.pixel(x, y), onFrame ? frame : qRgb(255, 255, 255)) << x << ',' << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Default, WhiteCellFrame, ::testing::Values(kCases[0], kCases[1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
