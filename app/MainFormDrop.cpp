// Files dragged onto the main window: one work file opens, one CSV file is imported.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <optional>

#include "app/MainForm.h"

namespace {

bool IsCsvName(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

// The one local work file or CSV file the drag carries. Several files are not taken: which
// of them the user meant to open cannot be told.
std::optional<QString> DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).isDir()) return std::nullopt;
    if (!IsCsvName(path) && !path.endsWith(QStringLiteral(".tbn"), Qt::CaseInsensitive))
        return std::nullopt;
    return path;
}

// Takes the drag as a copy: a source that offers a move must not delete its file.
bool TakeAsCopy(QDropEvent* event) {
    if (!DraggedFile(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}  // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event) { TakeAsCopy(event); }

void TMainForm::dragMoveEvent(QDragMoveEvent* event) { TakeAsCopy(event); }

void TMainForm::dropEvent(QDropEvent* event) {
    if (!TakeAsCopy(event)) return;
    // The program that dragged waits until the drop is done; the question about unsaved
    // changes and the reading come after it, from the event loop.
    QTimer::singleShot(0, this, [this, path = *DraggedFile(event->mimeData())] {
        Run([this, &path] { OpenDroppedFile(path); });
    });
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

void TMainForm::OpenDroppedFile(const QString& path) {
    StoreEditorText();
    if (!MayDiscardTable()) return;
    // The file counts as the one last chosen, as if picked in the open dialog.
    if (IsCsvName(path)) {
        csvName_ = path;
        ReplaceTable(CommaTextTable(path));
    } else {
        openName_ = path;
        ReplaceTable(WorkFileTable(path));
    }
}
