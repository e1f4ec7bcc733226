// The directory chooser's parts, by their object names.
#pragma once

#include <QFileSystemModel>
#include <QLineEdit>
#include <QTreeView>

#include "dialogs/DirectoryChooser.h"
#include "tests/support/DialogParts.h"

// Each lookup goes through DialogPart, so a name that is missing or found twice ends the test
// program instead of returning null; the widgets and the model stay the chooser's.
inline QTreeView* Tree(const TDirectoryChooser& chooser) {
    return DialogPart<QTreeView>(chooser, "folderTree");
}
inline QLineEdit* PathEdit(const TDirectoryChooser& chooser) {
    return DialogPart<QLineEdit>(chooser, "pathEdit");
}
inline QFileSystemModel* Model(const TDirectoryChooser& chooser) {
    return DialogPart<QFileSystemModel>(chooser, "folderModel");
}
