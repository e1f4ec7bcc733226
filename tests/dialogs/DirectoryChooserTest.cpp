#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

#include "dialogs/DirectoryChooser.h"
#include "dialogs/QtDialogs.h"
#include "tests/support/ChooserParts.h"

namespace {

// A chooser over a folder tree of our own, driven by mouse and keys on its tree view and
// edit box. The tree's folders load in the background, so every step that opens a folder
// waits for the model to report it loaded, and then lets whatever that load set off run.
class DirectoryChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        base = QDir(tmp.path()).canonicalPath();
        for (const char* folder : {"start/inside", "other/below", "target/sub", "zeta"})
            ASSERT_TRUE(QDir(base).mkpath(QString::fromUtf8(folder)));
    }

    QString Path(const char* relative) const { return base + u'/' + QString::fromUtf8(relative); }

    // Opens the chooser on `start` and waits until the folders beside it are listed.
    void Open(const QString& start) {
        chooser = std::make_unique<TDirectoryChooser>(nullptr, start);
        Watch(*chooser);
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
        WaitLoaded(QFileInfo(start).path());
    }

    void Watch(TDirectoryChooser& dialog) {
        loaded.clear();
        QObject::connect(Model(dialog), &QFileSystemModel::directoryLoaded, &dialog,
                         [this](const QString& path) { loaded << QDir::cleanPath(path); });
    }

    void WaitLoaded(const QString& path) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains(QDir::cleanPath(path)); }, 10000))
            << "the folder never finished loading: " << path.toStdString();
        // Let the model sort the new rows and the dialog react to the load.
        QTest::qWait(50);
    }

    static QModelIndex Index(TDirectoryChooser& dialog, const QString& path) {
        return Model(dialog)->index(path);
    }

    // Where the item of `path` is drawn, after scrolling it into view.
    static QPoint ItemCentre(TDirectoryChooser& dialog, const QString& path) {
        const QModelIndex index = Index(dialog, path);
        EXPECT_TRUE(index.isValid()) << path.toStdString();
        Tree(dialog)->scrollTo(index);
        return Tree(dialog)->visualRect(index).center();
    }

    static void Click(TDirectoryChooser& dialog, const QString& path) {
        QTest::mouseClick(Tree(dialog)->viewport(), Qt::LeftButton, {}, ItemCentre(dialog, path));
    }

    // A double click as the window system delivers it: press, release, double click,
    // release.
    static void DoubleClick(TDirectoryChooser& dialog, const QString& path) {
        const QPoint at = ItemCentre(dialog, path);
        QWidget* viewport = Tree(dialog)->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    // Clicks the expand arrow in front of the folder, which opens it without selecting it.
    void Expand(TDirectoryChooser& dialog, const QString& path) {
        const QPoint centre = ItemCentre(dialog, path);
        const QPoint arrow(
            Tree(dialog)->visualRect(Index(dialog, path)).left() - Tree(dialog)->indentation() / 2,
            centre.y());
        QTest::mouseClick(Tree(dialog)->viewport(), Qt::LeftButton, {}, arrow);
        EXPECT_TRUE(Tree(dialog)->isExpanded(Index(dialog, path))) << path.toStdString();
        WaitLoaded(path);
    }

    static void Type(TDirectoryChooser& dialog, const QString& text) {
        QLineEdit* edit = PathEdit(dialog);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        for (QChar c : text) {
            // Qt Test maps only ASCII to keys; other characters come as text alone, as an
            // input method delivers them.
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    static QPushButton* Button(TDirectoryChooser& dialog, const QString& text) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    static QString Current(TDirectoryChooser& dialog) {
        return Model(dialog)->filePath(Tree(dialog)->currentIndex());
    }

    QTemporaryDir tmp;
    QString base;
    QStringList loaded;
    std::unique_ptr<TDirectoryChooser> chooser;
};

TEST_F(DirectoryChooser, OpensOnTheStartFolderWithItsPathInTheEditBox) {
    Open(Path("start/inside"));
    EXPECT_EQ(Current(*chooser), Path("start/inside"));
    EXPECT_EQ(PathEdit(*chooser)->text(), Path("start/inside"));
    EXPECT_TRUE(Tree(*chooser)->isExpanded(Index(*chooser, Path("start"))));
    // Every folder above the start lists its neighbours, which may push the start down.
    for (QDir up(Path("start")); !up.isRoot();) {
        ASSERT_TRUE(up.cdUp());
        WaitLoaded(up.path());
    }
    EXPECT_EQ(Current(*chooser), Path("start/inside"));
    const QRect shown = Tree(*chooser)->visualRect(Index(*chooser, Path("start/inside")));
    EXPECT_TRUE(Tree(*chooser)->viewport()->rect().contains(shown)) << "the start is in view";
}

TEST_F(DirectoryChooser, AClickedFolderStaysChosenWhileOthersAreExpanded) {
    Open(Path("start"));
    Click(*chooser, Path("other"));
    EXPECT_EQ(PathEdit(*chooser)->text(), Path("other"));
    for (const char* folder : {"target", "zeta", "start"}) {
        Expand(*chooser, Path(folder));
        EXPECT_EQ(Current(*chooser), Path("other")) << "after expanding " << folder;
        EXPECT_EQ(PathEdit(*chooser)->text(), Path("other")) << "after expanding " << folder;
    }
    QTest::mouseClick(Button(*chooser, QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chooser->ChosenPath(), Path("other"));
}

TEST_F(DirectoryChooser, ADoubleClickedFolderOpensAndIsChosen) {
    Open(Path("start"));
    DoubleClick(*chooser, Path("target"));
    WaitLoaded(Path("target"));
    EXPECT_TRUE(Tree(*chooser)->isExpanded(Index(*chooser, Path("target"))));
    EXPECT_EQ(PathEdit(*chooser)->text(), Path("target"));
    DoubleClick(*chooser, Path("target/sub"));
    WaitLoaded(Path("target/sub"));
    EXPECT_EQ(Current(*chooser), Path("target/sub"));
    EXPECT_EQ(PathEdit(*chooser)->text(), Path("target/sub"));
    QTest::mouseClick(Button(*chooser, QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chooser->ChosenPath(), Path("target/sub"));
}

TEST_F(DirectoryChooser, ATypedPathComesBackUnchangedEvenWhenItDoesNotExist) {
    Open(Path("start"));
    Click(*chooser, Path("other"));
    const QString typed = Path("missing") + QStringLiteral("/出力 先/");
    Type(*chooser, typed);
    Expand(*chooser, Path("target"));
    EXPECT_EQ(PathEdit(*chooser)->text(), typed) << "a folder load leaves the typed text";
    QTest::keyClick(PathEdit(*chooser), Qt::Key_Return);
    EXPECT_EQ(chooser->result(), QDialog::Accepted) << "Enter in the edit box means OK";
    EXPECT_EQ(chooser->ChosenPath(), typed);
    EXPECT_FALSE(QFileInfo::exists(Path("missing"))) << "the chooser creates nothing";
}

// The program's own entry: the modal chooser opened on the working directory. The steps
// run from inside its modal loop; a chooser that never appears is closed by a timeout so
// the test fails instead of hanging.
class ModalDirectoryChooser : public DirectoryChooser {
  protected:
    std::optional<QString> RunProgramChooser(std::function<void(TDirectoryChooser&)> steps) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TDirectoryChooser*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            ran = true;
            Watch(*dialog);
            steps(*dialog);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        guard.start(30000);
        TQtDialogs dialogs(nullptr);
        const std::optional<QString> result = dialogs.Directory(QString());
        EXPECT_TRUE(ran) << "the chooser never appeared as the modal window";
        return result;
    }
    void SetUp() override {
        DirectoryChooser::SetUp();
        working = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Path("start")));
    }
    void TearDown() override { QDir::setCurrent(working); }
    QString working;
};

TEST_F(ModalDirectoryChooser, StartsOnTheWorkingDirectoryAndReturnsTheChoiceOnOk) {
    const std::optional<QString> chosen = RunProgramChooser([&](TDirectoryChooser& dialog) {
        EXPECT_EQ(PathEdit(dialog)->text(), Path("start"));
        EXPECT_EQ(Current(dialog), Path("start"));
        // The first listings may have arrived before these steps began to watch.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Model(dialog)->rowCount(Index(dialog, base)) == 4; }, 10000));
        DoubleClick(dialog, Path("other"));
        WaitLoaded(Path("other"));
        Click(dialog, Path("other/below"));
        Expand(dialog, Path("zeta"));
        QTest::mouseClick(Button(dialog, QStringLiteral("OK")), Qt::LeftButton);
    });
    EXPECT_EQ(chosen, Path("other/below"));
}

TEST_F(ModalDirectoryChooser, CancelReturnsNothing) {
    for (const QString& button : {QStringLiteral("キャンセル"), QString()}) {
        const std::optional<QString> chosen = RunProgramChooser([&](TDirectoryChooser& dialog) {
            Click(dialog, Path("other"));
            if (button.isEmpty())
                QTest::keyClick(Tree(dialog), Qt::Key_Escape);
            else
                QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
        });
        EXPECT_FALSE(chosen.has_value()) << (button.isEmpty() ? "Esc" : "the cancel button");
    }
}

}  // namespace
