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
      model_(new QFileSystemModel(this)),
      tree_(new QTreeView(this)),
      edit_(new QLineEdit(startDirectory, this)) {
    setWindowTitle(QStringLiteral("フォルダの参照"));
    resize(400, 360);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    tree_->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->setHeaderHidden(true);

    // The model finds the start folder at once; the folders around it arrive later from
    // its background loader and are sorted in among them, which moves rows but never the
    // current folder. So the start is selected here, once: every later change of the
    // current folder is the user's, and it alone writes the edit box.
    start_ = model_->index(startDirectory);
    if (start_.isValid()) {
        for (QModelIndex up = start_.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
        tree_->setCurrentIndex(start_);
    }
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, edit_,
            [this](const QModelIndex& index) {
                if (index.isValid()) edit_->setText(model_->filePath(index));
            });

    // Rows arriving above the start push it out of view; follow it until the user touches
    // the tree, and from then on leave the view where the user puts it.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &TDirectoryChooser::KeepStartInView);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &TDirectoryChooser::KeepStartInView);
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {tree_->verticalScrollBar(), tree_->horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { userActed_ = true; });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);  // Enter in the edit box takes the typed path
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

QString TDirectoryChooser::ChosenPath() const { return edit_->text(); }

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
        if (!userActed_ && tree_->currentIndex() == start_)
            tree_->scrollTo(start_, QAbstractItemView::PositionAtCenter);
    });
}

std::optional<QString> ChooseDirectory(QWidget* parent, const QString& startDirectory) {
    TDirectoryChooser chooser(parent, startDirectory);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return chooser.ChosenPath();
}
