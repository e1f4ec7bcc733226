// The main window and the places around it: its caption (the table's file and whether it
// has unsaved changes), the recent files menu, the file named on the command line and the
// window's remembered size and position.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

#include "app/MainForm.h"
#include "platform/Version.h"

void TMainForm::UpdateWindowTitle() {
    const QString& path = document_.FilePath();
    QString name = path.isEmpty() ? tr("無題") : QFileInfo(path).fileName();
    // "[*]" in a file name is shown as it is, not taken for the change mark.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] - Tabulon Ver" TABULON_VERSION));
    setWindowModified(document_.Modified());
}

void TMainForm::UsePlaces(std::unique_ptr<QSettings> settings) {
    places_ = TRememberedPlaces(std::move(settings));
    RestorePlace();
    FillRecentMenu();
}

void TMainForm::OpenFileArgument(const QString& path) {
    Run([this, &path] { files_.OpenDropped(path); });
}

void TMainForm::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = places_.RecentFiles();
    int number = 0;
    for (const QString& file : files) {
        ++number;
        QString shown = QDir::toNativeSeparators(file);
        shown.replace(u'&', QStringLiteral("&&"));  // a path's own & is no shortcut key
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(number).arg(shown));
        action->setObjectName(QStringLiteral("recentFile%1").arg(number));
        action->setData(file);
        connect(action, &QAction::triggered, this, [this, file] {
            statusLine_->clearMessage();
            Run([this, &file] { files_.OpenRecent(file); });
        });
    }
    recentMenu_->menuAction()->setEnabled(!files.isEmpty());
}

void TMainForm::RestorePlace() {
    const std::optional<TRememberedPlaces::TWindowPlace> place = places_.WindowPlace();
    if (!place) return;
    const QRect kept = place->geometry;
    // The window goes where it was only when the top of it, where it is taken hold of,
    // lies on a screen there is now; otherwise it keeps its place at start, at the kept
    // size as far as the screen holds it.
    const QPoint grip(kept.x() + std::min(kept.width() / 2, 100), kept.y() + 10);
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens())
        if (candidate->availableGeometry().contains(grip)) screen = candidate;
    if (screen) {
        setGeometry(kept);
        placed_ = true;  // where the user left it, not where a first start would put it
    } else {
        QSize size = kept.size();
        if (QScreen* primary = QGuiApplication::primaryScreen())
            size = size.boundedTo(primary->availableGeometry().size());
        resize(size);
    }
    if (place->maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::KeepPlace() { places_.SetWindowPlace({normalGeometry(), isMaximized()}); }
