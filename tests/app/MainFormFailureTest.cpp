// Failures where Qt or libxml2 calls into the program: the grid's mouse, keys, wheel and
// paints, and the work file reader's parser callbacks. Each shows the error box as a failed
// command does, leaves the table as it was, and the program goes on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

// What a callback fails with, and the error box's text for it.
struct Failure {
    const char* name;
    std::exception_ptr (*make)();
    QString shown;
};

template <typename E, typename... Args>
std::exception_ptr Make(Args... args) {
    return std::make_exception_ptr(E(args...));
}

const Failure kFailures[] = {
    {"OutOfMemory", [] { return Make<std::bad_alloc>(); },
     QStringLiteral("メモリが不足しています.")},
    {"OwnError",
     [] { return Make<TabulonError>(QStringLiteral("グリッドインデックス が範囲を超えています")); },
     QStringLiteral("グリッドインデックス が範囲を超えています.")},
    {"LibraryError", [] { return Make<std::length_error>("basic_string::_M_create"); },
     QStringLiteral("basic_string::_M_create.")},
};

// The main window whose grid callbacks fail on demand, before doing any of their work.
class GridFailure : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        TStringGrid* grid = Grid(*form);
        grid->OnSelectCell = [this, select = grid->OnSelectCell](int c, int r, bool& ok) {
            Fail(failSelect);
            select(c, r, ok);
        };
        grid->OnDrawCell = [this, draw = grid->OnDrawCell](QPainter& p, int c, int r,
                                                           const QRect& rect, TGridDrawState s) {
            if (c == failingCell.x() && r == failingCell.y())
                throw std::runtime_error("drawing failed");
            Fail(failDraw);
            draw(p, c, r, rect, s);
        };
        grid->OnPaintDone = [this, done = grid->OnPaintDone] {
            Fail(failPaintDone);
            if (done) done();
        };
        grid->OnSizeColumn = [this, size = grid->OnSizeColumn](int col, int width) {
            Fail(failSize);
            size(col, width);
        };
    }

    // Throws the failure once.
    static void Fail(std::exception_ptr& failure) {
        if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    }

    // Typing into a cell after a failure reaches the table: the program went on.
    void ExpectTypingStillWorks() {
        ClickCell(4, 4);
        TypeIntoEditor(QStringLiteral("after"));
        ClickCell(1, 1);
        EXPECT_EQ(form->CurrentTable().CellInfo[4][4].Text, QStringLiteral("after"));
    }

    void Wheel(int delta) {
        QWidget* viewport = Grid(*form)->viewport();
        const QPointF at = Grid(*form)->CellRect(2, 2).center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        Settle();
    }

    std::exception_ptr failSelect, failDraw, failPaintDone, failSize;
    QPoint failingCell{-1, -1};  // a cell whose drawing always fails
};

class GridMoveFailure;

// Every way the user moves the current cell on the grid.
struct Move {
    const char* name;
    std::function<void(GridMoveFailure&)> run;
    QPoint reaches;  // the cell it moves to from (2, 2)
};

class GridMoveFailure : public GridFailure, public ::testing::WithParamInterface<Move> {
  public:
    // The input helpers, for the case table.
    using GridFailure::ClickCell;
    using GridFailure::Wheel;
    TStringGrid* Grid() { return ::Grid(*form); }
};

TEST_P(GridMoveFailure, ShowsTheErrorAndTheProgramGoesOn) {
    ClickCell(2, 2);
    Grid()->setFocus();
    Settle();
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        const TTable before = form->CurrentTable();
        failSelect = failure.make();
        dialogs->ExpectError(failure.shown);
        GetParam().run(*this);
        Settle();
        EXPECT_TRUE(dialogs->AllAnswered());
        EXPECT_FALSE(failSelect) << "the move never asked to select the cell";
        EXPECT_EQ(form->CurrentTable(), before);
        EXPECT_EQ(Grid()->Col(), 2);
        EXPECT_EQ(Grid()->Row(), 2);
        EXPECT_EQ(Grid()->Selection(), (TCellRange{2, 2, 2, 2}));
    }
    // The same input again, now without a failure, moves as always.
    GetParam().run(*this);
    Settle();
    EXPECT_EQ(QPoint(Grid()->Col(), Grid()->Row()), GetParam().reaches);
    ExpectTypingStillWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Moves, GridMoveFailure,
    ::testing::Values(Move{"Click", [](GridMoveFailure& t) { t.ClickCell(3, 3); }, {3, 3}},
                      Move{"ArrowKey",
                           [](GridMoveFailure& t) { QTest::keyClick(t.Grid(), Qt::Key_Right); },
                           {3, 2}},
                      Move{"ShiftArrowKey",
                           [](GridMoveFailure& t) {
                               QTest::keyClick(t.Grid(), Qt::Key_Down, Qt::ShiftModifier);
                           },
                           {2, 3}},
                      Move{"EnterKey",
                           [](GridMoveFailure& t) { QTest::keyClick(t.Grid(), Qt::Key_Return); },
                           {2, 3}},
                      Move{"Wheel", [](GridMoveFailure& t) { t.Wheel(-120); }, {2, 3}},
                      Move{"ColumnHeader", [](GridMoveFailure& t) { t.ClickCell(3, 0); }, {3, 2}},
                      Move{"RowHeader", [](GridMoveFailure& t) { t.ClickCell(0, 3); }, {2, 3}},
                      Move{"DoubleClick",
                           [](GridMoveFailure& t) {
                               QTest::mouseDClick(t.Grid()->viewport(), Qt::LeftButton, {},
                                                  t.Grid()->CellRect(3, 3).center());
                           },
                           {3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A click that fails starts no selection drag: moving on with the button held selects
// nothing, as the error box would have taken the button's release.
TEST_F(GridFailure, FailedClickStartsNoDrag) {
    ClickCell(2, 2);
    QWidget* viewport = Grid(*form)->viewport();
    failSelect = kFailures[0].make();
    dialogs->ExpectError(kFailures[0].shown);
    QTest::mousePress(viewport, Qt::LeftButton, {}, Grid(*form)->CellRect(3, 3).center());
    QTest::mouseMove(viewport, Grid(*form)->CellRect(4, 4).center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Grid(*form)->CellRect(4, 4).center());
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 2, 2}));
}

// Dragging a header line whose new size fails ends the drag with the size unchanged.
TEST_F(GridFailure, FailedSizeEndsTheDrag) {
    const TTable before = form->CurrentTable();
    QWidget* viewport = Grid(*form)->viewport();
    const QRect header = Grid(*form)->CellRect(1, 0);
    const QPoint line(header.right() + 1, header.center().y());
    failSize = std::make_exception_ptr(std::bad_alloc());
    dialogs->ExpectError(QStringLiteral("メモリが不足しています."));
    QTest::mousePress(viewport, Qt::LeftButton, {}, line);
    QTest::mouseMove(viewport, line + QPoint(20, 0));
    QTest::mouseMove(viewport, line + QPoint(40, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, line + QPoint(40, 0));
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(form->CurrentTable(), before);
    // A new drag sizes again.
    QTest::mousePress(viewport, Qt::LeftButton, {}, line);
    QTest::mouseMove(viewport, line + QPoint(30, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, line + QPoint(30, 0));
    Settle();
    EXPECT_EQ(Grid(*form)->ColWidth(1), before.Grid.ColWidth(1) + 30);
}

// A paint does not open the error box in its middle: the box comes once the paint event
// has returned, and the next paints draw as always.
class PaintFailure : public GridFailure, public ::testing::WithParamInterface<bool> {};

TEST_P(PaintFailure, IsReportedAfterThePaint) {
    const bool inPaintDone = GetParam();
    ClickCell(2, 2);
    const TTable before = form->CurrentTable();
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        (inPaintDone ? failPaintDone : failDraw) = failure.make();
        dialogs->ExpectError(failure.shown);
        Grid(*form)->viewport()->repaint();
        EXPECT_FALSE(inPaintDone ? failPaintDone : failDraw) << "the paint never failed";
        EXPECT_FALSE(dialogs->AllAnswered()) << "the error box opened inside the paint";
        Settle();
        EXPECT_TRUE(dialogs->AllAnswered());
        EXPECT_EQ(form->CurrentTable(), before);
        Grid(*form)->viewport()->repaint();  // draws again without a box
        Settle();
    }
    ExpectTypingStillWorks();
}

INSTANTIATE_TEST_SUITE_P(Callbacks, PaintFailure, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "PaintDone" : "DrawCell");
});

// A cell whose drawing always fails is reported once, not at every paint (the error box
// and its closing repaint the grid); the other cells are drawn; once a paint succeeds, a
// new failure is reported again.
TEST_F(GridFailure, LastingPaintFailureIsReportedOnce) {
    ClickCell(3, 3);
    dialogs->ExpectColor(QColor(255, 0, 0));
    QTest::mouseClick(BackColorSwatch(*form), Qt::LeftButton);  // background of (3, 3)
    ClickCell(1, 1);
    const QPoint red = Grid(*form)->CellRect(3, 3).center();
    const QPoint failing = Grid(*form)->CellRect(2, 2).center();

    failingCell = QPoint(2, 2);
    dialogs->ExpectError(QStringLiteral("drawing failed."));
    for (int i = 0; i < 3; ++i) {
        const QImage image = GridImage();
        Settle();
        EXPECT_EQ(image.pixelColor(red), QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(failing), QColor(Qt::white));
    }
    EXPECT_TRUE(dialogs->AllAnswered());

    failingCell = QPoint(-1, -1);
    GridImage();
    Settle();
    failingCell = QPoint(2, 2);
    dialogs->ExpectError(QStringLiteral("drawing failed."));
    GridImage();
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered());
    failingCell = QPoint(-1, -1);
    ExpectTypingStillWorks();
}

// Opening a file whose reading fails inside the XML parser (here: out of memory at its
// first element) shows the failure and keeps the open table; the next open reads it.
TEST_F(GridFailure, OpenFailingInsideTheParserKeepsTheTable) {
    QTemporaryDir dir;
    TTable saved = FreshTable();
    saved.Title = QStringLiteral("開く表");
    const QString path = dir.filePath(QStringLiteral("t.tbn"));
    ASSERT_TRUE(WriteBytes(path, WorkFileBytes(saved)));
    ClickCell(2, 2);
    TypeIntoEditor(QStringLiteral("typed"));
    ClickCell(3, 3);
    const TTable before = form->CurrentTable();

    form->SetWorkFileProbe([](WorkFileCallback callback) {
        if (callback == WorkFileCallback::StartElement) throw std::bad_alloc();
    });
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    dialogs->ExpectOpenFile(path);
    dialogs->ExpectError(QStringLiteral("メモリが不足しています."));
    Action(*form, "openAction")->trigger();
    form->SetWorkFileProbe(nullptr);
    Settle();
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_TRUE(form->Modified());

    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    dialogs->ExpectOpenFile(path);
    Action(*form, "openAction")->trigger();
    Settle();
    EXPECT_EQ(TitleField(*form)->text(), saved.Title);
}

}  // namespace
