// The output dialog's page group: its choices, which of them each mode uses, and the runs
// that take them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PagePlan.h"
#include "tests/support/JpegProbe.h"
#include "tests/support/OutputFixture.h"
#include "tests/support/TestFiles.h"

namespace {

// Looks the page group's controls up by object name at each call, so renaming one in the dialog
// breaks the lookup here and not the build.
class OutputDialogPages : public OutputWindowTest {
  protected:
    void SetUp() override {
        OutputWindowTest::SetUp();
        FillTable(30, QStringLiteral("ページ"));
    }
    // The page group's controls.
    QComboBox* PageSizeBox() const { return OutputPart<QComboBox>("pageSizeBox"); }
    QSpinBox* PageWidthBox() const { return OutputPart<QSpinBox>("pageWidthBox"); }
    QSpinBox* PageHeightBox() const { return OutputPart<QSpinBox>("pageHeightBox"); }
    QSpinBox* RepeatRowsBox() const { return OutputPart<QSpinBox>("repeatRowsBox"); }
    QSpinBox* RepeatColsBox() const { return OutputPart<QSpinBox>("repeatColsBox"); }
    QCheckBox* KeepAspectBox() const { return OutputPart<QCheckBox>("keepAspectBox"); }
};

// Compares the layouts field by field. A field added to TPageLayout must be added here too, or the
// tests that use this would pass while it differs.
bool SameLayout(const TPageLayout& a, const TPageLayout& b) {
    return a.width == b.width && a.height == b.height && a.repeatRows == b.repeatRows &&
           a.repeatCols == b.repeatCols && a.keepAspect == b.keepAspect;
}

TEST_F(OutputDialogPages, StartsAtTheDefaultsAndListsTheScreens) {
    TOutputForm& f = *outputForm;
    // A default TPageLayout and the untouched dialog must agree, so changing a default on one side
    // alone fails here.
    EXPECT_TRUE(SameLayout(f.Layout(), TPageLayout{}));
    EXPECT_EQ(OutputPart<QGroupBox>("pageGroup")->title(), QStringLiteral("ページ"));
    QStringList items;
    for (int i = 0; i < PageSizeBox()->count(); ++i) items << PageSizeBox()->itemText(i);
    // The order counts as well as the text: other tests pick entries by position, with 3 for 1072
    // × 1448, 5 for 1920 × 1080 and the last for a size of one's own.
    EXPECT_EQ(items, (QStringList{QStringLiteral("480 × 272"), QStringLiteral("800 × 480"),
                                  QStringLiteral("1024 × 600"), QStringLiteral("1072 × 1448"),
                                  QStringLiteral("1080 × 1920"), QStringLiteral("1920 × 1080"),
                                  QStringLiteral("指定サイズ")}));
    EXPECT_EQ(KeepAspectBox()->text(), QStringLiteral("縦横比を保つ"));
    EXPECT_EQ(PageWidthBox()->minimum(), 16);
    EXPECT_EQ(PageHeightBox()->maximum(), 10000);
    EXPECT_EQ(RepeatRowsBox()->value(), 0);
    EXPECT_EQ(RepeatColsBox()->value(), 0);
}

// Each mode enables the choices it uses; the others keep their values while disabled.
TEST_F(OutputDialogPages, EachModeEnablesWhatItUses) {
    // What a mode should leave enabled. One flag, headings, covers both the repeated rows and the
    // repeated columns.
    struct Enabled {
        TOutputMode mode;
        bool size, headings, keepAspect;
    };
    for (const Enabled& e :
         {Enabled{omFrameFirst, true, true, false}, Enabled{omSizeFirst, true, true, false},
          Enabled{omShrink, true, false, true}, Enabled{omAsIs, false, false, false}}) {
        SCOPED_TRACE(e.mode);
        Choose(e.mode, pgAcrossFirst);
        EXPECT_EQ(PageSizeBox()->isEnabled(), e.size);
        EXPECT_EQ(RepeatRowsBox()->isEnabled(), e.headings);
        EXPECT_EQ(RepeatColsBox()->isEnabled(), e.headings);
        EXPECT_EQ(KeepAspectBox()->isEnabled(), e.keepAspect);
        EXPECT_FALSE(PageWidthBox()->isEnabled()) << "a listed size is not typed";
    }
    // The width and height boxes depend on two things: the last entry of the size list and a mode
    // that uses a size. Here both hold.
    Choose(omFrameFirst, pgAcrossFirst);
    PageSizeBox()->setCurrentIndex(PageSizeBox()->count() - 1);
    EXPECT_TRUE(PageWidthBox()->isEnabled());
    EXPECT_TRUE(PageHeightBox()->isEnabled());
    // The last entry is still selected, so it is the mode alone that disables the boxes.
    Choose(omAsIs, pgAcrossFirst);
    EXPECT_FALSE(PageWidthBox()->isEnabled()) << "as is keeps the table's own size";
}

TEST_F(OutputDialogPages, LayoutReadsAndSetsTheChoices) {
    TOutputForm& f = *outputForm;
    PageSizeBox()->setCurrentIndex(3);
    EXPECT_EQ(f.Layout().width, 1072);
    EXPECT_EQ(f.Layout().height, 1448);
    // A size of one's own starts from the listed one and takes what is typed.
    PageSizeBox()->setCurrentIndex(PageSizeBox()->count() - 1);
    EXPECT_EQ(PageWidthBox()->value(), 1072);
    PageWidthBox()->setValue(700);
    PageHeightBox()->setValue(20000);  // held within the range
    RepeatRowsBox()->setValue(2);
    KeepAspectBox()->setChecked(true);
    // The height of 20000 came back as the box's maximum of 10000, and the repeated columns were
    // not touched and stay 0.
    EXPECT_TRUE(SameLayout(f.Layout(), TPageLayout{700, 10000, 2, 0, true}));

    // SetLayout has to find the list entry from the numbers: 1920 × 1080 is entry 5, while 333 ×
    // 444 further down matches none and selects the last entry.
    const TPageLayout listed{1920, 1080, 1, 3, false};
    f.SetLayout(listed);
    EXPECT_EQ(PageSizeBox()->currentIndex(), 5);
    EXPECT_TRUE(SameLayout(f.Layout(), listed));
    const TPageLayout own{333, 444, 0, 0, true};
    f.SetLayout(own);
    EXPECT_EQ(PageSizeBox()->currentIndex(), PageSizeBox()->count() - 1);
    EXPECT_TRUE(PageWidthBox()->isEnabled());
    EXPECT_TRUE(SameLayout(f.Layout(), own));
}

// The export and the preview take the page group's choices.
TEST_F(OutputDialogPages, RunsTakeTheChosenLayout) {
    TOutputForm& f = *outputForm;
    const TPageLayout layout{800, 480, 1, 1, false};
    f.SetLayout(layout);
    Choose(omSizeFirst, pgDownFirst);
    const TTable& table = form->CurrentTable();
    // A plan built here from the same table, mode, order and layout is the reference for both the
    // preview and the export.
    const TPagePlan plan(table, omSizeFirst, pgDownFirst, layout);
    const std::vector<QImage> shown = PreviewedPages();
    // The counts must match before the loop, which uses the plan's page numbers as indexes into
    // the previewed images.
    ASSERT_EQ(static_cast<std::int64_t>(shown.size()), plan.Count());
    EXPECT_EQ(previewForm->ImageSize(), QSize(800, 480));
    for (std::int64_t n = 0; n < plan.Count(); ++n)
        EXPECT_EQ(shown[static_cast<size_t>(n)], plan.DrawPage(table, n)) << n;

    f.show();
    // The answer has to be in place before the click, because the export asks for its directory
    // while the click is being handled.
    dialogs->ExpectDirectory(dir.path());
    StartButton()->click();
    EXPECT_FALSE(f.isVisible());
    const QStringList written = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), plan.Count());
    // JPEG loses detail, so the written page is checked by its size in pixels and not against the
    // drawn image.
    const JpegProbe probe = ProbeJpeg(ReadBytes(dir.filePath(written.first())));
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(800, 480));
}

// Headings that leave no room are refused with the program's message, and the dialog
// stays with its choices.
TEST_F(OutputDialogPages, RefusesHeadingsWithoutRoom) {
    TOutputForm& f = *outputForm;
    RepeatColsBox()->setValue(8);  // 8 of 10 columns of 65 pixels: 520 > 480
    f.show();
    // The preview is expected to raise only the error. The export below is also given a directory,
    // and that directory must still be empty afterwards.
    dialogs->ExpectError(QStringLiteral("見出し列がページの幅に収まりません."));
    PreviewButton()->click();
    dialogs->ExpectDirectory(dir.path());
    dialogs->ExpectError(QStringLiteral("見出し列がページの幅に収まりません."));
    StartButton()->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(RepeatColsBox()->value(), 8);
}

}  // namespace
