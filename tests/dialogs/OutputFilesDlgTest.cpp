// The output dialog's file choices: format and padded numbers, the question about the
// pages an earlier run left, the main window's status line, and what is remembered for
// the next start of the program.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include "output/OutputRun.h"
#include "output/OutputSettings.h"
#include "output/PagePlan.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/OutputFixture.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

namespace {

// Drives the output dialog as a user would, by setting its controls, queueing the answers to its
// folder chooser and yes/no question, and clicking start, then compares the folder's file names
// and contents with what the choices should give. The page count comes from the plan for the same
// table, mode and order, so expected names follow the layout instead of fixed numbers. Answers
// must be queued before the click, because the run asks for them while the click is handled. All
// exports of one test share one folder, so files of an earlier export are still there for the
// next.
class OutputFiles : public OutputWindowTest {
  protected:
    void SetUp() override {
        OutputWindowTest::SetUp();
        // The title given here becomes the stem of the page files, as in ファイル_0.jpg.
        FillTable(16, QStringLiteral("ファイル"));
    }
    // Hidden files are not listed, and the order is by name, so expected lists are sorted before
    // comparing.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    // Exports through the dialog into `dir`, answering `question` with `yes` when given.
    void Export(const QString& question = QString(), bool yes = false) {
        outputForm->show();
        dialogs->ExpectDirectory(dir.path());
        if (!question.isEmpty()) dialogs->ExpectConfirmDefaultNo(question, yes);
        StartButton()->click();
    }
    std::int64_t PageCount() const {
        // Reads the mode and order from the dialog at the moment of the call, so call it after the
        // table and those choices are set.
        return TPagePlan(form->CurrentTable(), outputForm->Mode(), outputForm->Order()).Count();
    }
};

TEST_F(OutputFiles, DefaultsAreUnpaddedJpegFilesAndPdfHasNothingToPad) {
    EXPECT_EQ(OutputPart<QComboBox>("formatBox")->currentText(), QStringLiteral("JPEG"));
    EXPECT_EQ(OutputPart<QComboBox>("formatBox")->count(), 3);
    EXPECT_FALSE(OutputPart<QCheckBox>("padNumbersBox")->isChecked());
    EXPECT_TRUE(OutputPart<QCheckBox>("padNumbersBox")->isEnabled());
    // The enumerators serve as combo box indexes, so the order of the box's entries must match
    // TPageFormat.
    OutputPart<QComboBox>("formatBox")->setCurrentIndex(pfPdf);
    EXPECT_FALSE(OutputPart<QCheckBox>("padNumbersBox")->isEnabled());
    OutputPart<QComboBox>("formatBox")->setCurrentIndex(pfPng);
    EXPECT_TRUE(OutputPart<QCheckBox>("padNumbersBox")->isEnabled());
}

TEST_F(OutputFiles, FormatAndPaddingNameTheFilesAndTheStatusLineTellsTheRun) {
    struct Case {
        TPageFormat format;
        bool pad;
        const char* extension;
    };
    // Rows enough for more than ten pages, so padding shows.
    for (int i = 0; i < 80; ++i) Action(*form, "addRowAction")->trigger();
    EditCells(*form, [](TCellInfoArray& cells) {
        for (int c = 1; c < cells.ColCount(); ++c)
            for (int r = 1; r < cells.RowCount(); ++r)
                cells[c][r].Text = QStringLiteral("%1:%2").arg(c).arg(r);
    });
    const std::int64_t count = PageCount();
    // With more than 10 pages the last number has two digits, and with at most 100 it has no more
    // than two, since numbering starts at 0. That makes the fixed pad width of 2 below right.
    ASSERT_GT(count, 10);
    ASSERT_LE(count, 100);
    for (const Case& c : {Case{pfPng, true, "png"}, Case{pfJpeg, false, "jpg"},
                          Case{pfJpeg, true, "jpg"}, Case{pfPdf, false, "pdf"}}) {
        SCOPED_TRACE(std::string(c.extension) + (c.pad ? " padded" : ""));
        // Without this, files of the previous round would show up in the listing compared below.
        for (const QString& name : Files()) QFile::remove(dir.filePath(name));
        OutputPart<QComboBox>("formatBox")->setCurrentIndex(c.format);
        OutputPart<QCheckBox>("padNumbersBox")->setChecked(c.pad);
        Export();
        EXPECT_FALSE(outputForm->isVisible());
        QStringList expected;
        const QString extension = QString::fromUtf8(c.extension);
        // A PDF holds all pages in one file without a number; the image formats give one numbered
        // file a page.
        if (c.format == pfPdf)
            expected << QStringLiteral("ファイル.pdf");
        else
            for (int n = 0; n < count; ++n)
                expected << QStringLiteral("ファイル_%1.%2")
                                .arg(n, c.pad ? 2 : 0, 10, QChar(u'0'))
                                .arg(extension);
        // Built in number order, but by name an unpadded ファイル_10 comes before ファイル_2.
        expected.sort();
        EXPECT_EQ(Files(), expected);
        // The message counts pages, not files, so a PDF run reports the same number as the others.
        EXPECT_EQ(StatusLine(*form)->currentMessage(),
                  QStringLiteral("%1 ページを %2 に出力しました").arg(count).arg(dir.path()));
    }
}

// One earlier run meets three exports: answering No must keep everything, Yes must remove just the
// twelve surplus pages, and the third must ask nothing.
TEST_F(OutputFiles, PagesOfALongerEarlierRunAreNamedAndRemovedOnlyOnYes) {
    // The earlier run: an export of the same title, twelve pages more, padded; beside it
    // files that are not its pages, some named as its pages would be.
    const std::int64_t count = PageCount();
    TFileChoices padded;
    // With at least 13 pages the earlier numbers are padded to two digits, so ファイル_00.jpg is not
    // overwritten by the new run's ファイル_0.jpg.
    padded.padNumbers = true;
    const TOutputResult earlier =
        ExportPages(UniformTable(static_cast<int>(count) + 12, 478, 1, 270),
                    QStringLiteral("ファイル"), omSizeFirst, pgAcrossFirst, padded, dir.path());
    ASSERT_EQ(earlier.written.size(), static_cast<size_t>(count + 12));
    QStringList earlierNames;
    for (const QString& path : earlier.written) earlierNames << QFileInfo(path).fileName();
    // Near misses: a letter after the number, another extension, another title, a further suffix.
    // The last two do have the form of a page name, yet must be neither listed nor removed.
    const QStringList others = {
        QStringLiteral("ファイル_1a.jpg"),     QStringLiteral("ファイル_99.png"),
        QStringLiteral("ファイル2_99.jpg"),    QStringLiteral("メモ.txt"),
        QStringLiteral("ファイル_99.jpg.txt"), QStringLiteral("ファイル_99.jpg"),
        QStringLiteral("ファイル_0100.jpg")};
    for (const QString& name : others) ASSERT_TRUE(WriteBytes(dir.filePath(name), "old"));
    // Pages are numbered from 0, so the entries from index count on are those the new run has no
    // page for.
    const QStringList stale = earlierNames.mid(static_cast<qsizetype>(count));
    QString question = QStringLiteral("以前の出力ページが 12 個残っています。削除しますか？\n");
    // Ten names are spelled out and the remaining 2 of the 12 are only counted.
    for (qsizetype i = 0; i < 10; ++i) question += u'\n' + stale[i];
    question += QStringLiteral("\nほか 2 個");
    QStringList written;
    for (int n = 0; n < count; ++n) written << QStringLiteral("ファイル_%1.jpg").arg(n);

    outputForm->show();
    dialogs->ExpectDirectory(dir.path());
    dialogs->ExpectConfirmDefaultNo(question, false);
    StartButton()->click();
    EXPECT_FALSE(outputForm->isVisible());
    QStringList all = earlierNames + others + written;
    all.sort();
    EXPECT_EQ(Files(), all) << "No keeps every file";

    // No left the surplus pages in place, so the same export must ask the same question again.
    outputForm->show();
    dialogs->ExpectDirectory(dir.path());
    dialogs->ExpectConfirmDefaultNo(question, true);
    StartButton()->click();
    // Earlier padded pages numbered below the count survive a Yes, although the new run wrote
    // unpadded names beside them.
    QStringList kept = earlierNames.mid(0, static_cast<qsizetype>(count)) + others + written;
    kept.sort();
    EXPECT_EQ(Files(), kept);
    for (const QString& name : others) EXPECT_EQ(ReadBytes(dir.filePath(name)), QByteArray("old"));

    // Nothing left over: no question.
    Export();
    EXPECT_FALSE(outputForm->isVisible());
}

TEST_F(OutputFiles, FewLeftOverPagesAreAllNamed) {
    const std::int64_t count = PageCount();
    // Default choices give both runs the same names. With a count of 5, pages 0 to 4 are
    // overwritten, and 5 and 6 are left to ask about.
    ASSERT_EQ(ExportPages(UniformTable(static_cast<int>(count) + 2, 478, 1, 270),
                          QStringLiteral("ファイル"), omSizeFirst, pgAcrossFirst, TFileChoices(),
                          dir.path())
                  .written.size(),
              static_cast<size_t>(count + 2));
    Export(QStringLiteral("以前の出力ページが 2 個残っています。削除しますか？\n\nファイル_%1.jpg\n"
                          "ファイル_%2.jpg")
               .arg(count)
               .arg(count + 1),
           false);
    EXPECT_EQ(Files().size(), count + 2);
}

// A camera's folder: photos named as the title's pages would be are not asked about and
// stay as they are.
TEST_F(OutputFiles, PhotosNamedLikePagesAreNotAskedAbout) {
    const std::int64_t count = PageCount();
    // Keeps 12 and 13 beyond the new run's last page, where a leftover page would be looked for.
    ASSERT_LT(count, 12);
    TitleField(*form)->setText(QStringLiteral("IMG"));
    const QStringList photos = {QStringLiteral("IMG_0012.jpg"), QStringLiteral("IMG_0013.jpg")};
    for (const QString& name : photos) ASSERT_TRUE(WriteBytes(dir.filePath(name), "photo"));
    Export();  // a question would be a dialog the script does not expect
    EXPECT_FALSE(outputForm->isVisible());
    for (const QString& name : photos)
        EXPECT_EQ(ReadBytes(dir.filePath(name)), QByteArray("photo"));
    EXPECT_EQ(Files().size(), count + 2);
}

TEST_F(OutputFiles, ChoicesAndFolderAreThereAgainAtTheNextStart) {
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("settings.ini"));
    outputForm->UseSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
    Choose(omSizeFirst, pgDownFirst);
    OutputPart<QComboBox>("formatBox")->setCurrentIndex(pfPng);
    OutputPart<QCheckBox>("padNumbersBox")->setChecked(true);
    Export();
    ASSERT_FALSE(outputForm->isVisible());
    // The empty string means no folder was remembered yet.
    EXPECT_EQ(dialogs->directoriesOffered, std::vector<QString>{QString()})
        << "the first run opens the chooser on the current folder";

    // The program started again: a new window and dialog over the same settings file.
    form->SetDialogs(nullptr);
    form.reset();
    // The dialog pointers below must be taken again from the new form, as the old one is gone.
    form = CreateForms(std::make_unique<QSettings>(path, QSettings::IniFormat));
    outputForm = form->OutputForm;
    previewForm = form->PreviewForm;
    intInputForm = form->IntInputForm;
    auto scripted = std::make_unique<TScriptedDialogs>();
    // Taken before the move, which leaves the unique_ptr empty.
    dialogs = scripted.get();
    form->SetDialogs(std::move(scripted));
    form->show();
    EXPECT_EQ(outputForm->Mode(), omSizeFirst);
    EXPECT_EQ(outputForm->Order(), pgDownFirst);
    // Restoring the mode must also set the state of the order group, which size-first uses and
    // shrink does not.
    EXPECT_TRUE(OutputPart<QGroupBox>("orderGroup")->isEnabled());
    EXPECT_EQ(outputForm->FileChoices().format, pfPng);
    EXPECT_TRUE(outputForm->FileChoices().padNumbers);
    ModeButton(omShrink)->click();
    EXPECT_FALSE(OutputPart<QGroupBox>("orderGroup")->isEnabled());
    outputForm->show();
    // No folder is chosen, so nothing is exported, but the folder the chooser was offered is still
    // recorded.
    dialogs->ExpectDirectory(std::nullopt);
    StartButton()->click();
    EXPECT_EQ(dialogs->directoriesOffered, std::vector<QString>{dir.path()});
    OutputPart<QPushButton>("cancelButton")->click();  // closing remembers the choices too
    QSettings read(path, QSettings::IniFormat);
    // Shrink was never exported with, so it can only have been stored by closing the dialog.
    EXPECT_EQ(ReadOutputChoices(read).mode, omShrink);
}

}  // namespace
