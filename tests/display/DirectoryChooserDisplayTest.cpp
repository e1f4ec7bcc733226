// The output run's directory chooser on a real display: the folder the user clicks is where
// the pages go, whatever the tree loads after the click.
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <string>
#include <vector>

#include "dialogs/DirectoryChooser.h"
#include "tests/display/RealDisplay.h"
#include "tests/display/TimedSteps.h"
#include "tests/support/ChooserParts.h"

namespace {

// Where a folder's row stands on the screen, and whether it has stood there for a while:
// the tree sorts folders in as their listings arrive, and a click must land on the row it
// was aimed at.
class RowWatch {
  public:
    bool SettledAt(TDirectoryChooser& chooser, const QString& path) {
        const QModelIndex index = Model(chooser)->index(path);
        if (!index.isValid()) return false;
        const QRect rect = Tree(chooser)->visualRect(index);
        const QPoint at = Tree(chooser)->viewport()->mapToGlobal(rect.topLeft());
        if (rect.isEmpty() || !Tree(chooser)->viewport()->rect().contains(rect) || at != last_) {
            last_ = at;
            since_.start();
            return false;
        }
        return since_.elapsed() >= 300;
    }

  private:
    QPoint last_{-1, -1};
    QElapsedTimer since_;
};

// The folder tree lives in the build folder, away from the temporary folder that other
// programs fill while the test runs.
class DirectoryChooserOnDisplay : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        ASSERT_TRUE(tree.isValid());
        base = QDir(tree.path()).canonicalPath();
        for (const char* folder : {"start", "first", "second/inner"})
            ASSERT_TRUE(QDir(base).mkpath(QString::fromUtf8(folder)));
        working = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Path("start")));
    }
    void TearDown() override {
        QDir::setCurrent(working);
        RealDisplayTest::TearDown();
    }

    QString Path(const char* relative) const { return base + u'/' + QString::fromUtf8(relative); }
    static QStringList Pages(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    }

    QTemporaryDir tree{QStringLiteral(TABULON_BUILD_DIR "/chooser-XXXXXX")};
    QString base;
    QString working;
};

TEST_F(DirectoryChooserOnDisplay, PagesGoToTheClickedFolderAfterAnotherIsExpanded) {
    TDirectoryChooser* chooser = nullptr;
    RowWatch first;
    RowWatch second;
    RowWatch inner;
    QString editAfterExpanding;
    TimedSteps steps(
        {
            {"the output dialog is active", [&] { return outputForm->isActiveWindow(); },
             [&] { Click(DialogPart<QPushButton>(*outputForm, "startButton")); }},
            {"the chooser opens on the working directory",
             [&] {
                 chooser = qobject_cast<TDirectoryChooser*>(QApplication::activeModalWidget());
                 return chooser != nullptr && chooser->isActiveWindow() &&
                        PathEdit(*chooser)->text() == Path("start");
             }},
            {"the folder \"first\" is listed and still",
             [&] { return first.SettledAt(*chooser, Path("first")); },
             [&] {
                 const QModelIndex index = Model(*chooser)->index(Path("first"));
                 Click(Tree(*chooser)->viewport(), Tree(*chooser)->visualRect(index).center());
             }},
            {"the click chose \"first\"",
             [&] { return PathEdit(*chooser)->text() == Path("first"); }},
            {"the folder \"second\" is still",
             [&] { return second.SettledAt(*chooser, Path("second")); },
             [&] {
                 // The arrow in front of the folder opens it without choosing it.
                 const QModelIndex index = Model(*chooser)->index(Path("second"));
                 const QRect row = Tree(*chooser)->visualRect(index);
                 Click(Tree(*chooser)->viewport(),
                       QPoint(row.left() - Tree(*chooser)->indentation() / 2, row.center().y()));
             }},
            {"\"second\" is open and its folder listed",
             [&] {
                 const QModelIndex index = Model(*chooser)->index(Path("second"));
                 return Tree(*chooser)->isExpanded(index) &&
                        Model(*chooser)->rowCount(index) == 1 &&
                        inner.SettledAt(*chooser, Path("second/inner"));
             },
             [&] {
                 editAfterExpanding = PathEdit(*chooser)->text();
                 Screenshot(QStringLiteral("directory-chooser-after-expanding"));
                 for (QPushButton* b : chooser->findChildren<QPushButton*>())
                     if (b->text() == QStringLiteral("OK")) Click(b);
             }},
            {"the export ran and closed the output dialog",
             [&] { return !outputForm->isVisible(); }},
        },
        kWaitMs);
    Click(OutputButton(*form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done(); }, 4 * kWaitMs));
    EXPECT_EQ(editAfterExpanding, Path("first")) << "expanding a folder kept the choice";
    EXPECT_EQ(Pages(Path("first")), QStringList{QStringLiteral("無題_0.jpg")});
    EXPECT_TRUE(Pages(Path("start")).isEmpty()) << "nothing in the start folder";
    EXPECT_TRUE(Pages(Path("second")).isEmpty());
}

}  // namespace
