// On a real display: closing a changed table by the window manager's close asks whether to
// save it, answered with real keys; Qt's own dialogs speak Japanese; the window grows.
#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include "app/QtTranslation.h"
#include "files/WorkFileReader.h"
#include "tests/display/RealDisplay.h"

namespace {

// What a modal window showed while it was open: its class, texts and button captions.
struct SeenDialog {
    QString kind;
    QString text;
    QStringList buttons;
    QStringList labels;
};

// Watches for the first modal window of the given kind; once it is shown it is recorded,
// and `shot` (when given) is screenshot after it has been painted.
class DialogWatch {
  public:
    DialogWatch(std::function<void(const QString&)> screenshot, const char* kind, QString shot)
        : screenshot_(std::move(screenshot)), kind_(kind), shot_(std::move(shot)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(50);
    }
    SeenDialog seen;
    bool found = false;

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (found || !modal || !modal->inherits(kind_) || !modal->isVisible()) return;
        if (++ticks_ < 6) return;  // painted and settled
        found = true;
        seen.kind = QString::fromLatin1(modal->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            if (box->windowTitle() != QString()) seen.labels << box->windowTitle();
        }
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) seen.buttons << b->text();
        for (QLabel* l : modal->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) seen.labels << l->text();
        if (!shot_.isEmpty()) screenshot_(shot_);
    }
    std::function<void(const QString&)> screenshot_;
    const char* kind_;
    QString shot_;
    QTimer timer_;
    int ticks_ = 0;
};

class Guard : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        RealDisplayTest::TearDown();
        QApplication::setQuitOnLastWindowClosed(true);
    }
    std::function<void(const QString&)> Shooter() {
        return [this](const QString& name) { Screenshot(name); };
    }
    QString ShotPath(const QString& name) const {
        return QStringLiteral(TABULON_SCREENSHOTS "/%1.png").arg(name);
    }
};

enum class Answer { Cancel, No, Yes };

class CloseBox : public Guard, public ::testing::WithParamInterface<Answer> {};

// Text typed into a cell, then the window manager's close (Alt+F4): the question appears
// and is answered by its keys.
TEST_P(CloseBox, AsksAboutTypedText) {
    TypeIntoCell(2, 2, QStringLiteral("typed"));
    const Answer answer = GetParam();
    const QString shot = QStringLiteral("save-question-%1").arg(static_cast<int>(answer));
    QFile::remove(ShotPath(shot));
    DialogWatch watch(Shooter(), "QMessageBox", shot);
    const QString path = workDir.filePath(QStringLiteral("closed.tbn"));
    QString script = QStringLiteral(
                         "xdotool key alt+F4\nwait_other_active\nbox=$(xdotool getactivewindow)\n"
                         "wait_file '%1'\n")
                         .arg(ShotPath(shot));
    switch (answer) {
        case Answer::Cancel:
            script += QStringLiteral("xdotool key Escape\nwait_main_active\n");
            break;
        case Answer::No:
            script += QStringLiteral("xdotool key n\n");
            break;
        case Answer::Yes:
            // Yes is the default button; the save dialog follows.
            script += QStringLiteral(
                          "xdotool key Return\nwait_active_not \"$box\"\n"
                          "xdotool type --delay 20 '%1'\nxdotool key Return\n")
                          .arg(path);
            break;
    }
    RunScript(script);
    ASSERT_TRUE(watch.found);
    EXPECT_EQ(watch.seen.text, QStringLiteral("変更を保存しますか？"));
    EXPECT_EQ(watch.seen.buttons,
              (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"),
                           QStringLiteral("キャンセル")}));
    EXPECT_TRUE(watch.seen.labels.contains(QStringLiteral("確認")));
    switch (answer) {
        case Answer::Cancel:
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->Modified());
            EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("typed"));
            break;
        case Answer::No:
            EXPECT_TRUE(WaitFor([this] { return !form->isVisible(); }));
            EXPECT_TRUE(QDir(workDir.path()).isEmpty());
            break;
        case Answer::Yes: {
            EXPECT_TRUE(WaitFor([this] { return !form->isVisible(); }));
            TTable saved = FreshTable();
            ASSERT_NO_THROW(ReadWorkFile(path, saved));
            EXPECT_EQ(saved.CellInfo[2][2].Text, QStringLiteral("typed"));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseBox,
                         ::testing::Values(Answer::Cancel, Answer::No, Answer::Yes),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                             return std::string(info.param == Answer::Cancel ? "Cancel"
                                                : info.param == Answer::No   ? "No"
                                                                             : "Yes");
                         });

// The Exit menu item on a changed table asks too; answered Cancel the work stays open.
TEST_F(Guard, ExitFromTheMenuAsks) {
    TypeIntoCell(3, 3, QStringLiteral("work"));
    const QString shot = QStringLiteral("exit-question");
    QFile::remove(ShotPath(shot));
    DialogWatch watch(Shooter(), "QMessageBox", shot);
    Key(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    RunScript(QStringLiteral("xdotool key x\nwait_other_active\nwait_file '%1'\n"
                             "xdotool key Escape\nwait_main_active\n")
                  .arg(ShotPath(shot)));
    ASSERT_TRUE(watch.found);
    EXPECT_EQ(watch.seen.text, QStringLiteral("変更を保存しますか？"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CurrentTable().CellInfo[3][3].Text, QStringLiteral("work"));
}

// Qt's own choosers with Qt's Japanese translation, as the program installs it at start.
TEST_F(Guard, StandardDialogsSpeakJapanese) {
    QTranslator* translator = InstallQtTranslation(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translation is not installed";
    // "OK" is Japanese usage too; these are not.
    const QStringList english = {QStringLiteral("Cancel"), QStringLiteral("&Cancel"),
                                 QStringLiteral("&Open"), QStringLiteral("Open"),
                                 QStringLiteral("&Add to Custom Colors")};

    // Opens a standard dialog with `open`, closes it with Esc and checks its buttons and
    // one label of its English form.
    const auto expectJapanese = [&](const char* dialogClass, const QString& shot,
                                    const std::function<void()>& open,
                                    const QString& englishLabel) {
        QFile::remove(ShotPath(shot));
        DialogWatch watch(Shooter(), dialogClass, shot);
        open();
        RunScript(QStringLiteral("wait_other_active\nwait_file '%1'\nxdotool key Escape\n"
                                 "wait_main_active\n")
                      .arg(ShotPath(shot)));
        ASSERT_TRUE(watch.found) << dialogClass;
        EXPECT_TRUE(watch.seen.buttons.contains(QStringLiteral("キャンセル")))
            << watch.seen.buttons.join(u'|').toStdString();
        for (const QString& e : english)
            EXPECT_FALSE(watch.seen.buttons.contains(e)) << e.toStdString();
        EXPECT_FALSE(watch.seen.labels.contains(englishLabel)) << englishLabel.toStdString();
    };
    expectJapanese(
        "QColorDialog", QStringLiteral("colour-dialog-japanese"),
        [this] { Click(TextColorSwatch(*form)); }, QStringLiteral("&Basic colors"));
    expectJapanese(
        "QFileDialog", QStringLiteral("open-dialog-japanese"),
        [this] { Key(QStringLiteral("ctrl+o")); }, QStringLiteral("Look in:"));
    delete translator;
}

// Saving onto a file that exists: Qt's question in Japanese inside the real save dialog.
// いいえ keeps the file and the dialog, はい replaces the file with the table.
TEST_F(Guard, SavingOverAFileAsksFirst) {
    QTranslator* translator = InstallQtTranslation(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translation is not installed";
    TypeIntoCell(2, 2, QStringLiteral("new"));
    ClickCell(3, 3);
    const QString path = workDir.filePath(QStringLiteral("old.tbn"));
    const QString copy = workDir.filePath(QStringLiteral("copy"));
    const QByteArray old = "not a table of this program";
    for (const QString& p : {path, copy}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const QString shot = QStringLiteral("overwrite-question");
    QFile::remove(ShotPath(shot));
    DialogWatch watch(Shooter(), "QMessageBox", shot);
    Key(QStringLiteral("ctrl+s"));
    // The chooser takes the typed name; its question is answered いいえ, and the chooser
    // comes back with the file as it was; Enter asks again and はい replaces it. The second
    // question gets a moment to take the keyboard, as the first gets its screenshot.
    RunScript(
        QStringLiteral("wait_other_active\nchooser=$(xdotool getactivewindow)\n"
                       "xdotool type --delay 20 '%1'\nxdotool key Return\n"
                       "wait_active_not \"$chooser\"\nwait_file '%2'\nxdotool key n\n"
                       "for i in $(seq 300); do\n"
                       "  [ \"$(xdotool getactivewindow)\" = \"$chooser\" ] && break; sleep 0.1\n"
                       "done\n"
                       "[ \"$(xdotool getactivewindow)\" = \"$chooser\" ]\n"
                       "cmp '%1' '%3'\n"
                       "xdotool key Return\nwait_active_not \"$chooser\"\nsleep 1\nxdotool key y\n"
                       "for i in $(seq 300); do cmp -s '%1' '%3' || break; sleep 0.1; done\n"
                       "if cmp -s '%1' '%3'; then echo 'not replaced' >&2; exit 1; fi\n")
            .arg(path, ShotPath(shot), copy));
    delete translator;
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    Screenshot(QStringLiteral("overwrite-replaced"));
    ASSERT_TRUE(watch.found);
    EXPECT_EQ(watch.seen.text, QStringLiteral("old.tbn は既に存在します。\n置き換えますか?"));
    EXPECT_TRUE(watch.seen.buttons.contains(QStringLiteral("はい(&Y)")))
        << watch.seen.buttons.join(u'|').toStdString();
    EXPECT_TRUE(watch.seen.buttons.contains(QStringLiteral("いいえ(&N)")))
        << watch.seen.buttons.join(u'|').toStdString();
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(path, saved));
    EXPECT_EQ(saved.CellInfo[2][2].Text, QStringLiteral("new"));
    EXPECT_FALSE(form->Modified());
}

// Enlarged through the window manager, the grid takes the room and the button the corner.
TEST_F(Guard, TheWindowGrows) {
    Screenshot(QStringLiteral("window-start-size"));
    EXPECT_EQ(Grid(*form)->geometry(), QRect(16, 88, 545, 292));
    EXPECT_EQ(OutputButton(*form)->geometry(), QRect(472, 384, 89, 49));
    QWidget* client = form->centralWidget();
    const auto gapToCorner = [&] {
        return client->mapToGlobal(QPoint(client->width(), client->height())) -
               OutputButton(*form)->mapToGlobal(QPoint(89, 49));
    };
    const QPoint startGap = gapToCorner();
    EXPECT_EQ(startGap.x(), 8);
    Xdo({QStringLiteral("windowsize"), QString::number(form->winId()), QStringLiteral("1000"),
         QStringLiteral("800")});
    ASSERT_TRUE(WaitFor([this] { return form->size() == QSize(1000, 800); }))
        << form->width() << 'x' << form->height();
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->width() == 545 + 431; }));
    // Rows enough to fill the larger grid, so that the screenshot shows it used.
    for (int i = 0; i < 30; ++i) Action(*form, "addRowAction")->trigger();
    QApplication::processEvents();
    Screenshot(QStringLiteral("window-1000x800"));
    EXPECT_EQ(Grid(*form)->geometry(), QRect(16, 88, 545 + 431, 292 + 330));
    EXPECT_EQ(OutputButton(*form)->geometry(), QRect(472 + 431, 384 + 330, 89, 49));
    // On the screen the button keeps its distance from the client area's corner.
    EXPECT_EQ(gapToCorner(), startGap);
    // The grid shows rows where it ended at the start size: they are visible cells now.
    EXPECT_GE(Grid(*form)->CellRect(1, 25).bottom(), 292);
}

}  // namespace
