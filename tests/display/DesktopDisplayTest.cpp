// On a real display, the program itself as a file manager starts it: `tabulon FILE` opens
// the file, the caption names it and marks changes, and Ctrl+S writes it in place; the
// recent list and the window's place are kept in the program's settings, and a recent
// file picked in the real menus opens and is saved in place; the real file dialogs start
// in the remembered folders.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "tests/display/RunningProgram.h"
#include "tests/support/TestFiles.h"

namespace {

// The program runs as a process of its own, so the test's window is not needed.
class DesktopDisplay : public RealDisplayTest {
  protected:
    void SetUp() override { ASSERT_TRUE(workDir.isValid() && home.isValid()); }
    void TearDown() override { program.Stop(); }

    // The visible window of the program whose caption matches `title`, once there is one.
    QString WaitForWindow(const QString& title) { return program.WaitForWindow(title); }
    QString Caption(const QString& id) { return XdoOutput({QStringLiteral("getwindowname"), id}); }

    // Starts `tabulon file` with data and settings folders of the test's own.
    void Start(const QString& file) {
        ASSERT_TRUE(program.Start(home.filePath(QStringLiteral("data")),
                                  home.filePath(QStringLiteral("config")), {file}));
    }
    QString SettingsPath() const {
        return home.filePath(QStringLiteral("config/tabulon/settings.ini"));
    }
    static TTable Read(const QString& path) {
        TTable table = FreshTable();
        ReadWorkFile(path, table);
        return table;
    }

    QTemporaryDir home;
    TRunningProgram program;
};

TEST_F(DesktopDisplay, TheFileArgumentOpensAndCtrlSWritesItInPlace) {
    TTable table = FreshTable();
    table.Title = QStringLiteral("表");
    table.CellInfo[1][1].Text = QStringLiteral("before");
    table.CellInfo[2][1].Text = QStringLiteral("kept");
    const QString path = workDir.filePath(QStringLiteral("table.tbn"));
    ASSERT_TRUE(WriteBytes(path, WorkFileBytes(table)));

    Start(path);
    const QString main = WaitForWindow(QStringLiteral("^table\\.tbn - Tabulon Ver0\\.7$"));
    ASSERT_FALSE(main.isEmpty()) << "no window named after the file";
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    Screenshot(QStringLiteral("desktop-opened-from-the-command-line"));

    // Typing on cell (1, 1) replaces its text; Tab stores it: the caption marks the change.
    Type(QStringLiteral("typed"));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([&] {
        return Caption(main) == QStringLiteral("table.tbn* - Tabulon Ver0.7");
    })) << Caption(main).toStdString();
    Screenshot(QStringLiteral("desktop-changed"));
    EXPECT_EQ(Read(path).CellInfo[1][1].Text, QStringLiteral("before")) << "not saved yet";

    // Ctrl+S: no dialog, the file on disk holds what was typed, the mark goes.
    Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitFor([&] { return Read(path).CellInfo[1][1].Text == QStringLiteral("typed"); }));
    ASSERT_TRUE(WaitFor([&] {
        return Caption(main) == QStringLiteral("table.tbn - Tabulon Ver0.7");
    })) << Caption(main).toStdString();
    EXPECT_EQ(XdoOutput({QStringLiteral("getactivewindow")}), main) << "no dialog opened";
    const TTable saved = Read(path);
    EXPECT_EQ(saved.Title, QStringLiteral("表"));
    EXPECT_EQ(saved.CellInfo[2][1].Text, QStringLiteral("kept"));
    Screenshot(QStringLiteral("desktop-saved-in-place"));

    // Saved: closing asks nothing, and the program keeps the file in its recent list and
    // its window's place for the next start.
    Key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("recent/files")).toStringList(), QStringList{path});
    EXPECT_TRUE(settings.value(QStringLiteral("window/geometry")).toRect().isValid());
}

TEST_F(DesktopDisplay, AnUnreadableFileArgumentIsNamedOverTheNewTable) {
    const QString missing = workDir.filePath(QStringLiteral("missing.tbn"));
    Start(missing);
    const QString box = WaitForWindow(QStringLiteral("^Tabulon$"));
    ASSERT_FALSE(box.isEmpty()) << "no error box";
    const QString main = WaitForWindow(QStringLiteral("^無題 - Tabulon Ver0\\.7$"));
    EXPECT_FALSE(main.isEmpty()) << "the new table's window";
    Screenshot(QStringLiteral("desktop-unreadable-argument"));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([&] { return XdoOutput({QStringLiteral("getactivewindow")}) == main; }));
    Key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    EXPECT_EQ(program.exitCode(), 0);
}

// The recent list through the real menus: ファイル › 最近使ったファイル › 2 by keys opens the
// second file, and Ctrl+S writes that file in place.
class RecentDisplay : public RealDisplayTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(workDir.isValid());
        for (const char* name : {"latest.tbn", "older.tbn"}) {
            TTable table = FreshTable();
            table.CellInfo[1][1].Text = QString::fromUtf8(name);
            const QString path = workDir.filePath(QString::fromUtf8(name));
            ASSERT_TRUE(WriteBytes(path, WorkFileBytes(table)));
            files << path;
        }
        const QString settingsPath = workDir.filePath(QStringLiteral("settings.ini"));
        {
            QSettings settings(settingsPath, QSettings::IniFormat);
            settings.setValue(QStringLiteral("recent/files"), files);
        }
        StartProgram(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
    }
    QStringList files;
};

TEST_F(RecentDisplay, ARecentFilePickedInTheMenuOpensAndSavesInPlace) {
    Key(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    Key(QStringLiteral("r"));
    ASSERT_TRUE(WaitFor(
        [&] { return QApplication::activePopupWidget() == Part<QMenu>(*form, "recentMenu"); }));
    Screenshot(QStringLiteral("desktop-recent-menu"));
    Key(QStringLiteral("2"));
    ASSERT_TRUE(WaitFor([&] { return form->Document().FilePath() == files.at(1); }));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, QStringLiteral("older.tbn"));
    EXPECT_EQ(form->windowHandle()->title(), QStringLiteral("older.tbn - Tabulon Ver0.7"));
    ASSERT_TRUE(WaitFor([&] { return Grid(*form)->hasFocus(); }));
    ClickCell(2, 2);
    Type(QStringLiteral("picked"));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([&] { return form->Modified(); }));
    Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitFor([&] { return !form->Modified(); }));
    TTable saved = FreshTable();
    ReadWorkFile(files.at(1), saved);
    EXPECT_EQ(saved.CellInfo[2][2].Text, QStringLiteral("picked"));
    EXPECT_EQ(saved.CellInfo[1][1].Text, QStringLiteral("older.tbn"));
    // The file opened and saved is the latest now.
    QSettings settings(workDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("recent/files")).toStringList(),
              (QStringList{files.at(1), files.at(0)}));
}

// After a restart Qt's real open and save dialogs start in the folders last used for their
// kind, with no folder name typed into the name field.
TEST_F(RecentDisplay, TheRealDialogsStartInTheRememberedFolders) {
    const QString settingsPath = workDir.filePath(QStringLiteral("settings.ini"));
    const QString tables = workDir.filePath(QStringLiteral("tables"));
    const QString saves = workDir.filePath(QStringLiteral("saves"));
    ASSERT_TRUE(QDir().mkpath(tables) && QDir().mkpath(saves));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("folders/open"), tables);
        settings.setValue(QStringLiteral("folders/save"), saves);
    }
    StartProgram(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
    struct Seen {
        QString folder;
        QString typed = QStringLiteral("(no dialog)");
    };
    for (const auto& [keys, folder] : {std::pair{QStringLiteral("ctrl+o"), tables},
                                       std::pair{QStringLiteral("ctrl+shift+s"), saves}}) {
        SCOPED_TRACE(keys.toStdString());
        Seen seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen.folder = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            seen.typed = name ? name->text() : QStringLiteral("(no name field)");
        });
        poll.start(50);
        Key(keys);
        RunScript(
            QStringLiteral("wait_other_active\nsleep 0.5\nxdotool key Escape\n"
                           "wait_main_active\n"));
        poll.stop();
        EXPECT_EQ(seen.folder, folder);
        EXPECT_EQ(seen.typed, QString());
    }
}

}  // namespace
