#include "dialogs/DirectoryChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

TDirectoryChooser::TDirectoryChooser(QWidget* parent, const QString& startDirectory)
    : QDialog(parent),
      folderModel_(new QFileSystemModel(this)),
      folderTree_(new QTreeView(this)),
      pathEdit_(new QLineEdit(startDirectory, this)) {
    setWindowTitle(tr("フォルダの参照"));
    folderModel_->setObjectName(QStringLiteral("folderModel"));
    folderTree_->setObjectName(QStringLiteral("folderTree"));
    pathEdit_->setObjectName(QStringLiteral("pathEdit"));
    folderTree_->setAccessibleName(tr("フォルダ"));
    pathEdit_->setAccessibleName(tr("パス"));
    resize(400, 360);
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folderModel_->setRootPath(QStringLiteral("/"));
    folderTree_->setModel(folderModel_);
    for (int c = 1; c < folderModel_->columnCount(); ++c) folderTree_->hideColumn(c);
    folderTree_->setHeaderHidden(true);

    // The model finds the start folder at once; the folders around it arrive later from
    // its background loader and are sorted in among them, which moves rows but never the
    // current folder. So the start is selected here, once: every later change of the
    // current folder is the user's, and it alone writes the edit box.
    start_ = folderModel_->index(startDirectory);
    if (start_.isValid()) {
        for (QModelIndex up = start_.parent(); up.isValid(); up = up.parent())
            folderTree_->expand(up);
        folderTree_->setCurrentIndex(start_);
    }
    connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, pathEdit_,
            [this](const QModelIndex& index) {
                if (index.isValid()) pathEdit_->setText(folderModel_->filePath(index));
            });

    // Rows arriving above the start push it out of view; follow it until the user touches
    // the tree, and from then on leave the view where the user puts it.
    connect(folderModel_, &QAbstractItemModel::rowsInserted, this,
            &TDirectoryChooser::KeepStartInView);
    connect(folderModel_, &QAbstractItemModel::layoutChanged, this,
            &TDirectoryChooser::KeepStartInView);
    folderTree_->installEventFilter(this);
    folderTree_->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {folderTree_->verticalScrollBar(), folderTree_->horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { userActed_ = true; });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(tr("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    ok->setDefault(true);  // Enter in the edit box takes the typed path
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderTree_);
    layout->addWidget(pathEdit_);
    layout->addWidget(buttons);
}

QString TDirectoryChooser::ChosenPath() const { return pathEdit_->text(); }

void TDirectoryChooser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    KeepStartInView();  // centring needs the view's final size
}

bool TDirectoryChooser::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            userActed_ = true;
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void TDirectoryChooser::KeepStartInView() {
    if (userActed_ || scrollPending_ || !start_.isValid()) return;
    // After the view has laid out the new rows.
    scrollPending_ = true;
    QTimer::singleShot(0, this, [this] {
        scrollPending_ = false;
        if (!userActed_ && folderTree_->currentIndex() == start_)
            folderTree_->scrollTo(start_, QAbstractItemView::PositionAtCenter);
    });
}

std::optional<QString> ChooseDirectory(QWidget* parent, const QString& startDirectory) {
    TDirectoryChooser chooser(parent, startDirectory);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return chooser.ChosenPath();
}
