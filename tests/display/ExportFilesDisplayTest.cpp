// An export on a real display over a longer earlier one: the real output dialog, the real
// directory chooser and the real question about the pages left over, naming them, answered
// with real input; the status line; the folder the chooser opens on at the next start; and
// a camera's folder, whose photos named like pages are never asked about.
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include "dialogs/DirectoryChooser.h"
#include "output/OutputRun.h"
#include "tests/display/RealDisplay.h"
#include "tests/display/TimedSteps.h"
#include "tests/support/DialogParts.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

namespace {

// Exports a table through the visible windows and checks which page files remain in a temporary
// folder, what the left-over question says, and which folder the chooser offers after a restart.
// The nested modal windows are handled by a TimedSteps list of named entries, each pairing a
// condition with an action where one is needed. The list is built before the output button is
// clicked, and QTest::qWaitFor then keeps events running until it is done. Conditions store the
// window they find in locals that later actions use, so the order of the entries matters. The
// helpers share `out`, the folder that is typed, listed and compared as text.
class ExportFilesOnDisplay : public RealDisplayTest {
  protected:
    // The base class goes first, since workDir and the program belong to it. `out` is canonical
    // because it is later compared as plain text with the chooser's field and the status message,
    // where a symbolic link in the path would make equal folders differ. Both paths must be set
    // before Restart() uses them.
    void SetUp() override {
        RealDisplayTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        out = QDir(folder.path()).canonicalPath();
        settingsPath = workDir.filePath(QStringLiteral("settings.ini"));
        Restart();
    }
    // The program closed and started again over the same settings file.
    void Restart() {
        // An INI file under workDir keeps the run off the user's own settings, and the unchanged
        // path is what lets a remembered folder reach the next start.
        StartProgram(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
    }
    // Lists every .jpg, photos included, sorted by name so that whole lists can be compared.
    // "IMG_0.jpg" comes before "IMG_0012.jpg" because '.' sorts before '0'.
    QStringList Pages() const {
        return QDir(out).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }
    // The match is exact, so the mnemonic belongs in `text`, as in "はい(&Y)". Without a match the
    // result is null, which the callers hand straight to Click().
    static QPushButton* ButtonOf(QWidget* window, const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

    // Types the title, then exports through the output dialog into `out` with the real
    // chooser; `atQuestion` acts on the question about left-over pages, when it comes.
    // True when the run came to its end; `asked` tells whether there was a question.
    bool ExportWithTitle(const QString& title, const QString& shotPrefix,
                         const std::function<void(QMessageBox*)>& atQuestion, bool& asked) {
        Click(TitleField(*form));
        if (!WaitFor([this] { return TitleField(*form)->hasFocus(); })) return false;
        // Selecting everything first makes the typed title replace whatever the field held.
        Key(QStringLiteral("ctrl+a"));
        Type(title);
        if (!WaitFor([&] { return TitleField(*form)->text() == title; })) return false;
        // These two are declared outside the steps because one lambda finds the window and a later
        // one uses it; they have to outlive `steps`.
        TDirectoryChooser* chooser = nullptr;
        QMessageBox* question = nullptr;
        asked = false;
        TimedSteps steps(
            {
                {"the output dialog is active", [&] { return outputForm->isActiveWindow(); },
                 [&] { Click(DialogPart<QPushButton>(*outputForm, "startButton")); }},
                {"the chooser is active",
                 [&] {
                     // Runs again at each poll. The cast gives null while another modal window is
                     // on top, so the step waits for the chooser itself and for its activation,
                     // without which the typed keys could go elsewhere.
                     chooser = qobject_cast<TDirectoryChooser*>(QApplication::activeModalWidget());
                     return chooser != nullptr && chooser->isActiveWindow();
                 },
                 [&] {
                     Click(DialogPart<QLineEdit>(*chooser, "pathEdit"));
                     Key(QStringLiteral("ctrl+a"));
                     Type(out);
                 }},
                {"the folder is typed",
                 [&] { return DialogPart<QLineEdit>(*chooser, "pathEdit")->text() == out; },
                 [&] { Key(QStringLiteral("Return")); }},
                {"a question, or the export's end",
                 [&] {
                     // Two endings satisfy this step. A message box counts once it is active; with
                     // no box, the output dialog must be hidden and no modal window left. While
                     // the chooser or the output dialog is still up, neither holds and the wait
                     // goes on.
                     question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                     if (question != nullptr) return question->isActiveWindow();
                     return !outputForm->isVisible() &&
                            QApplication::activeModalWidget() == nullptr;
                 },
                 [&] {
                     // Null here means that the export ended without asking, so `asked` stays
                     // false and the callback is not run.
                     if (question == nullptr) return;
                     asked = true;
                     Screenshot(shotPrefix + QStringLiteral("-question"));
                     atQuestion(question);
                 }},
                {"the export closed the output dialog",
                 [&] {
                     // Already true when no question came; after one, this waits for the answer to
                     // take effect.
                     return !outputForm->isVisible() &&
                            QApplication::activeModalWidget() == nullptr;
                 }},
            },
            kWaitMs);
        Click(OutputButton(*form));
        const bool done = QTest::qWaitFor([&] { return steps.Done(); }, 6 * kWaitMs);
        Screenshot(shotPrefix + QStringLiteral("-after"));
        return done && !outputForm->isVisible();
    }
    // A failed ASSERT leaves only this helper, not the calling test.
    void WritePhotos() {
        for (const QString& name : photos) ASSERT_TRUE(WriteBytes(out + u'/' + name, Photo(name)));
    }
    // Compares contents as well as presence, so a photo overwritten by a page of the same name is
    // noticed.
    void ExpectPhotosKept() const {
        for (const QString& name : photos)
            EXPECT_EQ(ReadBytes(out + u'/' + name), Photo(name)) << name.toStdString();
    }
    // The name is part of the bytes, so two photos exchanged for each other would also show.
    static QByteArray Photo(const QString& name) { return "a photo, " + name.toUtf8(); }

    // With the title IMG these share the prefix and the underscore of a page name such as
    // IMG_0.jpg, but their numbers are padded with zeros.
    const QStringList photos = {QStringLiteral("IMG_0012.jpg"), QStringLiteral("IMG_0013.jpg")};
    QTemporaryDir folder{QStringLiteral(TABULON_BUILD_DIR "/export-XXXXXX")};
    QString out;
    QString settingsPath;
};

// Four pages lie in the folder and the new export writes one, pages_0.jpg, over the first of them.
// That leaves 4 - 1 = 3 to ask about, pages_1 to pages_3, and after はい only pages_0.jpg remains.
TEST_F(ExportFilesOnDisplay, LeftOverPagesAreRemovedOnYesAndTheFolderIsRemembered) {
    // The earlier export: four pages of a larger table with the same title.
    ASSERT_EQ(ExportPages(UniformTable(10, 64, 20, 20), QStringLiteral("pages"), omFrameFirst,
                          pgAcrossFirst, TFileChoices(), out)
                  .written.size(),
              4u);
    Click(TitleField(*form));
    ASSERT_TRUE(WaitFor([this] { return TitleField(*form)->hasFocus(); }));
    Type(QStringLiteral("pages"));
    ASSERT_TRUE(WaitFor([this] { return TitleField(*form)->text() == QStringLiteral("pages"); }));

    TDirectoryChooser* chooser = nullptr;
    QMessageBox* question = nullptr;
    QString questionText;
    TimedSteps steps(
        {
            {"the output dialog is active", [&] { return outputForm->isActiveWindow(); },
             [&] {
                 Screenshot(QStringLiteral("export-files-dialog"));
                 Click(DialogPart<QPushButton>(*outputForm, "startButton"));
             }},
            {"the chooser is active",
             [&] {
                 chooser = qobject_cast<TDirectoryChooser*>(QApplication::activeModalWidget());
                 return chooser != nullptr && chooser->isActiveWindow();
             },
             [&] {
                 Click(DialogPart<QLineEdit>(*chooser, "pathEdit"));
                 Key(QStringLiteral("ctrl+a"));
                 Type(out);
             }},
            {"the folder is typed",
             [&] { return DialogPart<QLineEdit>(*chooser, "pathEdit")->text() == out; },
             [&] { Key(QStringLiteral("Return")); }},
            {"the question about the earlier pages is active",
             [&] {
                 question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                 return question != nullptr && question->isActiveWindow();
             },
             [&] {
                 // Copied before the click, because the box may be gone by the time the text is
                 // compared.
                 questionText = question->text();
                 Screenshot(QStringLiteral("export-files-question"));
                 Click(ButtonOf(question, QStringLiteral("はい(&Y)")));
             }},
            {"the export closed the output dialog", [&] { return !outputForm->isVisible(); }},
        },
        kWaitMs);
    Click(OutputButton(*form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done(); }, 6 * kWaitMs));
    EXPECT_EQ(questionText, QStringLiteral("以前の出力ページが 3 個残っています。削除しますか？\n\n"
                                           "pages_1.jpg\npages_2.jpg\npages_3.jpg"));
    EXPECT_EQ(Pages(), QStringList{QStringLiteral("pages_0.jpg")});
    const QString message = QStringLiteral("1 ページを %1 に出力しました").arg(out);
    EXPECT_EQ(StatusLine(*form)->currentMessage(), message);
    const QImage shot = Screenshot(QStringLiteral("export-files-status"));
    EXPECT_FALSE(shot.isNull());

    // The next start: the chooser opens on the folder used last.
    Restart();
    // Read from the chooser before anything is typed there, so it can only be the folder the
    // program itself put in the field.
    QString startPath;
    TimedSteps again(
        {
            {"the output dialog is active", [&] { return outputForm->isActiveWindow(); },
             [&] { Click(DialogPart<QPushButton>(*outputForm, "startButton")); }},
            {"the chooser is active",
             [&] {
                 chooser = qobject_cast<TDirectoryChooser*>(QApplication::activeModalWidget());
                 return chooser != nullptr && chooser->isActiveWindow();
             },
             [&] {
                 startPath = DialogPart<QLineEdit>(*chooser, "pathEdit")->text();
                 Screenshot(QStringLiteral("export-files-chooser-next-start"));
                 // Cancelling the chooser leads back to the output dialog, which needs its own
                 // cancel before the run can end.
                 Click(ButtonOf(chooser, QStringLiteral("キャンセル")));
             }},
            {"the output dialog is active again", [&] { return outputForm->isActiveWindow(); },
             [&] { Click(DialogPart<QPushButton>(*outputForm, "cancelButton")); }},
            {"the output dialog is closed", [&] { return !outputForm->isVisible(); }},
        },
        kWaitMs);
    Click(OutputButton(*form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.Done(); }, 4 * kWaitMs));
    EXPECT_EQ(startPath, out);
}

// A camera's folder: the photos IMG_0012.jpg and IMG_0013.jpg, a table titled IMG exported
// there. No question comes, and the photos are as they were.
TEST_F(ExportFilesOnDisplay, PhotosNamedLikePagesAreNotAskedAbout) {
    WritePhotos();
    bool asked = false;
    // Should a question come after all, rejecting it lets the run finish, and `asked` then reports
    // the failure instead of a timeout.
    ASSERT_TRUE(ExportWithTitle(
        QStringLiteral("IMG"), QStringLiteral("export-camera"),
        [](QMessageBox* question) { question->reject(); }, asked));
    EXPECT_FALSE(asked);
    EXPECT_EQ(Pages(), (QStringList{QStringLiteral("IMG_0.jpg"), QStringLiteral("IMG_0012.jpg"),
                                    QStringLiteral("IMG_0013.jpg")}));
    ExpectPhotosKept();
    EXPECT_EQ(StatusLine(*form)->currentMessage(),
              QStringLiteral("1 ページを %1 に出力しました").arg(out));
}

// In the same camera's folder after an earlier export of IMG with four pages: the question
// names the program's own pages 1 … 3 and not the photos, its default is いいえ, and Return
// keeps every file.
TEST_F(ExportFilesOnDisplay, OwnLeftOverPagesAreNamedAndTheDefaultKeepsThem) {
    WritePhotos();
    ASSERT_EQ(ExportPages(UniformTable(10, 64, 20, 20), QStringLiteral("IMG"), omFrameFirst,
                          pgAcrossFirst, TFileChoices(), out)
                  .written.size(),
              4u);
    // Six names: IMG_0 to IMG_3 and the two photos. The new export writes IMG_0.jpg again, so
    // keeping everything leaves the list of names unchanged.
    const QStringList before = Pages();
    QString questionText;
    QString defaultButton;
    bool asked = false;
    ASSERT_TRUE(ExportWithTitle(
        QStringLiteral("IMG"), QStringLiteral("export-own-pages"),
        [&](QMessageBox* question) {
            questionText = question->text();
            // Read while the box is still open; an empty string stands for a box without a default
            // button, which fails the comparison below.
            defaultButton =
                question->defaultButton() ? question->defaultButton()->text() : QString();
            Key(QStringLiteral("Return"));
        },
        asked));
    EXPECT_TRUE(asked);
    EXPECT_EQ(questionText, QStringLiteral("以前の出力ページが 3 個残っています。削除しますか？\n\n"
                                           "IMG_1.jpg\nIMG_2.jpg\nIMG_3.jpg"));
    EXPECT_EQ(defaultButton, QStringLiteral("いいえ(&N)"));
    // Pages() compares names only, hence the separate check of the photos' bytes.
    EXPECT_EQ(Pages(), before) << "Return answers いいえ";
    ExpectPhotosKept();
}

}  // namespace
