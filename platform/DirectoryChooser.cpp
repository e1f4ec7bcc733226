/*
 * Shows a modal dialog with a folder tree above an edit box and returns the path, or nullopt when
 * it is cancelled. The tree's current folder is copied into the edit box, and the edit box alone
 * supplies the result. Positioning the tree on the start folder is deferred to the event loop,
 * which runs inside exec.
 */
#include "platform/DirectoryChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

std::optional<QString> ChooseDirectory(QWidget* parent, const QString& startDirectory) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("フォルダの参照"));
    dialog.resize(400, 360);
    auto* layout = new QVBoxLayout(&dialog);
    auto* model = new QFileSystemModel(&dialog);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QStringLiteral("/"));
    auto* tree = new QTreeView(&dialog);
    tree->setModel(model);
    // Column 0 holds the name; the other columns of the file model are hidden.
    for (int c = 1; c < model->columnCount(); ++c) tree->hideColumn(c);
    tree->setHeaderHidden(true);
    auto* edit = new QLineEdit(startDirectory, &dialog);
    // The model loads folders in the background: show the start folder once it is there.
    auto showStart = [model, tree, startDirectory] {
        const QModelIndex start = model->index(startDirectory);
        // A start folder the model cannot find leaves the tree unpositioned, while the edit box
        // keeps its text.
        if (!start.isValid()) return;
        // Opens the ancestors only: for /a/b/c these are /a/b, /a and the root, and c itself stays
        // closed.
        for (QModelIndex parent = start.parent(); parent.isValid(); parent = parent.parent())
            tree->expand(parent);
        tree->setCurrentIndex(start);
        tree->scrollTo(start, QAbstractItemView::PositionAtCenter);
    };
    // The zero timer lets the model finish handling the load first. With the tree as context, no
    // call outlives it.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, tree,
                     [tree, showStart] { QTimer::singleShot(0, tree, showStart); });
    QTimer::singleShot(0, tree, showStart);  // once the dialog has its size
    QObject::connect(
        tree->selectionModel(), &QItemSelectionModel::currentChanged, edit,
        [model, edit](const QModelIndex& index) { edit->setText(model->filePath(index)); });
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(tree);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // A path typed by hand counts as much as a folder picked in the tree.
    return edit->text();
}
