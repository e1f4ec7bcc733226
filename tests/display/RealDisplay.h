// The main window with its dialogs and Qt's own choosers on a real X display, driven by
// real input through xdotool: clicks, keys and the wheel reach it through the X server and
// the window manager, as a user's would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/FormFactory.h"
#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"
#include "tests/support/WindowParts.h"

// Generous, for the sanitizer build on a busy machine; every wait ends as soon as its
// condition holds.
constexpr int kWaitMs = 30000;

// Keeps the text of the question box last shown, looking every 50 ms while it lives.
class TQuestionWatch {
  public:
    TQuestionWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                asked = box->text();
        });
        timer_.start(50);
    }
    void Stop() { timer_.stop(); }
    QString asked;

  private:
    QTimer timer_;
};

class RealDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(workDir.isValid());
        StartProgram();
    }
    // The main window and its dialogs made anew over `settings` (none: the defaults), shown
    // and active, the grid with the focus.
    void StartProgram(std::unique_ptr<QSettings> settings = nullptr) {
        form.reset();
        form = CreateForms(std::move(settings));
        outputForm = form->OutputForm;
        intInputForm = form->IntInputForm;
        previewForm = form->PreviewForm;
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kWaitMs));
        ASSERT_TRUE(WaitFor([this] { return Grid(*form)->hasFocus(); }));
    }
    void TearDown() override { form.reset(); }

    static bool WaitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kWaitMs);
    }

    // Runs xdotool for input that opens no modal window, and waits for it.
    static void Xdo(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(p.waitForFinished(kWaitMs)) << args.join(u' ').toStdString();
        ASSERT_EQ(p.exitCode(), 0)
            << args.join(u' ').toStdString() << ": " << p.readAllStandardError().toStdString();
    }

    // Runs a shell script of xdotool steps beside the event loop, for input that opens a
    // modal window: the script answers the window while the program waits in it. The
    // script sees MAIN (the main window's id) and the helpers wait_other_active (the active
    // window is no longer the main one), wait_active_not ID (a window other than ID and the
    // main one is active), wait_file PATH and wait_main_active, each bounded in time.
    void RunScript(const QString& body) {
        const QString helpers = QStringLiteral(R"sh(
set -eu
wait_other_active() {
    for i in $(seq 300); do
        w=$(xdotool getactivewindow 2>/dev/null || true)
        if [ -n "$w" ] && [ "$w" != "$MAIN" ]; then return 0; fi
        sleep 0.1
    done
    echo "no other window became active" >&2; return 1
}
wait_active_not() {
    for i in $(seq 300); do
        w=$(xdotool getactivewindow 2>/dev/null || true)
        if [ -n "$w" ] && [ "$w" != "$1" ] && [ "$w" != "$MAIN" ]; then return 0; fi
        sleep 0.1
    done
    echo "no window other than $1 and the main one became active" >&2; return 1
}
wait_file() {
    for i in $(seq 300); do [ -e "$1" ] && return 0; sleep 0.1; done
    echo "$1 did not appear" >&2; return 1
}
wait_main_active() {
    for i in $(seq 300); do
        [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$MAIN" ] && return 0
        sleep 0.1
    done
    echo "the main window did not become active again" >&2; return 1
}
)sh");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MAIN"), QString::number(form->winId()));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("timeout"), {QStringLiteral("60"), QStringLiteral("bash"),
                                            QStringLiteral("-c"), helpers + body});
        ASSERT_TRUE(p.waitForStarted(kWaitMs));
        // Waiting runs the event loop, and with it the modal window the script answers.
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 70000))
            << body.toStdString();
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(p.exitCode(), 0)
            << body.toStdString() << ": " << p.readAllStandardError().toStdString();
    }

    static QString At(QWidget* widget, QPoint local) {
        const QPoint g = widget->mapToGlobal(local);
        return QStringLiteral("%1 %2").arg(g.x()).arg(g.y());
    }
    static QStringList MoveTo(QWidget* widget, QPoint local) {
        const QPoint g = widget->mapToGlobal(local);
        // The X server takes the move and the click in order; --sync would wait forever
        // for a move when the pointer already stands there.
        return {QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y())};
    }
    // A left click in the middle of a widget, or at a point of it.
    static void Click(QWidget* widget, std::optional<QPoint> local = std::nullopt) {
        Xdo(MoveTo(widget, local.value_or(widget->rect().center())) +
            QStringList{QStringLiteral("click"), QStringLiteral("1")});
    }
    // Keys by their X names, several separated by spaces: "ctrl+a", "Down Down Right".
    static void Key(const QString& keys) {
        Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} +
            keys.split(u' '));
    }
    static void Type(const QString& text) {
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    // One notch of the wheel, down, over a point of a widget.
    static void WheelDown(QWidget* widget, QPoint local) {
        Xdo(MoveTo(widget, local) + QStringList{QStringLiteral("click"), QStringLiteral("5")});
    }

    void ClickCell(int col, int row) {
        const QRect r = Grid(*form)->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty());
        Click(Grid(*form)->viewport(), r.center());
        ASSERT_TRUE(WaitFor([&] {
            return Grid(*form)->Col() == col && Grid(*form)->Row() == row &&
                   Grid(*form)->hasFocus();
        })) << "cell "
            << col << ',' << row;
    }
    // The editor is open and lies over the cell.
    bool EditorOver(int col, int row) const {
        return CellEditor(*form)->isVisible() && CellEditor(*form)->geometry().topLeft() ==
                                                     Grid(*form)->geometry().topLeft() +
                                                         Grid(*form)->CellRect(col, row).topLeft() +
                                                         QPoint(1, 1);
    }
    // Selects the cell, opens the editor on its text with F2 and types at the end.
    void TypeIntoCell(int col, int row, const QString& text) {
        ClickCell(col, row);
        Key(QStringLiteral("F2"));
        ASSERT_TRUE(WaitFor([&] { return EditorOver(col, row) && CellEditor(*form)->hasFocus(); }));
        Type(text);
        ASSERT_TRUE(WaitFor([&] { return CellEditor(*form)->toPlainText() == text; }))
            << CellEditor(*form)->toPlainText().toStdString();
    }

    QAction* MenuBarAction(const QString& caption) const {
        for (QAction* a : form->menuBar()->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }

    // Saves through the real save dialog (表の保存, Ctrl+Shift+S, which always asks),
    // answered by typing the file's name, and returns the path written.
    QString SaveThroughTheDialog(const QString& name) {
        const QString path = workDir.filePath(name);
        Key(QStringLiteral("ctrl+shift+s"));
        RunScript(QStringLiteral("wait_other_active\nxdotool type --delay 20 '%1'\n"
                                 "xdotool key Return\nwait_main_active\n")
                      .arg(path));
        EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(path); })) << path.toStdString();
        return path;
    }

    // The whole screen as the X server shows it, saved for a person to look at.
    QImage Screenshot(const QString& name) {
        // Widgets shown a moment ago paint once the X server has mapped them.
        QTest::qWait(250);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QDir().mkpath(QStringLiteral(TABULON_SCREENSHOTS));
        shot.save(QStringLiteral(TABULON_SCREENSHOTS "/%1.png").arg(name));
        return shot;
    }

    QTemporaryDir workDir;
    std::unique_ptr<TMainForm> form;
    // The dialogs belong to the main window.
    QPointer<TOutputForm> outputForm;
    QPointer<TIntInputForm> intInputForm;
    QPointer<TPreviewForm> previewForm;
};
