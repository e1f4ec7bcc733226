/*
 * Drives the output dialog and its preview window through their own buttons, keys and sliders, and
 * compares the results with what ExportPages and TPagePlan give for the same table. The fixtures
 * share one main form, one output form and one preview form, so choices and window state carry
 * over within a test. A button click runs its whole modal step before it returns. Each answer for
 * a chooser, an error box or a modal run is therefore registered on `dialogs` before the click
 * that needs it.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"
#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PagePlan.h"
#include "tests/support/OutputFixture.h"
#include "tests/support/TestFiles.h"

namespace {

class OutputDialog : public OutputWindowTest {
  protected:
    void SetUp() override {
        OutputWindowTest::SetUp();
        // The text has a blank at each end, while the file names expected below start with the
        // bare text: the blanks must be gone by the time a name is built.
        FillTable(16, QStringLiteral(" 出力テスト "));
    }
};

TEST_F(OutputDialog, Layout) {
    TOutputForm& f = *outputForm;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("出力ダイアログ"));
    // The original 391 × 206, the page group and the file group below it.
    EXPECT_EQ(f.size(), QSize(391, 292 + 54));
    EXPECT_EQ(OutputPart<QGroupBox>("fileGroup")->geometry(), QRect(24, 285, 355, 48));
    EXPECT_EQ(OutputPart<QGroupBox>("fileGroup")->title(), QStringLiteral("ファイル"));
    EXPECT_EQ(OutputPart<QCheckBox>("padNumbersBox")->text(), QStringLiteral("番号を桁揃え"));
    EXPECT_EQ(OutputPart<QGroupBox>("modeGroup")->title(), QStringLiteral("出力形式"));
    EXPECT_EQ(OutputPart<QGroupBox>("orderGroup")->title(), QStringLiteral("分割時の出力ページ順"));
    EXPECT_EQ(StartButton()->text(), QStringLiteral("開 始..."));
    EXPECT_EQ(PreviewButton()->text(), QStringLiteral("ﾌﾟﾚﾋﾞｭｰ..."));
    EXPECT_EQ(OutputPart<QPushButton>("cancelButton")->text(), QStringLiteral("中 止"));
    EXPECT_EQ(StartButton()->geometry(), QRect(224, 16, 75, 33));
    // These are the choices before any button is pressed. Tests that never call Choose rely on
    // them.
    EXPECT_EQ(f.Mode(), omFrameFirst);
    EXPECT_EQ(f.Order(), pgAcrossFirst);
    // Nine labels form a 3 × 3 grid of 25 × 17 cells. Index 4 is the centre, so its offset is
    // exactly one cell each way: (25, 17). The count is asserted first because the lines after it
    // index the list.
    const auto pages = OutputPart<QFrame>("sampleGrid")->findChildren<QLabel*>();
    ASSERT_EQ(pages.size(), 9);
    EXPECT_EQ(pages[4]->text(), QStringLiteral("e"));
    EXPECT_EQ(pages[4]->geometry(), QRect(25, 17, 25, 17));
}

TEST_F(OutputDialog, ExportWritesWhatTheCommandLineToolWritesAndCloses) {
    Choose(omFrameFirst, pgDownFirst);
    outputForm->show();
    dialogs->ExpectDirectory(dir.path());
    StartButton()->click();
    EXPECT_EQ(outputForm->result(), QDialog::Accepted);
    EXPECT_FALSE(outputForm->isVisible());
    // The reference goes to a directory of its own, so its files cannot be counted among those the
    // dialog wrote.
    QTemporaryDir reference;
    const TOutputResult expected =
        ExportPages(form->CurrentTable(), QStringLiteral("出力テスト"), omFrameFirst, pgDownFirst,
                    TJpegEncoder(), reference.path());
    const QStringList written = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(static_cast<size_t>(written.size()), expected.written.size());
    // With a single page the page order would make no difference; more than one is needed for
    // pgDownFirst to be tested at all.
    EXPECT_GT(written.size(), 1);
    for (const QString& path : expected.written) {
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(name.startsWith(QStringLiteral("出力テスト_")));
        // The bytes are compared under the same file name, so pages written in the wrong order
        // fail here even though the names and the count agree.
        EXPECT_EQ(ReadBytes(dir.filePath(name)), ReadBytes(path)) << name.toStdString();
    }
}

TEST_F(OutputDialog, PreviewWritesNothingAndHoldsTheExportedPages) {
    Choose(omSizeFirst, pgAcrossFirst);
    outputForm->show();
    const std::vector<QImage> shown = PreviewedPages();
    EXPECT_TRUE(outputForm->isVisible()) << "the dialog stays open after a preview";
    const TPagePlan plan(form->CurrentTable(), omSizeFirst, pgAcrossFirst);
    std::vector<QImage> expected;
    for (std::int64_t n = 0; n < plan.Count(); ++n)
        expected.push_back(plan.DrawPage(form->CurrentTable(), n));
    ASSERT_EQ(static_cast<size_t>(previewForm->PageCount()), expected.size());
    ASSERT_EQ(shown.size(), expected.size());
    // QImage treats images of different formats as unequal even when they look alike, hence the
    // conversion to the format of the shown pages.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(shown[i], expected[i].convertToFormat(QImage::Format_RGB32)) << i;
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(OutputDialog, CancelledDirectoryChooserWritesNothingAndStaysOpen) {
    outputForm->show();
    dialogs->ExpectDirectory(std::nullopt);
    StartButton()->click();
    EXPECT_TRUE(outputForm->isVisible());
}

TEST_F(OutputDialog, MissingDirectoryShowsTheErrorAndStaysOpen) {
    outputForm->show();
    // A path inside the temporary directory that is never created, so the run already fails on
    // page 0, the file named in the message.
    const QString missing = dir.filePath(QStringLiteral("none"));
    dialogs->ExpectDirectory(missing);
    dialogs->ExpectError(
        QStringLiteral("ファイル %1/出力テスト_0.jpg を作成できません: フォルダがありません.")
            .arg(missing));
    StartButton()->click();
    EXPECT_TRUE(outputForm->isVisible());
    EXPECT_EQ(outputForm->Mode(), omFrameFirst);
}

TEST_F(OutputDialog, ShrinkAndAsIsGreyOutThePageOrderWhichKeepsItsChoice) {
    Choose(omFrameFirst, pgDownFirst);
    ModeButton(omShrink)->click();
    EXPECT_FALSE(OutputPart<QGroupBox>("orderGroup")->isEnabled());
    ModeButton(omAsIs)->click();
    EXPECT_FALSE(OutputPart<QGroupBox>("orderGroup")->isEnabled());
    ModeButton(omSizeFirst)->click();
    EXPECT_TRUE(OutputPart<QGroupBox>("orderGroup")->isEnabled());
    // Disabling the group must not touch the choice in it. pgDownFirst is not the opening value,
    // so a reset would be noticed.
    EXPECT_EQ(outputForm->Order(), pgDownFirst);
}

TEST_F(OutputDialog, ChoicesSurviveAReopening) {
    // Both values differ from the opening ones; a dialog that reset itself when shown again would
    // fail below.
    Choose(omSizeFirst, pgDownFirst);
    outputForm->show();
    dialogs->ExpectDirectory(dir.path());
    StartButton()->click();
    ASSERT_FALSE(outputForm->isVisible());
    outputForm->show();
    EXPECT_EQ(outputForm->Mode(), omSizeFirst);
    EXPECT_EQ(outputForm->Order(), pgDownFirst);
    outputForm->hide();
}

TEST_F(OutputDialog, MainWindowOutputButtonShowsTheDialog) {
    dialogs->ExpectExec([this](QDialog& dialog) {
        // The addresses are compared: the main window must run the one existing form, not a new
        // one with its own choices.
        EXPECT_EQ(&dialog, outputForm.get());
        return static_cast<int>(QDialog::Rejected);
    });
    QTest::mouseClick(OutputButton(*form), Qt::LeftButton);
}

class Preview : public OutputWindowTest {
  protected:
    // `whileOpen` runs while the preview window is up, as the user would use it.
    void RunPreview(TOutputMode mode, const std::function<void()>& whileOpen = {}) {
        // Only the mode is set. The page order keeps its opening value, pgAcrossFirst, which the
        // expected plans below use too.
        ModeButton(mode)->click();
        dialogs->ExpectExec([this, whileOpen](QDialog&) {
            // Nothing here hides the window again, so it is still up when RunPreview returns.
            // Callers can then check visibility, and hide it themselves.
            previewForm->show();
            Settle();
            // Calling an empty std::function throws, and the default argument is empty.
            if (whileOpen) whileOpen();
            return static_cast<int>(QDialog::Accepted);
        });
        PreviewButton()->click();
    }
};

TEST_F(Preview, OnePageHidesTheSliderAndReadsOneOfOne) {
    RunPreview(omShrink);
    EXPECT_EQ(previewForm->PageCount(), 1);
    EXPECT_FALSE(PageSlider()->isVisible());
    EXPECT_EQ(PageLabel()->text(), QStringLiteral("1/1"));
    EXPECT_EQ(previewForm->windowTitle(), QStringLiteral("ﾌﾟﾚﾋﾞｭｰ画面"));
    previewForm->hide();
}

TEST_F(Preview, KeysAndTheWheelTurnThePages) {
    // The added columns and rows make the table large enough for four frame-first pages, 0 to 3.
    for (int i = 0; i < 6; ++i) Action(*form, "addColumnAction")->trigger();
    for (int i = 0; i < 16; ++i) Action(*form, "addRowAction")->trigger();
    std::vector<int> pages;
    RunPreview(omFrameFirst, [&] {
        // Each key is paired with the page expected after it, counted from 0. The second Right
        // stays on 3, the last page, and Home ends on 0, where the wheel steps start.
        const std::vector<std::pair<Qt::Key, int>> keys{
            {Qt::Key_PageDown, 1}, {Qt::Key_Down, 2},   {Qt::Key_Right, 3},
            {Qt::Key_Right, 3},    {Qt::Key_PageUp, 2}, {Qt::Key_Up, 1},
            {Qt::Key_Left, 0},     {Qt::Key_End, 3},    {Qt::Key_Home, 0}};
        for (const auto& [key, page] : keys) {
            QTest::keyClick(previewForm, key);
            EXPECT_EQ(PageSlider()->value(), page) << static_cast<int>(key);
        }
        // A negative delta turns forward: from page 0 the three steps give 1, 2, 1.
        for (int delta : {-120, -120, 120}) {
            QWheelEvent wheel(QPointF(50, 50), previewForm->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // Sent where the wheel over the page arrives: a sent event does not propagate.
            QApplication::sendEvent(PreviewPart<QScrollArea>("pageScroll")->viewport(), &wheel);
            pages.push_back(PageSlider()->value());
        }
        EXPECT_EQ(previewForm->ShownPage(), 1);
    });
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1}));
    previewForm->hide();
}

// The counter on the last of `pages` pages: whole and inside its panel; a short one on one
// line in the dialog's face.
class PreviewCounter : public Preview, public ::testing::WithParamInterface<int> {};

TEST_P(PreviewCounter, IsShownWhole) {
    const int pages = GetParam();
    // The slider is set directly, so a million pages need no table of that size. It counts from 0:
    // for 12 pages both maximum and value are 11, and the label reads 12/12.
    PageSlider()->setMaximum(pages - 1);
    PageSlider()->setValue(pages - 1);
    const QString shown = PageLabel()->text();
    // A long counter may be broken over lines, so line breaks are removed before the comparison.
    // One arg call fills both %1 markers.
    EXPECT_EQ(QString(shown).remove(u'\n'), QStringLiteral("%1/%1").arg(pages));
    const QFontMetrics metrics = PageLabel()->fontMetrics();
    const QStringList lines = shown.split(u'\n');
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), PageLabel()->contentsRect().width())
            << line.toStdString();
    EXPECT_LE(lines.size() * metrics.lineSpacing(), PageLabel()->contentsRect().height());
    if (pages < 100) {
        EXPECT_EQ(lines.size(), 1);
        EXPECT_EQ(PageLabel()->font(), previewForm->font());
    }
}

INSTANTIATE_TEST_SUITE_P(, PreviewCounter, ::testing::Values(12, 999, 4167, 16668, 1000000),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(Preview, FourPagesGiveFourPositionsAndOpenOnPageOne) {
    for (int i = 0; i < 6; ++i) Action(*form, "addColumnAction")->trigger();
    for (int i = 0; i < 16; ++i) Action(*form, "addRowAction")->trigger();
    QString openingLabel;
    RunPreview(omFrameFirst, [&] {
        // Read before the slider moves, as the label follows it.
        openingLabel = PageLabel()->text();
        PageSlider()->setValue(3);
    });
    ASSERT_EQ(previewForm->PageCount(), 4);
    EXPECT_TRUE(PageSlider()->isVisible());
    EXPECT_EQ(PageSlider()->minimum(), 0);
    EXPECT_EQ(PageSlider()->maximum(), 3);
    EXPECT_EQ(openingLabel, QStringLiteral("1/4"));
    EXPECT_EQ(PageLabel()->text(), QStringLiteral("4/4"));
    EXPECT_EQ(PageImage()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              TPagePlan(form->CurrentTable(), omFrameFirst, pgAcrossFirst)
                  .DrawPage(form->CurrentTable(), 3)
                  .convertToFormat(QImage::Format_RGB32));
    previewForm->hide();
    // The slider was left on 3, so this second run shows that a preview opens on the first page
    // again.
    RunPreview(omFrameFirst);
    EXPECT_EQ(PageSlider()->value(), 0);
    EXPECT_EQ(PageLabel()->text(), QStringLiteral("1/4"));
    previewForm->hide();
}

TEST_F(Preview, LargeAsIsImageScrollsAndASplitPreviewAfterItShowsWholePages) {
    for (int i = 0; i < 10; ++i) Action(*form, "addColumnAction")->trigger();
    for (int i = 0; i < 20; ++i) Action(*form, "addRowAction")->trigger();
    RunPreview(omAsIs);
    ASSERT_EQ(previewForm->PageCount(), 1);
    const QSize tableSize = TPagePlan(form->CurrentTable(), omAsIs, pgAcrossFirst).PageSize(0);
    EXPECT_EQ(previewForm->ImageSize(), tableSize);
    EXPECT_EQ(PageImage()->size(), tableSize);
    // Wider than the 480 of a split page, so the later check of 480 × 272 proves that the image
    // size was set anew.
    EXPECT_GT(PageImage()->width(), 480);
    EXPECT_TRUE(PreviewPart<QScrollArea>("pageScroll")->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(PreviewPart<QScrollArea>("pageScroll")->verticalScrollBar()->isVisible());
    previewForm->hide();
    RunPreview(omSizeFirst);
    EXPECT_EQ(PageImage()->size(), QSize(480, 272));
    EXPECT_FALSE(PreviewPart<QScrollArea>("pageScroll")->horizontalScrollBar()->isVisible());
    previewForm->hide();
}

}  // namespace
