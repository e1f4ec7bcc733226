// The main window and Qt's own dialogs in the language the program installs: the texts as
// written under Japanese, their English under English.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "app/FormFactory.h"
#include "app/MainForm.h"
#include "app/QtTranslation.h"
#include "platform/UiLanguage.h"
#include "tests/support/WindowParts.h"

namespace {

// The texts are UTF-8 and are compared in full, ampersands and order included, so a menu entry
// that is added, moved or renamed needs its text in both language rows.
struct WindowLanguageCase {
    const char* name;
    TUiLanguage language;
    std::vector<const char*> menus;      // the menu bar
    std::vector<const char*> fileItems;  // the ファイル menu, separators left out
    const char* undoAfterAddRow;
    const char* outputButton;
    const char* qtYes;     // QMessageBox's standard Yes
    const char* qtCancel;  // the Cancel of Qt's own file dialog
};

// Decodes explicitly as UTF-8, since the expected Japanese texts are plain char strings.
QStringList Texts(const std::vector<const char*>& texts) {
    QStringList list;
    for (const char* t : texts) list << QString::fromUtf8(t);
    return list;
}

// Serves the menu bar and a single menu alike. Dropping separators keeps the lists to the captions
// a user reads.
QStringList ItemTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* a : actions)
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

// The translators go in before a test creates its window or dialog, because captions are looked up
// as the widgets are built. They stay in the fixture until the test body has ended and its local
// widgets are gone.
class WindowLanguage : public ::testing::TestWithParam<WindowLanguageCase> {
  protected:
    void SetUp() override {
        program = InstallProgramTranslation(*qApp, GetParam().language);
        // The program's own texts are written in Japanese, so Japanese needs no translator and
        // gives null; English has to give one.
        EXPECT_EQ(program != nullptr, GetParam().language == TUiLanguage::English);
        // Qt's texts are English without a translation; a Japanese one must be there.
        qt = InstallQtTranslation(*qApp, GetParam().language);
        if (GetParam().language == TUiLanguage::Japanese) {
            // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
            ASSERT_NE(qt, nullptr) << "Qt's Japanese translation is not installed";
        }
    }
    void TearDown() override {
        // Deleting a QTranslator also removes it from the application, so the next case does not
        // start in this one's language. Deleting null does nothing, which covers a language
        // without a translator.
        delete program;
        delete qt;
    }
    QTranslator* program = nullptr;
    QTranslator* qt = nullptr;
};

TEST_P(WindowLanguage, MenusAndButtonsSpeakTheLanguage) {
    const WindowLanguageCase& c = GetParam();
    const std::unique_ptr<TMainForm> form = CreateForms();
    const QList<QAction*> menus = form->menuBar()->actions();
    EXPECT_EQ(ItemTexts(menus), Texts(c.menus));
    // Checked first because first() must not be called on an empty list, and the menu it leads to
    // is dereferenced next.
    ASSERT_FALSE(menus.isEmpty());
    ASSERT_NE(menus.first()->menu(), nullptr);
    EXPECT_EQ(ItemTexts(menus.first()->menu()->actions()), Texts(c.fileItems));
    EXPECT_EQ(OutputButton(*form)->text(), QString::fromUtf8(c.outputButton));

    // The undo item names the step in the same language.
    Action(*form, "addRowAction")->trigger();
    // The caption joins the word for undo with the name of the step, so both parts must be
    // translated: "&Undo Add Row" in English, "元に戻す「行の追加」(&U)" in Japanese.
    EXPECT_EQ(Action(*form, "undoAction")->text(), QString::fromUtf8(c.undoAfterAddRow));
}

TEST_P(WindowLanguage, QtDialogsSpeakTheLanguage) {
    const WindowLanguageCase& c = GetParam();
    // Never shown: the standard buttons and their texts exist as soon as the box is constructed.
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.qtYes));

    QFileDialog chooser;
    // Makes Qt build the dialog from its own widgets. A native dialog takes its texts from the
    // system and has no button box to find.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // "buttonBox" is the name Qt gives the widget inside its dialog, not one set here, so the
    // lookup is asserted before use.
    auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.qtCancel));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowLanguage,
    ::testing::Values(
        WindowLanguageCase{"Japanese",
                           TUiLanguage::Japanese,
                           {"ファイル(&F)", "編集(&E)", "書式(&O)"},
                           {"新規表作成(&N)", "表を開く(&L)...", "上書き保存(&O)", "表の保存(&S)...",
                            "インポート(&I)", "エクスポート(&E)", "最近使ったファイル(&R)", "終了(&X)"},
                           "元に戻す「行の追加」(&U)",
                           "出 力...",
                           "はい(&Y)",
                           "キャンセル"},
        WindowLanguageCase{"English",
                           TUiLanguage::English,
                           {"&File", "&Edit", "For&mat"},
                           {"&New Table", "&Open Table...", "&Save", "Save Table &As...", "&Import",
                            "&Export", "&Recent Files", "E&xit"},
                           "&Undo Add Row",
                           "Output...",
                           "&Yes",
                           "Cancel"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
