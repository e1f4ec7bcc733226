// Files dragged onto the main window: one work file opens, one CSV file is imported.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <optional>

#include "app/MainForm.h"

namespace {

// The one local work file or CSV file the drag carries. Several files are not taken: which
// of them the user meant to open cannot be told.
std::optional<QString> DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).isDir()) return std::nullopt;
    if (!TFileCommands::IsCsvName(path) &&
        !path.endsWith(QStringLiteral(".tbn"), Qt::CaseInsensitive))
        return std::nullopt;
    return path;
}

// Takes the drag of a file as a copy (a source that offers a move must not delete its
// file) and gives the file's path.
std::optional<QString> TakeAsCopy(QDropEvent* event) {
    std::optional<QString> path = DraggedFile(event->mimeData());
    if (!path || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return std::nullopt;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return path;
}

}  // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event) { TakeAsCopy(event); }

void TMainForm::dragMoveEvent(QDragMoveEvent* event) { TakeAsCopy(event); }

void TMainForm::dropEvent(QDropEvent* event) {
    const std::optional<QString> dropped = TakeAsCopy(event);
    if (!dropped) return;
    // The program that dragged waits until the drop is done; the question about unsaved
    // changes and the reading come after it, from the event loop.
    QTimer::singleShot(0, this,
                       [this, path = *dropped] { Run([this, &path] { OpenDroppedFile(path); }); });
}

bool TMainForm::TakeFileDrag(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);  // drag enter and move are drop events too
    if (!drop->mimeData() || !drop->mimeData()->hasUrls()) return false;
    if (event->type() == QEvent::Drop)
        dropEvent(drop);
    else
        TakeAsCopy(drop);
    return true;
}

std::array<QObject*, 3> TMainForm::DropFields() const {
    return {titleField_, cellEditor_->viewport(), sizeBox_->lineEdit()};
}

void TMainForm::OpenDroppedFile(const QString& path) { files_.OpenDropped(path); }
