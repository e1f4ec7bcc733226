// A palette of its own (a dark one, as a dark desktop theme gives): the window and the
// grid's background take it; cells keep their own colours, and pages stay byte for byte.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/ToolIcons.h"
#include "output/JpegWriter.h"
#include "output/PagePlan.h"
#include "platform/ScreenColors.h"
#include "tests/support/DarkPalette.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// Buttons unlike the window face, so that the tests tell which of the two a part takes.
QPalette ADarkPalette() {
    return DarkPalette(QColor(30, 30, 30), QColor(60, 60, 64), QColor(235, 235, 235),
                       QColor(20, 20, 20));
}

// A table whose cells use system colour codes as well as direct colours, as old work
// files may: pages draw the codes in the classic colours whatever the palette.
void ColourTheCells(TMainForm& form) {
    EditCells(form, [](TCellInfoArray& cells) {
        cells[1][1].Text = QStringLiteral("顔");
        cells[1][1].BackColor = clBtnFace;
        cells[1][1].FontColor = clWindowText;
        cells[2][1].Text = QStringLiteral("窓");
        cells[2][1].BackColor = clWindow;
        cells[2][1].FontColor = clBtnShadow;
        cells[1][2].Text = QStringLiteral("自色");
        cells[1][2].BackColor = static_cast<TColor>(0x33CCFF);  // 0xBBGGRR: an orange
    });
}

QByteArray PageBytes(const TTable& table) {
    const QImage page = TPagePlan(table, omFrameFirst, pgAcrossFirst).DrawPage(table, 0);
    return TJpegEncoder().Encode(page);
}

class DarkPalette : public MainWindowTest {
  protected:
    void SetUp() override {
        classic_ = QApplication::palette();
        QApplication::setPalette(ADarkPalette());
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        QApplication::setPalette(classic_);
    }
    QPalette classic_;
};

TEST_F(DarkPalette, WindowAndGridBackgroundAreDarkAndCellsKeepTheirColours) {
    ASSERT_TRUE(ScreenFollowsPalette());
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(60, 60, 64));
    EXPECT_EQ(ScreenColor(clWindow), QColor(30, 30, 30));
    EXPECT_EQ(ScreenColor(clWindowText), QColor(230, 230, 230));
    EXPECT_EQ(ScreenColor(clBtnShadow), QColor(20, 20, 20));
    ColourTheCells(*form);
    // Past the last column the grid shows its background: the palette's base.
    const int cols = Grid(*form)->ColCount();
    const QRect last = Grid(*form)->CellRect(cols - 1, 1);
    ASSERT_LT(last.right() + 4, Grid(*form)->viewport()->width())
        << "the view shows past the table";
    const QImage shot = GridImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(shot.pixel(last.right() + 4, last.center().y())), QColor(30, 30, 30));
    // The headers are the window's, in the palette's button face.
    const QRect header = Grid(*form)->CellRect(1, 0);
    EXPECT_EQ(QColor(shot.pixel(header.left() + 3, header.top() + 2)), QColor(60, 60, 64));
    // The cells show what the pages draw: the default white, their own colours, and the
    // classic values of the system colour codes.
    auto back = [&](int col, int row) {
        const QRect r = Grid(*form)->CellRect(col, row);
        return QColor(shot.pixel(r.right() - 3, r.bottom() - 3));
    };
    EXPECT_EQ(back(1, 2), QColor(0xFF, 0xCC, 0x33));
    EXPECT_EQ(back(3, 3), QColor(Qt::white));
    EXPECT_EQ(back(2, 1), QColor(Qt::white));  // clWindow: white, as on pages
    EXPECT_EQ(back(1, 3), QColor(Qt::white));
    Grid(*form)->MoveTo(3, 3);  // away from (1, 1), whose frame would cover the corner
    const QImage moved = GridImage().convertToFormat(QImage::Format_RGB32);
    const QRect face = Grid(*form)->CellRect(1, 1);
    EXPECT_EQ(QColor(moved.pixel(face.right() - 3, face.bottom() - 3)), QColor(212, 208, 200));
}

TEST_F(DarkPalette, ExportedPagesAreByteForByteThoseOfTheDefaultPalette) {
    ColourTheCells(*form);
    const QByteArray dark = PageBytes(form->CurrentTable());
    QApplication::setPalette(classic_);
    ASSERT_FALSE(ScreenFollowsPalette());
    const QByteArray classic = PageBytes(form->CurrentTable());
    ASSERT_FALSE(classic.isEmpty());
    EXPECT_EQ(dark, classic);
}

// The letters and lines of the tool bar are in the palette's button text, so they stand
// out from a dark button; the little table of the row and column pictures stays white.
TEST_F(DarkPalette, ToolBarLettersAndLinesTakeTheButtonTextColour) {
    const QImage lines = ToolIcons::AlignLeft().pixmap(QSize(16, 16), 1.0).toImage();
    EXPECT_EQ(lines.pixelColor(1, 2), QColor(235, 235, 235));  // the first line's first pixel
    const QImage strip = ToolIcons::AddRow().pixmap(QSize(16, 16), 1.0).toImage();
    EXPECT_EQ(strip.pixelColor(1, 1), QColor(64, 64, 64));  // the cells' outline
    EXPECT_EQ(strip.pixelColor(2, 2), QColor(Qt::white));   // and inside
    QApplication::setPalette(classic_);
    EXPECT_EQ(ToolIcons::AlignLeft().pixmap(QSize(16, 16), 1.0).toImage().pixelColor(1, 2),
              QColor(Qt::black));
}

// Under the style's own palette the system colours are the classic ones, on the screen
// as on pages, and the window has the button face it always had.
TEST(ClassicPalette, ScreenShowsTheClassicSystemColours) {
    ASSERT_FALSE(ScreenFollowsPalette());
    EXPECT_EQ(ScreenColor(clBtnFace), QColor(212, 208, 200));
    EXPECT_EQ(ScreenColor(clBtnShadow), QColor(128, 128, 128));
    EXPECT_EQ(ScreenColor(clWindow), QColor(Qt::white));
    EXPECT_EQ(ScreenColor(clWindowText), QColor(Qt::black));
    EXPECT_EQ(ScreenColor(static_cast<TColor>(0x336699)), QColor(0x99, 0x66, 0x33));
    const auto form = CreateForms();
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(212, 208, 200));
}

}  // namespace
