// On a real display, in English: the menus opened by their keys, Qt's own file chooser
// with its English buttons, and a table saved through it the same bytes as in Japanese.
#include <QAbstractButton>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QTranslator>

#include "app/QtTranslation.h"
#include "platform/UiLanguage.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/TestFiles.h"

namespace {

class EnglishOnScreen : public RealDisplayTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(workDir.isValid());
        program = InstallProgramTranslation(*qApp, TUiLanguage::English);
        ASSERT_NE(program, nullptr);
        qt = InstallQtTranslation(*qApp, TUiLanguage::English);
        StartProgram();
    }
    void TearDown() override {
        RealDisplayTest::TearDown();
        delete program;
        delete qt;
    }
    QTranslator* program = nullptr;
    QTranslator* qt = nullptr;
};

QStringList ItemTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

TEST_F(EnglishOnScreen, MenusAndTheFileChooserSpeakEnglish) {
    Key(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    const auto* fileMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(ItemTexts(*fileMenu),
              (QStringList{QStringLiteral("&New Table"), QStringLiteral("&Open Table..."),
                           QStringLiteral("&Save"), QStringLiteral("Save Table &As..."),
                           QStringLiteral("&Import"), QStringLiteral("&Export"),
                           QStringLiteral("&Recent Files"), QStringLiteral("E&xit")}));
    Screenshot(QStringLiteral("english-file-menu"));
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    // Qt's chooser, opened by Ctrl+O, recorded once it is up and closed by Esc once its
    // screenshot is written.
    const QString shot = QStringLiteral(TABULON_SCREENSHOTS "/english-open-dialog.png");
    QFile::remove(shot);
    QStringList buttons;
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isVisible() || !buttons.isEmpty()) return;
        title = chooser->windowTitle();
        for (QAbstractButton* b : chooser->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) buttons << b->text();
        Screenshot(QStringLiteral("english-open-dialog"));
    });
    poll.start(100);
    Key(QStringLiteral("ctrl+o"));
    RunScript(QStringLiteral(
        "wait_other_active\nwait_file '%1'\nxdotool key Escape\nwait_main_active\n")
                  .arg(shot));
    poll.stop();
    EXPECT_EQ(title, QStringLiteral("Open"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(u'|').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("キャンセル")));
}

// The same table saved with the English texts and with the Japanese ones: the same file.
TEST_F(EnglishOnScreen, SavedFileIsTheSameAsInJapanese) {
    TypeIntoCell(2, 2, QStringLiteral("apples"));
    TypeIntoCell(3, 3, QStringLiteral("12"));
    const QString english = SaveThroughTheDialog(QStringLiteral("english.tbn"));
    delete program;
    program = nullptr;
    delete qt;
    qt = nullptr;
    const QString japanese = SaveThroughTheDialog(QStringLiteral("japanese.tbn"));
    const QByteArray englishBytes = ReadBytes(english);
    EXPECT_FALSE(englishBytes.isEmpty());
    EXPECT_TRUE(englishBytes == ReadBytes(japanese));
}

}  // namespace
