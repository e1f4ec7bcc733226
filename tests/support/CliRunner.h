// Runs the built tabulon-cli as a user would and collects what it printed.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QStringList OutLines() const { return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts); }
    QString ErrText() const { return QString::fromUtf8(err); }
};

// Runs tabulon-cli in the process `p` as its caller set it up, with `args` in `workingDir`
// (the test's own when empty). A run that does not end in time or crashes gives exit
// code -1.
inline CliResult RunCliIn(QProcess& p, const QStringList& args, const QString& workingDir) {
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(TABULON_CLI), args);
    const bool finished = p.waitForFinished(120000);
    CliResult r;
    r.exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs tabulon-cli with `args` in `workingDir` (the test's own when empty); `inChild`
// runs in the child before the tool starts (to set a resource limit, say).
inline CliResult RunCli(const QStringList& args, const QString& workingDir = QString(),
                        const std::function<void()>& inChild = {}) {
    QProcess p;
    if (inChild) p.setChildProcessModifier(inChild);
    return RunCliIn(p, args, workingDir);
}

// Runs tabulon-cli with `args` in `workingDir` under the language settings `locale` (such as
// {"LANG", "en_US.UTF-8"}); the others of LANG, LANGUAGE, LC_ALL and LC_MESSAGES are unset.
inline CliResult RunCliInLocale(const QList<std::pair<QString, QString>>& locale,
                                const QStringList& args, const QString& workingDir = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : locale) env.insert(name, value);
    p.setProcessEnvironment(env);
    return RunCliIn(p, args, workingDir);
}
