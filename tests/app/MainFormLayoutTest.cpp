// The main window's controls at the start size, and how they follow the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include "tests/support/MainWindowFixture.h"

namespace {

using Layout = MainWindowTest;

// The controls as the window places them at the start size.
struct Placed {
    QRect label, title, grid, button;
};

Placed PlacesOf(const TMainForm& form) {
    return {TitleLabel(form)->geometry(), TitleField(form)->geometry(), Grid(form)->geometry(),
            OutputButton(form)->geometry()};
}

TEST_F(Layout, AtTheStartSizeEveryControlIsWhereItBelongs) {
    EXPECT_EQ(form->size(), QSize(569, 470));
    const Placed p = PlacesOf(*form);
    EXPECT_EQ(p.label, QRect(16, 64, 39, 12));
    EXPECT_EQ(p.title, QRect(64, 64, 497, 18));
    EXPECT_EQ(p.grid, QRect(16, 88, 545, 292));
    EXPECT_EQ(p.button, QRect(472, 384, 89, 49));
    EXPECT_EQ(ControlBar(*form)->geometry(), QRect(0, 0, form->centralWidget()->width(), 56));
    EXPECT_EQ(FormatBar(*form)->geometry(), QRect(11, 2, 462, 22));
    EXPECT_EQ(LinesBar(*form)->geometry(), QRect(11, 28, 110, 22));
}

// Placed on its own screen, not at a fixed point: inside the available area, about its
// middle (the frame it was placed for is a guess until a window manager frames it).
TEST_F(Layout, OpensInsideTheAvailableAreaOfItsScreenAboutItsMiddle) {
    const QRect available = form->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form->frameGeometry()));
    const QPoint offCentre = form->geometry().center() - available.center();
    EXPECT_LE(std::abs(offCentre.x()), 8);
    EXPECT_LE(std::abs(offCentre.y()), 24);
}

// Grown and shrunk, the grid and the title field take the difference; the output button
// keeps its distance from the bottom-right corner; the start size puts everything back.
TEST_F(Layout, GridAndTitleTakeTheRoomAndTheButtonKeepsToTheCorner) {
    QWidget* client = form->centralWidget();
    const QPoint corner0 =
        QPoint(client->width(), client->height()) - OutputButton(*form)->geometry().topLeft();
    for (const QSize size : {QSize(1000, 800), QSize(520, 400), QSize(569, 470)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        form->resize(size);
        Settle();
        ASSERT_EQ(form->size(), size);
        const QSize grow = size - QSize(569, 470);
        const Placed p = PlacesOf(*form);
        EXPECT_EQ(p.label, QRect(16, 64, 39, 12));
        EXPECT_EQ(p.title, QRect(64, 64, 497 + grow.width(), 18));
        EXPECT_EQ(p.grid, QRect(16, 88, 545 + grow.width(), 292 + grow.height()));
        EXPECT_EQ(p.button.size(), QSize(89, 49));
        EXPECT_EQ(QPoint(client->width(), client->height()) - p.button.topLeft(), corner0);
        EXPECT_EQ(ControlBar(*form)->width(), client->width());
    }
}

// The smallest window keeps every control whole, inside the window and apart.
TEST_F(Layout, TheSmallestWindowKeepsEveryControlUsable) {
    form->resize(100, 100);
    Settle();
    EXPECT_EQ(form->size(), form->minimumSize());
    QWidget* client = form->centralWidget();
    const Placed p = PlacesOf(*form);
    const QRect inside = client->rect();
    EXPECT_TRUE(inside.contains(p.title));
    EXPECT_TRUE(inside.contains(p.grid));
    EXPECT_TRUE(inside.contains(p.button));
    EXPECT_TRUE(inside.contains(FormatBar(*form)->geometry()));
    EXPECT_GE(p.title.width(), 300);
    EXPECT_GE(p.grid.width(), 300);
    EXPECT_GE(p.grid.height(), 90);
    EXPECT_GT(p.button.top(), p.grid.bottom());
    // The grid still shows whole data cells.
    EXPECT_FALSE(Grid(*form)->CellRect(1, 1).isEmpty());
}

}  // namespace
