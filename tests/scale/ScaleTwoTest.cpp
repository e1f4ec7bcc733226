// The windows at device pixel ratio 2 (QT_SCALE_FACTOR=2, set by scale_main.cpp):
// sharp tool bar pictures, the preview's page pixels as 2 × 2 blocks, and the main window
// inside the screen's available area.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "app/ToolIcons.h"
#include "tests/support/OutputFixture.h"

namespace {

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

class ScaleTwo : public OutputWindowTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "scale_main.cpp sets QT_SCALE_FACTOR=2";
        OutputWindowTest::SetUp();
    }
    void TearDown() override {
        if (form) OutputWindowTest::TearDown();
    }
};

TEST_F(ScaleTwo, AlignmentButtonShowsLinesTwoDevicePixelsHighWithoutShading) {
    QToolButton* button = Button(*form, "alignLeftButton");
    button->repaint();
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
    // The picture's lines are black, 14 and 9 pixels long: at ratio 2 they are runs of 28
    // and 18 black device pixels, each line two rows, with no grey rows of a smoothed
    // enlargement beside them.
    int longRows = 0, shortRows = 0, greyRows = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int run = 0, longest = 0, grey = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            run = p == qRgb(0, 0, 0) ? run + 1 : 0;
            longest = std::max(longest, run);
            grey += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 0 && qRed(p) < 100;
        }
        longRows += longest == 28;
        shortRows += longest == 18;
        greyRows += grey >= 9;
    }
    EXPECT_EQ(longRows, 3 * 2);
    EXPECT_EQ(shortRows, 2 * 2);
    EXPECT_EQ(greyRows, 0);
    // The button asks the icon for the pixmap of its own ratio.
    EXPECT_EQ(ToolIcons::AlignLeft().pixmap(QSize(16, 16)).size(), QSize(32, 32));
}

TEST_F(ScaleTwo, PreviewShowsEachPagePixelAsATwoByTwoBlockOfItsExactColour) {
    FillTable(3, QStringLiteral("拡大"));
    ModeButton(omFrameFirst)->click();
    QImage shown;
    dialogs->ExpectExec([&](QDialog&) {
        previewForm->show();
        Settle();
        PageImage()->repaint();
        shown = PageImage()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        previewForm->hide();
        return static_cast<int>(QDialog::Accepted);
    });
    PreviewButton()->click();
    const QImage page = TPagePlan(form->CurrentTable(), omFrameFirst, pgAcrossFirst)
                            .DrawPage(form->CurrentTable(), 0)
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), QSize(480, 272));
    EXPECT_EQ(PageImage()->size(), QSize(480, 272));  // logical pixels
    ASSERT_EQ(shown.size(), QSize(960, 544));         // device pixels
    int mismatches = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            mismatches += shown.pixel(x, y) != page.pixel(x / 2, y / 2);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ScaleTwo, MainWindowOpensInsideTheAvailableAreaOfItsScreen) {
    const QRect available = form->screen()->availableGeometry();
    const QSize minimum = form->minimumSize().expandedTo(form->minimumSizeHint());
    const QRect frame = form->frameGeometry();
    if (minimum.width() <= available.width() && minimum.height() <= available.height()) {
        EXPECT_TRUE(available.contains(frame)) << Text(available) << " " << Text(frame);
    } else {
        // Too small a screen even for the smallest window: the corner with the title and
        // the menus stays on it.
        EXPECT_EQ(frame.topLeft(), available.topLeft()) << Text(available) << " " << Text(frame);
        EXPECT_LE(form->width(), std::max(minimum.width(), available.width()));
    }
}

}  // namespace
