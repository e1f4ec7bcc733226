// The directory chooser of the output run: a directory tree and an edit box in which any
// path may be typed; the typed path comes back unchanged, even when it does not exist.
#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>
#include <optional>

class QFileSystemModel;
class QLineEdit;
class QTreeView;

class TDirectoryChooser : public QDialog {
    Q_OBJECT
  public:
    // Opens on `startDirectory`: it is selected and its path stands in the edit box. After
    // that only the user moves the selection or changes the text.
    TDirectoryChooser(QWidget* parent, const QString& startDirectory);

    // The edit box's text as it stands: the folder last selected in the tree, or whatever
    // the user typed after that.
    QString ChosenPath() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void KeepStartInView();

    QFileSystemModel* folderModel_;  // the folders of the file system, loaded as they are opened
    QTreeView* folderTree_;
    QLineEdit* pathEdit_;
    QPersistentModelIndex start_;
    bool userActed_ = false;  // the tree was clicked, scrolled or typed into
    bool scrollPending_ = false;
};

// Runs the chooser modally; the chosen or typed path on OK, nothing when cancelled.
std::optional<QString> ChooseDirectory(QWidget* parent, const QString& startDirectory);
