/*
 * Maps the recent files, dialog folders and window place to keys of one settings object, and
 * checks what it reads back before handing it out. Changes to the recent list start from that
 * checked list and write it back whole. The setters finish through Write, which flushes them to
 * storage.
 */
#include "app/RememberedPlaces.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kRecentKey = QStringLiteral("recent/files");

QString FolderKey(TFileKind kind) {
    switch (kind) {
        case TFileKind::Open:
            return QStringLiteral("folders/open");
        case TFileKind::Save:
            return QStringLiteral("folders/save");
        case TFileKind::Import:
            return QStringLiteral("folders/import");
        case TFileKind::Export:
            return QStringLiteral("folders/export");
    }
    return {};
}

}  // namespace

TRememberedPlaces::TRememberedPlaces(std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)) {}

void TRememberedPlaces::Write(const QString& key, const QVariant& value) {
    if (!settings_) return;
    settings_->setValue(key, value);
    settings_->sync();  // kept at once, so that a crash later loses none of it
}

QStringList TRememberedPlaces::RecentFiles() const {
    if (!settings_) return {};
    QStringList files;
    // The stored list is not relied on: blanks and repeats are dropped and the first occurrence
    // keeps its place, so b, a, b reads as b, a.
    for (const QString& file : settings_->value(kRecentKey).toStringList()) {
        if (file.isEmpty() || files.contains(file)) continue;
        files.append(file);
        if (files.size() == kRecentCount) break;
    }
    return files;
}

void TRememberedPlaces::AddRecentFile(const QString& path) {
    if (!settings_) return;
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    // Removing first turns a repeat into a move: a, b, c with c added becomes c, a, b.
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > kRecentCount) files.removeLast();
    Write(kRecentKey, files);
}

void TRememberedPlaces::RemoveRecentFile(const QString& path) {
    if (!settings_) return;
    QStringList files = RecentFiles();
    // The path is compared as given, not made absolute, so it must match a listed entry exactly.
    if (files.removeAll(path) == 0) return;
    Write(kRecentKey, files);
}

QString TRememberedPlaces::Folder(TFileKind kind) const {
    if (!settings_) return {};
    const QString folder = settings_->value(FolderKey(kind)).toString();
    // A missing folder is only hidden, not erased, so it is returned again once it is back.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void TRememberedPlaces::SetFolderOf(TFileKind kind, const QString& path) {
    Write(FolderKey(kind), QFileInfo(path).absolutePath());
}

std::optional<TRememberedPlaces::TWindowPlace> TRememberedPlaces::WindowPlace() const {
    if (!settings_) return std::nullopt;
    const QRect geometry = settings_->value(QStringLiteral("window/geometry")).toRect();
    // An absent key reads as a null rectangle, which is not valid.
    if (!geometry.isValid()) return std::nullopt;
    return TWindowPlace{geometry, settings_->value(QStringLiteral("window/maximized")).toBool()};
}

void TRememberedPlaces::SetWindowPlace(const TWindowPlace& place) {
    if (!settings_) return;
    // Not synced here: the Write below flushes both values.
    settings_->setValue(QStringLiteral("window/geometry"), place.geometry);
    Write(QStringLiteral("window/maximized"), place.maximized);
}
