// The program itself run as a process of its own on the real display, over data and
// settings folders of the test's, and its windows found by their titles through xdotool.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <utility>

#include "tests/display/RealDisplay.h"

// What xdotool printed for `args`, trimmed; empty when it failed or found nothing.
inline QString XdoOutput(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(kWaitMs) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class TRunningProgram : public QProcess {
  public:
    ~TRunningProgram() override { Stop(); }

    // Starts the built program with `args` on the X display, its XDG_DATA_HOME `dataHome`,
    // its XDG_CONFIG_HOME `configHome` unless that is empty (then the test's own), and the
    // variables of `more` besides; false when it did not start.
    bool Start(const QString& dataHome, const QString& configHome, const QStringList& args = {},
               const QList<std::pair<QString, QString>>& more = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        if (!configHome.isEmpty()) env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const auto& [name, value] : more) env.insert(name, value);
        setProcessEnvironment(env);
        setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start(QStringLiteral(TABULON_BUILD_DIR "/bin/tabulon"), args);
        return waitForStarted(kWaitMs);
    }

    // Ends the program if it still runs.
    void Stop() {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(kWaitMs);
        }
    }

    // The visible window of the program whose title matches `title`, once there is one;
    // empty if none came in time.
    QString WaitForWindow(const QString& title) const {
        QString id;
        const bool found = QTest::qWaitFor(
            [&] {
                id = XdoOutput({QStringLiteral("search"), QStringLiteral("--all"),
                                QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                QString::number(processId()), QStringLiteral("--name"), title})
                         .split(u'\n')
                         .value(0);
                return !id.isEmpty();
            },
            kWaitMs);
        return found ? id : QString();
    }
};
