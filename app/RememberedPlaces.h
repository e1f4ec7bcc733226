// What the program remembers between runs about where the user works: the work files used
// last (ファイル › 最近使ったファイル), the folder each kind of file dialog was last used in, and
// the main window's place on the screen. Kept in the program's settings; without settings
// nothing is remembered and nothing is written.
#pragma once

#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The kinds of file dialog, each starting in the folder last used for its kind.
enum class TFileKind { Open, Save, Import, Export };

class TRememberedPlaces {
  public:
    // How many work files the recent list holds.
    static constexpr int kRecentCount = 8;

    explicit TRememberedPlaces(std::unique_ptr<QSettings> settings = nullptr);

    // The work files used last, the latest first; at most kRecentCount.
    QStringList RecentFiles() const;
    // `path` (made absolute) goes to the front of the list, once; the oldest drops off.
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);

    // The folder the dialog of `kind` was last used in; empty when there is none or it is
    // gone.
    QString Folder(TFileKind kind) const;
    // The folder of the file `path` chosen in the dialog of `kind`.
    void SetFolderOf(TFileKind kind, const QString& path);

    // The main window's last geometry (its normal one, without the frame) and whether it
    // was maximized; nothing when none was kept.
    struct TWindowPlace {
        QRect geometry;
        bool maximized = false;
    };
    std::optional<TWindowPlace> WindowPlace() const;
    void SetWindowPlace(const TWindowPlace& place);

  private:
    void Write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
};
