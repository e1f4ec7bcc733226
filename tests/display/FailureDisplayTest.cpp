// On a real display: a failure in the grid's mouse handling opens the real error box while
// the button is still held; it is answered with a real key, and the grid takes the next
// click and typing as always.
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <new>
#include <utility>

#include "tests/display/RealDisplay.h"

namespace {

// Records the error boxes shown: the first is left for the script to answer, and is
// screenshot once painted; any further one is counted and closed, so that a box that keeps
// coming back fails the test instead of holding it.
class ErrorBoxWatch {
  public:
    explicit ErrorBoxWatch(std::function<void()> shoot) : shoot_(std::move(shoot)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(50);
    }
    int shown = 0;
    QString text, caption;

  private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (box != first_) {
            if (first_) {
                ++shown;
                box->reject();
                return;
            }
            first_ = box;
            ++shown;
            text = box->text();
            caption = box->windowTitle();
            ticks_ = 0;
        }
        if (++ticks_ == 6) shoot_();  // painted and settled
    }
    std::function<void()> shoot_;
    QTimer timer_;
    QPointer<QMessageBox> first_;
    int ticks_ = 0;
};

class GridFailureDisplay : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        TStringGrid* grid = Grid(*form);
        grid->OnSelectCell = [this, select = grid->OnSelectCell](int c, int r, bool& ok) {
            if (failSelect) std::rethrow_exception(std::exchange(failSelect, nullptr));
            select(c, r, ok);
        };
    }
    QString ShotPath(const QString& name) const {
        return QStringLiteral(TABULON_SCREENSHOTS "/%1.png").arg(name);
    }
    std::function<void()> Shooter(const QString& name) {
        QFile::remove(ShotPath(name));
        return [this, name] { Screenshot(name); };
    }
    // The grid goes on: a click and typing reach the table.
    void ExpectTypingStillWorks() {
        TypeIntoCell(3, 3, QStringLiteral("after"));
        ClickCell(1, 1);
        EXPECT_EQ(form->CurrentTable().CellInfo[3][3].Text, QStringLiteral("after"));
    }

    std::exception_ptr failSelect;
};

// The button goes down on a cell whose selection fails: the error box opens while it is
// held, takes Enter, and the release after a move selects nothing.
TEST_F(GridFailureDisplay, ErrorBoxFromAPressedButton) {
    ClickCell(2, 2);
    const TTable before = form->CurrentTable();
    failSelect = std::make_exception_ptr(std::bad_alloc());
    const QString shot = QStringLiteral("error-box-button-held");
    ErrorBoxWatch watch(Shooter(shot));
    QWidget* viewport = Grid(*form)->viewport();
    RunScript(QStringLiteral("xdotool mousemove %1 mousedown 1\nwait_other_active\n"
                             "wait_file '%2'\nxdotool key Return\nwait_main_active\n"
                             "xdotool mousemove %3\nsleep 0.3\nxdotool mouseup 1\n")
                  .arg(At(viewport, Grid(*form)->CellRect(3, 3).center()), ShotPath(shot),
                       At(viewport, Grid(*form)->CellRect(4, 4).center())));
    QTest::qWait(300);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.text, QStringLiteral("メモリが不足しています."));
    EXPECT_EQ(watch.caption, QStringLiteral("Tabulon"));
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 2, 2}));
    ExpectTypingStillWorks();
}

}  // namespace
