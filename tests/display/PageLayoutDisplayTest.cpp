// The output dialog's page choices set by real input, and the preview of large pages with
// repeated headings on a real display.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>

#include "output/PagePlan.h"
#include "tests/display/RealDisplay.h"
#include "tests/display/TimedSteps.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"

namespace {

// Fills a table too tall for one large page, then drives the output dialog and its preview with
// real mouse and key input and checks what they show. The fixture prepares the table; the test
// hands a list of named steps to TimedSteps, each a condition to wait for and mostly an action
// that brings about the next one. The steps record layouts, page images and a scroll position in
// locals of the test, and the checks run once the list is done. The preview's pages are compared
// with pages drawn directly from a TPagePlan over the same table.
class PageLayoutOnDisplay : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        // Ten columns and 75 rows: one heading row leaves two 1072 × 1448 pages.
        for (int i = 0; i < 6; ++i) Action(*form, "addColumnAction")->trigger();
        for (int i = 0; i < 71; ++i) Action(*form, "addRowAction")->trigger();
        // Runs after the columns and rows are added, because the loops take their bounds from the
        // cell array. Index 0 is left out in both directions.
        EditCells(*form, [](TCellInfoArray& cells) {
            for (int c = 1; c < cells.ColCount(); ++c)
                for (int r = 1; r < cells.RowCount(); ++r) {
                    cells[c][r].Text = r == 1 ? QStringLiteral("見出し%1").arg(c)
                                              : QStringLiteral("%1:%2").arg(c).arg(r);
                    // Body rows lose 8 from the middle colour byte per step of r % 8, so
                    // neighbouring rows differ: r = 8 gives 0xF0F0F0, r = 9 gives 0xF0E8F0 and r =
                    // 15 gives 0xF0B8F0. The byte never drops below 0xB8, so nothing is borrowed
                    // from the byte above.
                    cells[c][r].BackColor =
                        r == 1 || c == 1 ? 0x80FFFF
                                         : static_cast<TColor>(0xF0F0F0 - 0x000800 * (r % 8));
                    cells[c][r].Bold = r == 1 || c == 1;
                }
        });
    }

    // Takes the label's whole pixmap, whatever part of it is scrolled into view. The conversion to
    // one fixed format matters because QImage's equality also compares formats.
    static QImage Shown(const TPreviewForm& preview) {
        const QPixmap page = DialogPart<QLabel>(preview, "pageImage")->pixmap();
        return page.toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Replaces a spin box's text by typing, as a user does.
    static void TypeInto(QSpinBox* box, const QString& text) {
        // The click gives the box the keyboard and Ctrl+A selects the old number, so that the
        // typed digits replace it instead of joining it. No Enter follows; callers wait for the
        // box's value before going on.
        Click(box);
        Key(QStringLiteral("ctrl+a"));
        Type(text);
    }
};

TEST_F(PageLayoutOnDisplay, ChoicesByMouseAndKeysAndALargePreviewWithHeadings) {
    TOutputForm& f = *outputForm;
    TPreviewForm& p = *previewForm;
    auto* pageSizeBox = DialogPart<QComboBox>(f, "pageSizeBox");
    auto* pageWidthBox = DialogPart<QSpinBox>(f, "pageWidthBox");
    auto* pageHeightBox = DialogPart<QSpinBox>(f, "pageHeightBox");
    auto* repeatRowsBox = DialogPart<QSpinBox>(f, "repeatRowsBox");
    auto* repeatColsBox = DialogPart<QSpinBox>(f, "repeatColsBox");
    auto* keepAspectBox = DialogPart<QCheckBox>(f, "keepAspectBox");
    auto* pageScroll = DialogPart<QScrollArea>(p, "pageScroll");
    const TPageLayout large{1072, 1448, 1, 1, false};
    TPageLayout chosenForPreview, chosenAtTheEnd;
    QSize imageSize;
    std::vector<QImage> shown;
    int scrolled = 0;
    QElapsedTimer sinceClosed;
    // The step lambdas hold references to the locals above, so those have to be declared first and
    // outlive this object.
    TimedSteps steps(
        {
            {"the output dialog is active", [&] { return f.isActiveWindow(); },
             [&] { Click(pageSizeBox); }},
            {"the size list is open", [&] { return QApplication::activePopupWidget() != nullptr; },
             [&] { Key(QStringLiteral("Down Down Down Return")); }},
            {"1072 × 1448 is chosen",
             [&] { return !QApplication::activePopupWidget() && pageSizeBox->currentIndex() == 3; },
             [&] { TypeInto(repeatRowsBox, QStringLiteral("1")); }},
            {"one heading row", [&] { return repeatRowsBox->value() == 1; },
             [&] { TypeInto(repeatColsBox, QStringLiteral("1")); }},
            {"one heading column", [&] { return repeatColsBox->value() == 1; },
             [&] {
                 // Copied now, because later steps change the same dialog to another size.
                 chosenForPreview = f.Layout();
                 Screenshot(QStringLiteral("page-layout-dialog-large-with-headings"));
                 Click(DialogPart<QPushButton>(f, "previewButton"));
             }},
            {"the preview is open on page 1",
             [&] { return p.isVisible() && p.isActiveWindow() && p.ShownPage() == 0; },
             [&] {
                 imageSize = DialogPart<QLabel>(p, "pageImage")->size();
                 shown.push_back(Shown(p));
                 Screenshot(QStringLiteral("page-layout-preview-1072x1448-page1-top"));
                 // A click into the scroll bar's groove below its handle scrolls a page down.
                 QScrollBar* bar = pageScroll->verticalScrollBar();
                 Click(bar, QPoint(bar->width() / 2, bar->height() - 24));
             }},
            {"the page has scrolled down",
             [&] { return pageScroll->verticalScrollBar()->value() > 0; },
             [&] {
                 scrolled = pageScroll->verticalScrollBar()->value();
                 Screenshot(QStringLiteral("page-layout-preview-1072x1448-page1-scrolled"));
                 // Next is the X key name for Page Down; here it is expected to turn to the second
                 // page, which ShownPage() counts as 1.
                 Key(QStringLiteral("Next"));
             }},
            {"page 2 is shown", [&] { return p.ShownPage() == 1; },
             [&] {
                 shown.push_back(Shown(p));
                 // Only for the screenshot: the page image was already taken in full.
                 pageScroll->verticalScrollBar()->setValue(0);
                 Screenshot(QStringLiteral("page-layout-preview-1072x1448-page2-top"));
                 Click(DialogPart<QPushButton>(p, "closeButton"));
             }},
            {"back in the output dialog for a while",
             [&] {
                 // The closed preview stood over the mode group: the click waits until the
                 // window manager has taken it away.
                 if (p.isVisible() || !f.isActiveWindow()) return false;
                 // The clock starts at the first poll that finds the preview gone and the dialog
                 // active; later polls let it run on until more than 500 ms have passed.
                 if (!sinceClosed.isValid()) sinceClosed.start();
                 return sinceClosed.elapsed() > 500;
             },
             [&] {
                 Screenshot(QStringLiteral("page-layout-dialog-after-preview"));
                 // On its round mark: the empty width right of the text takes no click.
                 QAbstractButton* shrink =
                     DialogPart<QButtonGroup>(f, "modeButtons")->button(omShrink);
                 Click(shrink, QPoint(8, shrink->height() / 2));
             }},
            {"shrink is chosen", [&] { return f.Mode() == omShrink && keepAspectBox->isEnabled(); },
             [&] { Click(keepAspectBox, QPoint(8, keepAspectBox->height() / 2)); }},
            {"keep aspect is ticked", [&] { return keepAspectBox->isChecked(); },
             [&] { Click(pageSizeBox); }},
            {"the size list is open again",
             [&] { return QApplication::activePopupWidget() != nullptr; },
             [&] { Key(QStringLiteral("End Return")); }},
            {"a size of one's own is chosen",
             [&] {
                 // Index 6 is the list's last entry, reached with End. The width box must also be
                 // enabled, as a disabled one would take no typing.
                 return !QApplication::activePopupWidget() && pageSizeBox->currentIndex() == 6 &&
                        pageWidthBox->isEnabled();
             },
             [&] { TypeInto(pageWidthBox, QStringLiteral("600")); }},
            {"the width is typed", [&] { return pageWidthBox->value() == 600; },
             [&] { TypeInto(pageHeightBox, QStringLiteral("400")); }},
            {"the height is typed", [&] { return pageHeightBox->value() == 400; },
             [&] {
                 // Read while the dialog is still open, just before Cancel closes it.
                 chosenAtTheEnd = f.Layout();
                 Screenshot(QStringLiteral("page-layout-dialog-own-size-keep-aspect"));
                 Click(DialogPart<QPushButton>(f, "cancelButton"));
             }},
            {"the dialog is closed", [&] { return !f.isVisible(); }},
        },
        kWaitMs);
    Click(OutputButton(*form));
    // This wait keeps the event loop running while the steps proceed; its limit covers the whole
    // list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done(); }, 8 * kWaitMs));

    EXPECT_EQ(chosenForPreview.width, large.width);
    EXPECT_EQ(chosenForPreview.height, large.height);
    EXPECT_EQ(chosenForPreview.repeatRows, 1);
    EXPECT_EQ(chosenForPreview.repeatCols, 1);
    EXPECT_EQ(imageSize, QSize(1072, 1448)) << "the preview shows the page at its own size";
    EXPECT_GT(scrolled, 0);
    const TTable& table = form->CurrentTable();
    // Built with the mode in force when the preview was opened; shrink is chosen only after the
    // preview has closed.
    const TPagePlan plan(table, omFrameFirst, pgAcrossFirst, large);
    // Stops the test here on a wrong count, since pages 0 and 1 are used below.
    ASSERT_EQ(plan.Count(), 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], plan.DrawPage(table, 0));
    EXPECT_EQ(shown[1], plan.DrawPage(table, 1));
    // The heading row stands at the top of the second page as on the first.
    const int headingHeight = plan.Headings().height;
    EXPECT_EQ(headingHeight, 21);
    EXPECT_EQ(shown[1].copy(0, 0, 1072, headingHeight), shown[0].copy(0, 0, 1072, headingHeight));
    // The 100 pixel rows under the heading must differ, otherwise showing the first page twice
    // would pass the heading check.
    EXPECT_NE(shown[1].copy(0, headingHeight, 1072, 100),
              shown[0].copy(0, headingHeight, 1072, 100));

    EXPECT_EQ(chosenAtTheEnd.width, 600);
    EXPECT_EQ(chosenAtTheEnd.height, 400);
    EXPECT_TRUE(chosenAtTheEnd.keepAspect);
    // Asked after Cancel, so this relies on the closed dialog still holding the chosen mode.
    EXPECT_EQ(f.Mode(), omShrink);
}

}  // namespace
