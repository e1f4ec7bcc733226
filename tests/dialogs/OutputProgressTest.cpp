#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"
#include "dialogs/ProgressDlg.h"
#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PagePlan.h"
#include "tests/support/DialogParts.h"
#include "tests/support/JpegProbe.h"
#include "tests/support/OutputFixture.h"
#include "tests/support/TestFiles.h"

namespace {

// A table of 18 frame-first pages with coloured cells and text on every page.
class OutputRuns : public OutputWindowTest {
  protected:
    void SetUp() override {
        OutputWindowTest::SetUp();
        FillTable(100, QStringLiteral("進行"));
    }
    QStringList FilesIn(const QString& path) const {
        return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// The mean absolute difference in brightness of two images of one size. JPEG keeps
// brightness at full resolution and halves colour, so brightness is what it must keep.
double MeanLumaDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    auto luma = [](QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); };
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); ++i) sum += std::abs(luma(p[i]) - luma(q[i]));
    }
    return sum / (double(x.width()) * x.height());
}

TEST_F(OutputRuns, PreviewShowsEveryPageTheExportWrites) {
    struct Case {
        TOutputMode mode;
        TPageOrder order;
    };
    for (const Case c : {Case{omFrameFirst, pgAcrossFirst}, Case{omFrameFirst, pgDownFirst},
                         Case{omSizeFirst, pgDownFirst}, Case{omShrink, pgAcrossFirst},
                         Case{omAsIs, pgAcrossFirst}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " order " << c.order);
        Choose(c.mode, c.order);
        const std::vector<QImage> shown = PreviewedPages();
        QTemporaryDir out;
        const TOutputResult written = ExportPages(form->CurrentTable(), QStringLiteral("p"), c.mode,
                                                  c.order, TJpegEncoder(), out.path());
        ASSERT_EQ(shown.size(), written.written.size());
        ASSERT_GE(shown.size(), c.mode <= omSizeFirst ? 16u : 1u);
        TJpegEncoder encoder;
        for (size_t i = 0; i < shown.size(); ++i) {
            const QByteArray file = ReadBytes(written.written[i]);
            // The shown pixels encode to the very file the export wrote.
            EXPECT_EQ(encoder.Encode(shown[i]), file) << "page " << i;
            // And the file, decoded, looks like the page shown: JPEG's loss only.
            const JpegProbe decoded = ProbeJpeg(file);
            ASSERT_TRUE(decoded.ok) << "page " << i;
            ASSERT_EQ(decoded.image.size(), shown[i].size()) << "page " << i;
            const double loss = MeanLumaDifference(decoded.image, shown[i]);
            EXPECT_LT(loss, 2.0) << "page " << i;
            if (i > 0) {
                // Neighbouring pages differ far more than the JPEG loss: the check above
                // tells one page from another.
                EXPECT_GT(MeanLumaDifference(shown[i], shown[i - 1]), 4 * loss) << "page " << i;
            }
        }
    }
}

// A long export shows its progress; stopping it keeps the complete pages written before
// the stop, leaves nothing else, and returns to the output dialog, which can run again.
TEST_F(OutputRuns, StoppedExportKeepsCompletePagesAndReturnsToTheDialog) {
    const auto total =
        static_cast<int>(TPagePlan(form->CurrentTable(), omFrameFirst, pgAcrossFirst).Count());
    ASSERT_GT(total, 3);
    enum class Stop { Button, Escape, CloseBox };
    for (const Stop stop : {Stop::Button, Stop::Escape, Stop::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(stop));
        QTemporaryDir out;
        TProgressForm& progress = *OutputPart<TProgressForm>("progressWindow");
        progress.ShowAfterMs = 0;  // this run is short; show the window from its first page
        auto* bar = DialogPart<QProgressBar>(progress, "progressBar");
        QString label;
        int maximum = 0;
        bool visible = false;
        const QMetaObject::Connection watch =
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
                if (value != 3) return;
                visible = progress.isVisible();
                maximum = bar->maximum();
                label = DialogPart<QLabel>(progress, "countLabel")->text();
                if (stop == Stop::Button)
                    QTest::mouseClick(DialogPart<QPushButton>(progress, "stopButton"),
                                      Qt::LeftButton);
                else if (stop == Stop::Escape)
                    QTest::keyClick(&progress, Qt::Key_Escape);
                else
                    progress.close();
            });
        Choose(omFrameFirst, pgAcrossFirst);
        outputForm->show();
        dialogs->ExpectDirectory(out.path());
        StartButton()->click();
        QObject::disconnect(watch);

        EXPECT_TRUE(visible);
        EXPECT_EQ(maximum, total);
        EXPECT_EQ(label, QStringLiteral("3/%1 ページ").arg(total));
        EXPECT_FALSE(progress.isVisible());
        EXPECT_TRUE(outputForm->isVisible()) << "a stopped export returns to the dialog";
        EXPECT_NE(outputForm->result(), QDialog::Accepted);

        QTemporaryDir reference;
        const TOutputResult all =
            ExportPages(form->CurrentTable(), QStringLiteral("進行"), omFrameFirst, pgAcrossFirst,
                        TJpegEncoder(), reference.path());
        ASSERT_EQ(all.written.size(), static_cast<size_t>(total));
        const QStringList names = {QStringLiteral("進行_0.jpg"), QStringLiteral("進行_1.jpg"),
                                   QStringLiteral("進行_2.jpg")};
        ASSERT_EQ(FilesIn(out.path()), names);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ReadBytes(out.filePath(names[i])),
                      ReadBytes(all.written[static_cast<size_t>(i)]))
                << i;

        // The next start runs to the end.
        dialogs->ExpectDirectory(out.path());
        StartButton()->click();
        EXPECT_EQ(outputForm->result(), QDialog::Accepted);
        EXPECT_EQ(FilesIn(out.path()).size(), total);
        outputForm->setResult(0);
    }
}

}  // namespace
