// An export on a real display over a longer earlier one: the real output dialog, the real
// directory chooser and the real question about the pages left over, answered with real
// input; the status line; and the folder the chooser opens on at the next start.
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include "output/OutputRun.h"
#include "platform/DirectoryChooser.h"
#include "tests/display/RealDisplay.h"
#include "tests/display/TimedSteps.h"
#include "tests/support/TableBuilder.h"

namespace {

class ExportFilesOnDisplay : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        out = QDir(folder.path()).canonicalPath();
        settingsPath = workDir.filePath(QStringLiteral("settings.ini"));
        Restart();
    }
    // The program closed and started again over the same settings file.
    void Restart() {
        StartProgram(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
    }
    QStringList Pages() const {
        return QDir(out).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }
    static QPushButton* ButtonOf(QWidget* window, const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

    QTemporaryDir folder{QStringLiteral(TABULON_BUILD_DIR "/export-XXXXXX")};
    QString out;
    QString settingsPath;
};

TEST_F(ExportFilesOnDisplay, LeftOverPagesAreRemovedOnYesAndTheFolderIsRemembered) {
    // The earlier export: four pages of a larger table with the same title.
    ASSERT_EQ(ExportPages(UniformTable(10, 64, 20, 20), QStringLiteral("pages"), omFrameFirst,
                          pgAcrossFirst, TFileChoices(), out)
                  .written.size(),
              4u);
    Click(form->Edit1);
    ASSERT_TRUE(WaitFor([this] { return form->Edit1->hasFocus(); }));
    Type(QStringLiteral("pages"));
    ASSERT_TRUE(WaitFor([this] { return form->Edit1->text() == QStringLiteral("pages"); }));

    TDirectoryChooser* chooser = nullptr;
    QMessageBox* question = nullptr;
    QString questionText;
    TimedSteps steps(
        {
            {"the output dialog is active", [&] { return outputForm->isActiveWindow(); },
             [&] {
                 Screenshot(QStringLiteral("export-files-dialog"));
                 Click(outputForm->BitBtn1);
             }},
            {"the chooser is active",
             [&] {
                 chooser = qobject_cast<TDirectoryChooser*>(QApplication::activeModalWidget());
                 return chooser != nullptr && chooser->isActiveWindow();
             },
             [&] {
                 Click(chooser->PathEdit());
                 Key(QStringLiteral("ctrl+a"));
                 Type(out);
             }},
            {"the folder is typed", [&] { return chooser->PathEdit()->text() == out; },
             [&] { Key(QStringLiteral("Return")); }},
            {"the question about the earlier pages is active",
             [&] {
                 question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                 return question != nullptr && question->isActiveWindow();
             },
             [&] {
                 questionText = question->text();
                 Screenshot(QStringLiteral("export-files-question"));
                 Click(ButtonOf(question, QStringLiteral("はい(&Y)")));
             }},
            {"the export closed the output dialog", [&] { return !outputForm->isVisible(); }},
        },
        kWaitMs);
    Click(form->BitBtn1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done(); }, 6 * kWaitMs));
    EXPECT_EQ(questionText, QStringLiteral("以前の出力ページが 3 個残っています。削除しますか？"));
    EXPECT_EQ(Pages(), QStringList{QStringLiteral("pages_0.jpg")});
    const QString message = QStringLiteral("1 ページを %1 に出力しました").arg(out);
    EXPECT_EQ(form->StatusBar1->currentMessage(), message);
    const QImage shot = Screenshot(QStringLiteral("export-files-status"));
    EXPECT_FALSE(shot.isNull());

    // The next start: the chooser opens on the folder used last.
    Restart();
    QString startPath;
    TimedSteps again(
        {
            {"the output dialog is active", [&] { return outputForm->isActiveWindow(); },
             [&] { Click(outputForm->BitBtn1); }},
            {"the chooser is active",
             [&] {
                 chooser = qobject_cast<TDirectoryChooser*>(QApplication::activeModalWidget());
                 return chooser != nullptr && chooser->isActiveWindow();
             },
             [&] {
                 startPath = chooser->PathEdit()->text();
                 Screenshot(QStringLiteral("export-files-chooser-next-start"));
                 Click(ButtonOf(chooser, QStringLiteral("キャンセル")));
             }},
            {"the output dialog is active again", [&] { return outputForm->isActiveWindow(); },
             [&] { Click(outputForm->BitBtn2); }},
            {"the output dialog is closed", [&] { return !outputForm->isVisible(); }},
        },
        kWaitMs);
    Click(form->BitBtn1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.Done(); }, 4 * kWaitMs));
    EXPECT_EQ(startPath, out);
}

}  // namespace
