// The main window driven by random hands: seeded sequences of what a user does (typing,
// the editor's and the grid's keys, clicks and drags on cells, headers and header lines,
// pastes of random HTML and tab text, rows and columns added, inserted and deleted, fits,
// formats, undo and redo, saving and opening the table's own file, the recovery copy
// catching up). After every step the grid must show the table's shape and the editor its
// cell; undoing everything must give back the table as it started; a saved file must read
// back as the table, and the recovery copy must come to hold the table.
//
// Deterministic by seed. Environment:
//   TABULON_WINDOW_FUZZ_SEED     the first seed (default 1)
//   TABULON_WINDOW_FUZZ_SEEDS    how many seeds, one fresh window each (default 4)
//   TABULON_WINDOW_FUZZ_STEPS    steps per seed (default 100)
//   TABULON_WINDOW_FUZZ_SECONDS  when set, further seeds run until this time is up
//   TABULON_WINDOW_FUZZ_SCREENSHOTS  a folder for a picture of the window after each seed
//   TABULON_WINDOW_FUZZ_TRACE    1 prints every step as it starts
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>

#include "app/RecoveryCopy.h"
#include "dialogs/IntInputDlg.h"
#include "files/WorkFileReader.h"
#include "model/Limits.h"
#include "tests/support/DialogParts.h"
#include "tests/support/MainWindowFixture.h"

namespace {

using namespace std::chrono_literals;

std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
    bool ok = false;
    const std::int64_t value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// The same numbers for a seed on every machine: the engine's output alone, reduced here.
class TRandom {
  public:
    explicit TRandom(std::uint64_t seed) : engine_(seed) {}
    // 0 … n-1.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(engine_() % static_cast<unsigned>(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }

  private:
    std::mt19937_64 engine_;
};

// Letters a user types: plain, Japanese, full-width, symbols, a surrogate pair.
const std::vector<QString> kLetters{
    QStringLiteral("a"),  QStringLiteral("Z"),      QStringLiteral("7"),
    QStringLiteral(" "),  QStringLiteral("-"),      QStringLiteral(","),
    QStringLiteral("\""), QStringLiteral("<"),      QStringLiteral("&"),
    QStringLiteral("表"), QStringLiteral("あ"),     QStringLiteral("ｶ"),
    QStringLiteral("１"), QStringLiteral("\u00e9"), QStringLiteral("\U0001F600"),
    QStringLiteral("%"),  QStringLiteral("\\"),     QStringLiteral(";")};

QString RandomWord(TRandom& rng, int most) {
    QString text;
    for (int n = rng.Between(1, most); n > 0; --n) text += rng.Pick(kLetters);
    return text;
}

// An HTML table as spreadsheets and word processors put one on the clipboard, with looks in
// attributes, tags, style rules and inline styles, spans, line breaks and entities; now and
// then cut off, nested or no table at all.
QString RandomHtml(TRandom& rng) {
    static const std::vector<QString> colours{
        QStringLiteral("#FF0000"), QStringLiteral("#00ff00"),         QStringLiteral("blue"),
        QStringLiteral("#123"),    QStringLiteral("rgb(10, 20, 30)"), QStringLiteral("bogus")};
    static const std::vector<QString> faces{QStringLiteral("Arial"),
                                            QStringLiteral("ＭＳ ゴシック"),
                                            QStringLiteral("DejaVu Sans"), QStringLiteral("")};
    QString html = QStringLiteral("<html><head>");
    if (rng.Chance(40)) {
        html += QStringLiteral("<style>");
        for (int n = rng.Between(1, 3); n > 0; --n) {
            html += rng.Pick(std::vector<QString>{QStringLiteral("td"), QStringLiteral(".c1"),
                                                  QStringLiteral("table tr td"),
                                                  QStringLiteral("td.c2, th")});
            html += QStringLiteral(" { ");
            if (rng.Chance(50)) html += QStringLiteral("font-weight: bold; ");
            if (rng.Chance(50)) html += QStringLiteral("color: %1; ").arg(rng.Pick(colours));
            if (rng.Chance(40))
                html += QStringLiteral("background-color: %1; ").arg(rng.Pick(colours));
            if (rng.Chance(40)) html += QStringLiteral("font-size: %1pt; ").arg(rng.Between(1, 40));
            if (rng.Chance(30))
                html += QStringLiteral("text-align: %1; ")
                            .arg(rng.Pick(std::vector<QString>{QStringLiteral("left"),
                                                               QStringLiteral("center"),
                                                               QStringLiteral("right")}));
            html += QStringLiteral("}\n");
        }
        html += QStringLiteral("</style>");
    }
    html += QStringLiteral("</head><body>");
    if (rng.Chance(10)) return html + RandomWord(rng, 6) + QStringLiteral("</body></html>");
    html += QStringLiteral("<table>");
    const int rows = rng.Between(1, 4);
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = rng.Between(rng.Chance(10) ? 0 : 1, 4); c > 0; --c) {
            html += rng.Chance(10) ? QStringLiteral("<th") : QStringLiteral("<td");
            if (rng.Chance(15)) html += QStringLiteral(" colspan=\"%1\"").arg(rng.Between(0, 3));
            if (rng.Chance(15)) html += QStringLiteral(" rowspan=\"%1\"").arg(rng.Between(0, 3));
            if (rng.Chance(20)) html += QStringLiteral(" bgcolor=\"%1\"").arg(rng.Pick(colours));
            if (rng.Chance(20))
                html += QStringLiteral(" align=\"%1\"")
                            .arg(rng.Pick(std::vector<QString>{QStringLiteral("center"),
                                                               QStringLiteral("right"),
                                                               QStringLiteral("justify")}));
            if (rng.Chance(20)) html += QStringLiteral(" class=\"c1 c2\"");
            if (rng.Chance(20))
                html += QStringLiteral(
                            " style=\"font-style: italic; text-decoration: underline; "
                            "font-family: '%1'; font-size: %2px\"")
                            .arg(rng.Pick(faces))
                            .arg(rng.Between(0, 50));
            html += u'>';
            QString text = RandomWord(rng, 5);
            if (rng.Chance(20)) text += QStringLiteral("<br>") + RandomWord(rng, 3);
            if (rng.Chance(15)) text += QStringLiteral("&amp;&lt;&#x3042;&nbsp;&bogus;");
            if (rng.Chance(15)) text = QStringLiteral("<b>%1</b>").arg(text);
            if (rng.Chance(15))
                text = QStringLiteral("<font color=\"%1\" face=\"%2\" size=\"%3\">%4</font>")
                           .arg(rng.Pick(colours))
                           .arg(rng.Pick(faces))
                           .arg(rng.Between(-2, 9))
                           .arg(text);
            if (rng.Chance(5)) text += QStringLiteral("<table><tr><td>inner</td></tr></table>");
            html += text;
            if (!rng.Chance(10)) html += QStringLiteral("</td>");
        }
        if (!rng.Chance(10)) html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    if (rng.Chance(10)) html.truncate(rng.Below(static_cast<int>(html.size())));
    return html;
}

// Tab-separated text as a spreadsheet copies it: quoted fields with line breaks, tabs and
// quotes, ragged and empty rows, LF or CR LF, with or without the last line break.
QString RandomTabText(TRandom& rng) {
    const QString lineBreak = rng.Chance(50) ? QStringLiteral("\n") : QStringLiteral("\r\n");
    QString text;
    const int rows = rng.Between(1, 5);
    for (int r = 0; r < rows; ++r) {
        const int cells = rng.Between(0, 5);
        for (int c = 0; c < cells; ++c) {
            if (c > 0) text += u'\t';
            if (rng.Chance(15)) {
                const QString before = RandomWord(rng, 3);
                text += QStringLiteral("\"%1\n%2\t\"\"q\"\"\"").arg(before, RandomWord(rng, 3));
            } else if (rng.Chance(5))
                text += QStringLiteral("\"unclosed ") + RandomWord(rng, 3);
            else if (!rng.Chance(15))
                text += RandomWord(rng, 6);
        }
        if (r + 1 < rows || rng.Chance(50)) text += lineBreak;
    }
    return text;
}

// A text with its control characters made visible.
std::string Shown(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return '"' + out.toStdString() + '"';
}

std::string Describe(const TCellInfo& c) {
    std::ostringstream out;
    out << Shown(c.Text) << " size " << c.FontSize << " face " << Shown(c.FontName) << " colour "
        << c.FontColor << " back " << c.BackColor << " align " << c.WFormat << " b" << c.Bold
        << " i" << c.Italic << " u" << c.Underline;
    return out.str();
}

// Where two tables differ, for the failure message: the first few differences.
std::string Differences(const TTable& a, const TTable& b) {
    std::ostringstream out;
    if (a.Title != b.Title) out << "title " << Shown(a.Title) << " / " << Shown(b.Title) << '\n';
    const TGridShape &x = a.Grid, &y = b.Grid;
    if (x.ColCount() != y.ColCount() || x.RowCount() != y.RowCount())
        out << "shape " << x.ColCount() << 'x' << x.RowCount() << " / " << y.ColCount() << 'x'
            << y.RowCount() << '\n';
    if (x.FixedCols() != y.FixedCols() || x.FixedRows() != y.FixedRows()) out << "headers differ\n";
    if (x.DefaultColWidth() != y.DefaultColWidth() || x.DefaultRowHeight() != y.DefaultRowHeight())
        out << "default sizes " << x.DefaultColWidth() << ',' << x.DefaultRowHeight() << " / "
            << y.DefaultColWidth() << ',' << y.DefaultRowHeight() << '\n';
    for (int c = 0; c < std::min(x.ColCount(), y.ColCount()); ++c)
        if (x.ColWidth(c) != y.ColWidth(c))
            out << "column " << c << " width " << x.ColWidth(c) << " / " << y.ColWidth(c) << '\n';
    for (int r = 0; r < std::min(x.RowCount(), y.RowCount()); ++r)
        if (x.RowHeight(r) != y.RowHeight(r))
            out << "row " << r << " height " << x.RowHeight(r) << " / " << y.RowHeight(r) << '\n';
    int shown = 0;
    const int cols = std::min(a.CellInfo.ColCount(), b.CellInfo.ColCount());
    const int rows = std::min(a.CellInfo.RowCount(), b.CellInfo.RowCount());
    for (int c = 0; c < cols && shown < 6; ++c)
        for (int r = 0; r < rows && shown < 6; ++r)
            if (!(a.CellInfo[c][r] == b.CellInfo[c][r])) {
                out << "cell " << c << ',' << r << ": " << Describe(a.CellInfo[c][r]) << "\n    / "
                    << Describe(b.CellInfo[c][r]) << '\n';
                ++shown;
            }
    return out.str();
}

// A text as a work file gives it back: the same, but for a text of nothing but spaces and
// line break characters other than CR LF pairs (which are written as escape codes), which
// the reader takes for blank and gives back empty.
QString ReadBack(const QString& text) {
    if (text.contains(QStringLiteral("\r\n"))) return text;
    for (QChar c : text)
        if (c != u' ' && c != u'\r' && c != u'\n') return text;
    return QString();
}

// The table as reading back its work file gives it.
TTable ReadBack(const TTable& table) {
    TTable back = table;
    back.Title = ReadBack(table.Title);
    for (int c = 0; c < back.CellInfo.ColCount(); ++c)
        for (TCellInfo& cell : back.CellInfo[c]) cell.Text = ReadBack(cell.Text);
    return back;
}

class WindowFuzz : public MainWindowTest {
  protected:
    static constexpr std::int64_t kQuickCells = 40000;
    // Each step makes at most two steps of the history, which keeps a thousand.
    static constexpr int kMostSteps = 450;

    void TearDown() override {
        CloseWindow();
        MainWindowTest::TearDown();
    }

    // One seed: a fresh window and its own files.
    void RunSeed(std::uint64_t seed, int steps) {
        seed_ = seed;
        steps_ = steps;
        rng_ = std::make_unique<TRandom>(seed);
        log_.clear();
        files_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(files_->isValid());
        savePath_ = files_->filePath(QStringLiteral("own.tbn"));
        saved_ = false;
        // Checked often and written without delay, copied one column per turn of the event
        // loop, so that copies run between and across the steps.
        recovery_ = std::make_unique<TRecoveryCopy>(form->Document(), DialogsOf(*form),
                                                    files_->filePath(QStringLiteral("recovery")),
                                                    TRecoveryTiming{1ms, 0ms, 60s, 0ms});
        recovery_->Start();
        MarkStart();
        for (step_ = 0; step_ < steps; ++step_) {
            OneStep();
            if (trace_) Log(QStringLiteral("(done)"));
            CheckWhole();
            ++stepsRun;
            if (HasFailure()) {
                ReportFailure();
                return;
            }
        }
        UndoToStartAndBack();
        if (HasFailure()) ReportFailure();
        SaveScreenshot();
        ++seedsRun;
    }

    // A fresh window for the next seed, as the fixture makes one.
    void NextWindow() {
        CloseWindow();
        MainWindowTest::TearDown();
        MainWindowTest::SetUp();
    }

    int seedsRun = 0;  // seeds run to the end
    int stepsRun = 0;

  private:
    void CloseWindow() {
        if (recovery_) recovery_->Finish();
        recovery_.reset();
        // Nothing asks on the way out: what the window holds is the test's to drop.
        if (form) form->hide();
    }

    void Log(const QString& what) {
        if (trace_)
            std::cout << step_ << ": revision " << Table().Revision()
                      << (form->Modified() ? " changed" : "")
                      << (Action(*form, "undoAction")->isEnabled()
                              ? " " + Action(*form, "undoAction")->text().toStdString()
                              : "")
                      << " | " << what.toStdString() << std::endl;
        log_.push_back(QStringLiteral("%1: %2").arg(step_).arg(what));
        if (log_.size() > 40) log_.pop_front();
    }

    void ReportFailure() {
        std::ostringstream out;
        out << "window fuzz failed: seed " << seed_ << ", step " << step_
            << "\nreplay with TABULON_WINDOW_FUZZ_SEED=" << seed_
            << " TABULON_WINDOW_FUZZ_SEEDS=1 TABULON_WINDOW_FUZZ_STEPS="
            << std::min(step_ + 1, steps_) << "\nlast steps:\n";
        for (const QString& line : log_) out << "  " << line.toStdString() << '\n';
        ADD_FAILURE() << out.str();
        SaveScreenshot();
    }

    // The window as the seed left it, into TABULON_WINDOW_FUZZ_SCREENSHOTS when it is set.
    void SaveScreenshot() {
        const QString folder = qEnvironmentVariable("TABULON_WINDOW_FUZZ_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        const QString path =
            QDir(folder).filePath(QStringLiteral("seed-%1-step-%2.png").arg(seed_).arg(step_));
        EXPECT_TRUE(form->grab().save(path)) << path.toStdString();
    }

    TRandom& Rng() { return *rng_; }
    TStringGrid* Grid() const { return ::Grid(*form); }
    const TTable& Table() const { return form->CurrentTable(); }

    // The table the history starts from: undoing everything must give it back.
    void MarkStart() {
        start_ = Table();
        savedSinceStart_ = false;
    }

    // --- what the user does -------------------------------------------------------------

    void OneStep() {
        struct Action {
            int weight;
            void (WindowFuzz::*run)();
        };
        static const std::vector<Action> actions{
            {14, &WindowFuzz::TypeText},      {18, &WindowFuzz::PressKey},
            {10, &WindowFuzz::ClickCell},     {3, &WindowFuzz::DoubleClickCell},
            {4, &WindowFuzz::DragCells},      {3, &WindowFuzz::DragHeaders},
            {4, &WindowFuzz::DragHeaderLine}, {3, &WindowFuzz::FitByDoubleClick},
            {2, &WindowFuzz::TurnWheel},      {4, &WindowFuzz::PasteHtml},
            {4, &WindowFuzz::PasteTabText},   {2, &WindowFuzz::CopyOrCut},
            {4, &WindowFuzz::AddOrInsert},    {4, &WindowFuzz::Delete},
            {2, &WindowFuzz::AllSizes},       {7, &WindowFuzz::Format},
            {6, &WindowFuzz::UndoRedo},       {1, &WindowFuzz::UndoToStartAndBack},
            {2, &WindowFuzz::Save},           {2, &WindowFuzz::Reopen},
            {3, &WindowFuzz::RecoveryTick},   {3, &WindowFuzz::TypeTitle},
        };
        int total = 0;
        for (const Action& a : actions) total += a.weight;
        int pick = Rng().Below(total);
        for (const Action& a : actions) {
            if (pick < a.weight) {
                (this->*a.run)();
                break;
            }
            pick -= a.weight;
        }
        Settle();
        EXPECT_TRUE(dialogs->AllAnswered()) << "an expected dialog did not appear";
    }

    // The control keys go to: the window's focus control when it is one a user types into;
    // otherwise the user first clicks a cell. (Tab on the grid without the editor may still
    // pass the focus to the output button; a key there would press it.)
    QWidget* TypingTarget() {
        QWidget* focus = QApplication::focusWidget();
        if (focus == Grid() || focus == CellEditor(*form) || focus == TitleField(*form))
            return focus;
        ClickCell();
        focus = QApplication::focusWidget();
        return focus == Grid() || focus == CellEditor(*form) ? focus : Grid();
    }

    // Letters as they reach the window: ASCII as keys, the rest as an input method commits
    // it, now and then after a composition shown first. Each goes to the focus control of
    // the moment, as the first one may open the editor.
    void TypeInto(QWidget* to, const QString& text) {
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
            const QString letter = text.mid(i, length);
            i += length;
            const QChar first = letter.at(0);
            if (first.unicode() < 0x80) {
                // Qt's codes of the ASCII keys are their capitals' character codes.
                QTest::sendKeyEvent(QTest::Click, to, Qt::Key(first.toUpper().unicode()), letter,
                                    Qt::NoModifier);
            } else {
                if (Rng().Chance(30)) {
                    QInputMethodEvent composing(letter, {});
                    QApplication::sendEvent(to, &composing);
                }
                QInputMethodEvent commit;
                commit.setCommitString(letter);
                QApplication::sendEvent(to, &commit);
            }
            QWidget* focus = QApplication::focusWidget();
            if (focus != Grid() && focus != CellEditor(*form) && focus != TitleField(*form)) return;
            to = focus;
        }
    }

    void TypeText() {
        const QString text = RandomWord(Rng(), 8);
        QWidget* to = TypingTarget();
        Log(QStringLiteral("type \"%1\" into %2")
                .arg(text, QString::fromLatin1(to->metaObject()->className())));
        TypeInto(to, text);
    }

    void PressKey() {
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* name;
            const char16_t* text;  // what the key types, where it types anything
        };
        static const std::vector<Key> keys{
            {Qt::Key_F2, {}, "F2", u""},
            {Qt::Key_Escape, {}, "Esc", u"\x1b"},
            {Qt::Key_Return, {}, "Enter", u"\r"},
            {Qt::Key_Enter, {}, "keypad Enter", u"\r"},
            {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter", u"\r"},
            {Qt::Key_Return, Qt::AltModifier, "Alt+Enter", u"\r"},
            {Qt::Key_Tab, {}, "Tab", u"\t"},
            {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab", u""},
            {Qt::Key_Left, {}, "Left", u""},
            {Qt::Key_Right, {}, "Right", u""},
            {Qt::Key_Up, {}, "Up", u""},
            {Qt::Key_Down, {}, "Down", u""},
            {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left", u""},
            {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right", u""},
            {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up", u""},
            {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down", u""},
            {Qt::Key_Right, Qt::ControlModifier, "Ctrl+Right", u""},
            {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Down", u""},
            {Qt::Key_Home, {}, "Home", u""},
            {Qt::Key_End, Qt::ControlModifier, "Ctrl+End", u""},
            {Qt::Key_PageDown, {}, "PageDown", u""},
            {Qt::Key_PageUp, {}, "PageUp", u""},
            {Qt::Key_Backspace, {}, "Backspace", u"\b"},
            {Qt::Key_Delete, {}, "Delete", u"\x7f"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A", u""},
            {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", u""},
            {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y", u""},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z", u""},
            {Qt::Key_C, Qt::ControlModifier, "Ctrl+C", u""},
            {Qt::Key_X, Qt::ControlModifier, "Ctrl+X", u""},
            {Qt::Key_V, Qt::ControlModifier, "Ctrl+V", u""},
            {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+V", u""},
        };
        const Key& k = Rng().Pick(keys);
        QWidget* to = TypingTarget();
        Log(QStringLiteral("key %1 on %2")
                .arg(QString::fromLatin1(k.name),
                     QString::fromLatin1(to->metaObject()->className())));
        QTest::sendKeyEvent(QTest::Click, to, k.key, QString::fromUtf16(k.text), k.mods);
    }

    // A cell in view under a random point of the grid, headers included; a data cell when
    // `data`; (-1, -1) when the points tried hit none.
    QPoint VisibleCell(bool data) {
        const QRect view = Grid()->viewport()->rect();
        for (int tries = 0; tries < 10; ++tries) {
            const QPoint cell = Grid()->CellAt(PointIn(view));
            if (cell.x() < 0 || (data && (cell.x() < 1 || cell.y() < 1))) continue;
            if (!Grid()->CellRect(cell.x(), cell.y()).isEmpty()) return cell;
        }
        Log(QStringLiteral("no cell under the points tried"));
        return {-1, -1};
    }

    QPoint PointIn(const QRect& r) {
        return {Rng().Between(r.left(), r.right()), Rng().Between(r.top(), r.bottom())};
    }

    Qt::KeyboardModifiers RandomClickModifiers() {
        const int m = Rng().Below(10);
        return m < 7 ? Qt::NoModifier : m < 9 ? Qt::ShiftModifier : Qt::ControlModifier;
    }

    // Anywhere on the grid: a cell, a header, the corner or the grey beyond the last cells.
    void ClickCell() {
        const QPoint at = PointIn(Grid()->viewport()->rect());
        const Qt::KeyboardModifiers mods = RandomClickModifiers();
        const QPoint cell = Grid()->CellAt(at);
        Log(QStringLiteral("click %1,%2 (cell %3,%4) mods %5")
                .arg(at.x())
                .arg(at.y())
                .arg(cell.x())
                .arg(cell.y())
                .arg(int(mods)));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, mods, at);
        Settle();
    }

    void DoubleClickCell() {
        const QPoint cell = VisibleCell(true);
        if (cell.x() < 0) return;
        Log(QStringLiteral("double click %1,%2").arg(cell.x()).arg(cell.y()));
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {},
                           Grid()->CellRect(cell.x(), cell.y()).center());
    }

    // The grid's timer that scrolls while a drag stands past the view's edge, run `times`
    // times at once rather than waited for, so that a seed always scrolls as far.
    void AutoScroll(int times) {
        for (QTimer* timer : Grid()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
            if (!timer->isActive()) continue;
            Log(QStringLiteral("auto-scroll x%1").arg(times));
            for (int i = 0; i < times; ++i) QMetaObject::invokeMethod(timer, "timeout");
        }
    }

    // Press, a few moves (past the view's edge now and then, where the grid scrolls), release.
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = {}) {
        QWidget* view = Grid()->viewport();
        QTest::mousePress(view, Qt::LeftButton, mods, from);
        const int moves = Rng().Between(1, 4);
        for (int i = 1; i <= moves; ++i) {
            QTest::mouseMove(view, from + (to - from) * i / moves);
            if (Rng().Chance(20)) AutoScroll(Rng().Between(1, 4));
        }
        QTest::mouseRelease(view, Qt::LeftButton, mods, to);
    }

    QPoint RandomViewPoint() {
        const QRect view = Grid()->viewport()->rect();
        return PointIn(view.adjusted(-30, -30, 30, 30));
    }

    void DragCells() {
        const QPoint cell = VisibleCell(true);
        if (cell.x() < 0) return;
        const QPoint from = Grid()->CellRect(cell.x(), cell.y()).center();
        const QPoint to = RandomViewPoint();
        Log(QStringLiteral("drag cells from %1,%2 to %3,%4")
                .arg(cell.x())
                .arg(cell.y())
                .arg(to.x())
                .arg(to.y()));
        Drag(from, to, RandomClickModifiers());
    }

    void DragHeaders() {
        const QPoint cell = VisibleCell(false);
        if (cell.x() < 0) return;
        const bool cols = Rng().Chance(50);
        const QRect header = cols ? Grid()->CellRect(cell.x(), 0) : Grid()->CellRect(0, cell.y());
        if (header.isEmpty()) return;
        const QPoint to = RandomViewPoint();
        Log(QStringLiteral("drag %1 headers from %2 to %3,%4")
                .arg(cols ? QStringLiteral("column") : QStringLiteral("row"))
                .arg(cols ? cell.x() : cell.y())
                .arg(to.x())
                .arg(to.y()));
        Drag(header.center(), to);
    }

    // The line right of a column's header (below a row's), where a size drag starts.
    std::optional<QPoint> HeaderLine(bool cols, int index) {
        const QRect r = cols ? Grid()->CellRect(index, 0) : Grid()->CellRect(0, index);
        if (r.isEmpty()) return std::nullopt;
        return cols ? QPoint(r.right() + 1, r.center().y())
                    : QPoint(r.center().x(), r.bottom() + 1);
    }

    void DragHeaderLine() {
        const QPoint cell = VisibleCell(false);
        if (cell.x() < 0) return;
        const bool cols = Rng().Chance(50);
        const std::optional<QPoint> line = HeaderLine(cols, cols ? cell.x() : cell.y());
        if (!line) return;
        const int by = Rng().Between(-90, 140);
        Log(QStringLiteral("drag %1 line %2 by %3")
                .arg(cols ? QStringLiteral("column") : QStringLiteral("row"))
                .arg(cols ? cell.x() : cell.y())
                .arg(by));
        Drag(*line, *line + (cols ? QPoint(by, 0) : QPoint(0, by)));
    }

    void FitByDoubleClick() {
        const QPoint cell = VisibleCell(false);
        if (cell.x() < 0) return;
        const bool cols = Rng().Chance(50);
        const std::optional<QPoint> line = HeaderLine(cols, cols ? cell.x() : cell.y());
        if (!line) return;
        Log(QStringLiteral("fit %1 %2")
                .arg(cols ? QStringLiteral("column") : QStringLiteral("row"))
                .arg(cols ? cell.x() : cell.y()));
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, *line);
    }

    void TurnWheel() {
        QWidget* over = form->Editing() && Rng().Chance(50)
                            ? static_cast<QWidget*>(CellEditor(*form))
                            : Grid()->viewport();
        const int notches = Rng().Chance(50) ? -120 : 120;
        const Qt::KeyboardModifiers mods = Rng().Chance(20) ? Qt::ShiftModifier : Qt::NoModifier;
        Log(QStringLiteral("wheel %1 over %2")
                .arg(notches)
                .arg(over == CellEditor(*form) ? QStringLiteral("editor")
                                               : QStringLiteral("grid")));
        const QPointF at(5, 5);
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, notches), Qt::NoButton,
                          mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    }

    void SetClipboard(const std::optional<QString>& html, const std::optional<QString>& text) {
        auto data = std::make_unique<QMimeData>();
        if (html) data->setHtml(*html);
        if (text) data->setText(*text);
        QApplication::clipboard()->setMimeData(data.release());
        QCoreApplication::processEvents();
    }

    // Ctrl+V, Ctrl+Shift+V or the menu, with the focus where the user left it.
    void PasteNow() {
        const int how = Rng().Below(4);
        if (how == 0) {
            Action(*form, "pasteAction")->trigger();
        } else if (how == 1) {
            Action(*form, "pasteTextAction")->trigger();
        } else {
            QTest::keyClick(
                TypingTarget(), Qt::Key_V,
                how == 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        }
    }

    void PasteHtml() {
        const QString html = RandomHtml(Rng());
        const bool withText = Rng().Chance(50);
        Log(QStringLiteral("paste HTML%1: %2")
                .arg(withText ? QStringLiteral(" and text") : QString(), html.left(300)));
        SetClipboard(html, withText ? std::optional<QString>(RandomTabText(Rng())) : std::nullopt);
        PasteNow();
    }

    void PasteTabText() {
        const QString text = RandomTabText(Rng());
        Log(QStringLiteral("paste text: %1").arg(text.left(200).toHtmlEscaped()));
        SetClipboard(std::nullopt, text);
        PasteNow();
    }

    void CopyOrCut() {
        const bool cut = Rng().Chance(40);
        Log(cut ? QStringLiteral("cut") : QStringLiteral("copy"));
        (cut ? Action(*form, "cutAction") : Action(*form, "copyAction"))->trigger();
    }

    // An insert takes as many lines as are selected, so that a whole table selected doubles;
    // past a few ten thousand cells a line is added instead, to keep every step quick.
    void AddOrInsert() {
        int which = Rng().Below(4);
        const TCellRange sel = Grid()->Selection();
        const int cols = Table().Grid.ColCount(), rows = Table().Grid.RowCount();
        if (which == 2 && std::int64_t{rows} * (cols + sel.Right - sel.Left + 1) > kQuickCells)
            which = 0;
        if (which == 3 && std::int64_t{cols} * (rows + sel.Bottom - sel.Top + 1) > kQuickCells)
            which = 1;
        Log(QStringLiteral("add/insert %1").arg(which));
        switch (which) {
            case 0:
                QTest::mouseClick(Button(*form, "addColumnButton"), Qt::LeftButton);
                break;
            case 1:
                QTest::mouseClick(Button(*form, "addRowButton"), Qt::LeftButton);
                break;
            case 2:
                Action(*form, "insertColumnAction")->trigger();
                break;
            default:
                Action(*form, "insertRowAction")->trigger();
                break;
        }
    }

    // Deleting asks first; the dialogs are foretold from the table and the selection.
    void Delete() {
        const bool cols = Rng().Chance(50);
        const bool yes = Rng().Chance(80);
        const TCellRange sel = Grid()->Selection();
        const int count = cols ? sel.Right - sel.Left + 1 : sel.Bottom - sel.Top + 1;
        const int lines = cols ? Table().Grid.ColCount() : Table().Grid.RowCount();
        const QString what = cols ? QStringLiteral("列") : QStringLiteral("行");
        Log(QStringLiteral("delete %1 %2 %3 answer %4")
                .arg(count)
                .arg(cols ? QStringLiteral("columns") : QStringLiteral("rows"))
                .arg(cols ? sel.Left : sel.Top)
                .arg(yes));
        if (lines <= 2)
            dialogs->ExpectWarning(QStringLiteral("%1を削除出来ません").arg(what));
        else if (lines - count < 2)
            dialogs->ExpectWarning(QStringLiteral("すべての%1の削除は出来ません").arg(what));
        else if (count == 1)
            dialogs->ExpectConfirm(
                QStringLiteral("選択された%1を削除してもよろしいですか?").arg(what), yes);
        else
            dialogs->ExpectConfirm(
                QStringLiteral("選択した %1 %2を削除しますか？").arg(count).arg(what), yes);
        if (Rng().Chance(50))
            QTest::mouseClick(
                cols ? Button(*form, "deleteColumnButton") : Button(*form, "deleteRowButton"),
                Qt::LeftButton);
        else
            (cols ? Action(*form, "deleteColumnAction") : Action(*form, "deleteRowAction"))
                ->trigger();
    }

    void AllSizes() {
        const bool cols = Rng().Chance(50);
        const std::vector<QAction*>& presets =
            cols ? ColumnWidthPresets(*form) : RowHeightPresets(*form);
        if (Rng().Chance(70)) {
            QAction* preset = Rng().Pick(presets);
            Log(QStringLiteral("all %1 %2")
                    .arg(cols ? QStringLiteral("widths") : QStringLiteral("heights"),
                         preset->text()));
            preset->trigger();
            return;
        }
        const int value = Rng().Between(0, 300);
        const bool ok = Rng().Chance(80);
        Log(QStringLiteral("all %1 typed %2 ok %3")
                .arg(cols ? QStringLiteral("widths") : QStringLiteral("heights"))
                .arg(value)
                .arg(ok));
        dialogs->ExpectExec([this, value, ok](QDialog&) {
            DialogPart<TSpinEdit>(*intInputForm, "valueBox")->SetValue(value);
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
        (cols ? Action(*form, "columnWidthAction") : Action(*form, "rowHeightAction"))->trigger();
    }

    void Format() {
        const int which = Rng().Below(11);
        Log(QStringLiteral("format %1").arg(which));
        switch (which) {
            case 0:
                QTest::mouseClick(Button(*form, "boldButton"), Qt::LeftButton);
                break;
            case 1:
                QTest::mouseClick(Button(*form, "italicButton"), Qt::LeftButton);
                break;
            case 2:
                QTest::mouseClick(Button(*form, "underlineButton"), Qt::LeftButton);
                break;
            case 3:
                QTest::mouseClick(Button(*form, "alignLeftButton"), Qt::LeftButton);
                break;
            case 4:
                QTest::mouseClick(Button(*form, "alignCenterButton"), Qt::LeftButton);
                break;
            case 5:
                QTest::mouseClick(Button(*form, "alignRightButton"), Qt::LeftButton);
                break;
            case 6:
            case 7: {
                std::optional<QColor> colour;
                if (Rng().Chance(80)) {
                    const int red = Rng().Below(256), green = Rng().Below(256);
                    colour = QColor(red, green, Rng().Below(256));
                }
                dialogs->ExpectColor(colour);
                QTest::mouseClick(which == 6 ? TextColorSwatch(*form) : BackColorSwatch(*form),
                                  Qt::LeftButton);
                break;
            }
            case 8: {
                const int face = Rng().Below(FontBox(*form)->count());
                FontBox(*form)->setCurrentIndex(face);
                emit FontBox(*form)->activated(face);
                break;
            }
            case 9: {
                const int size = Rng().Below(SizeBox(*form)->count());
                SizeBox(*form)->setCurrentIndex(size);
                emit SizeBox(*form)->activated(size);
                break;
            }
            default: {
                // A size typed into the box, then the focus back to the grid ends the entry.
                const QString typed =
                    Rng().Chance(80) ? QString::number(Rng().Between(0, 40)) : RandomWord(Rng(), 3);
                QLineEdit* line = SizeBox(*form)->lineEdit();
                SizeBox(*form)->setFocus();
                line->selectAll();
                for (QChar c : typed)
                    QTest::sendKeyEvent(QTest::Click, line, Qt::Key(c.toUpper().unicode()),
                                        QString(c), Qt::NoModifier);
                if (Rng().Chance(50)) QTest::keyClick(line, Qt::Key_Return);
                Settle();
                ClickCell();
                break;
            }
        }
    }

    void UndoRedo() {
        const bool undo = Rng().Chance(65);
        const int times = Rng().Between(1, 4);
        Log(QStringLiteral("%1 x%2")
                .arg(undo ? QStringLiteral("undo") : QStringLiteral("redo"))
                .arg(times));
        for (int i = 0; i < times; ++i) {
            if (Rng().Chance(50))
                (undo ? Action(*form, "undoAction") : Action(*form, "redoAction"))->trigger();
            else
                QTest::keyClick(TypingTarget(), undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
        }
    }

    // Undo as far as it goes: the table as it started. Redo as many: the table as it was.
    void UndoToStartAndBack() {
        Log(QStringLiteral("undo to the start and redo back"));
        form->StoreEditorText();  // typed text is a step of its own, as every command takes it
        const TTable before = Table();
        int undone = 0;
        while (Action(*form, "undoAction")->isEnabled()) {
            Action(*form, "undoAction")->trigger();
            Settle();
            ++undone;
            ASSERT_LE(undone, int(TEditHistory::kMaxSteps)) << "undo never ends";
        }
        CheckWhole();
        EXPECT_TRUE(Table() == start_) << "undo back to the start:\n"
                                       << Differences(Table(), start_);
        if (!savedSinceStart_) {
            EXPECT_FALSE(form->Modified()) << "back at the saved table";
        }
        // Steps undone before stay undone: as many redone as were undone here.
        for (int redone = 0; redone < undone; ++redone) {
            ASSERT_TRUE(Action(*form, "redoAction")->isEnabled())
                << "redo stops after " << redone << " of " << undone;
            Action(*form, "redoAction")->trigger();
            Settle();
        }
        CheckWhole();
        EXPECT_TRUE(Table() == before) << "redo back to where it was:\n"
                                       << Differences(Table(), before);
    }

    void Save() {
        // 表の保存 (its menu item or Ctrl+Shift+S) always asks for the name; 上書き保存
        // (Ctrl+S) asks only while the table has no file of its own.
        const int way = Rng().Below(3);  // 0: menu item, 1: Ctrl+Shift+S, 2: Ctrl+S
        const bool asks = way < 2 || !saved_;
        const bool cancel = asks && Rng().Chance(10);
        Log(QStringLiteral("save, way %1%2")
                .arg(way)
                .arg(cancel ? QStringLiteral(", cancelled") : QString()));
        if (asks)
            dialogs->ExpectSaveFile(cancel ? std::nullopt : std::optional<QString>(savePath_));
        if (way == 0)
            Action(*form, "saveAction")->trigger();
        else if (way == 1)
            QTest::keyClick(TypingTarget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(TypingTarget(), Qt::Key_S, Qt::ControlModifier);
        if (cancel) return;
        Settle();
        saved_ = true;
        savedSinceStart_ = true;
        EXPECT_FALSE(form->Modified());
        TTable read = FreshTable();
        ReadWorkFile(savePath_, read);
        EXPECT_TRUE(read == ReadBack(Table())) << "the saved file reads back as the table:\n"
                                               << Differences(read, ReadBack(Table()));
    }

    void Reopen() {
        if (!saved_) return Save();
        // The open command stores typed text first; done here, the test knows whether it
        // asks about changes.
        form->StoreEditorText();
        Settle();
        const bool modified = form->Modified();
        const int answer = Rng().Below(10);  // 0: cancel, 1–3: save first, else discard
        Log(QStringLiteral("reopen, modified %1 answer %2").arg(modified).arg(answer));
        if (modified) {
            dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"),
                                           answer == 0   ? TAnswer::Cancel
                                           : answer <= 3 ? TAnswer::Yes
                                                         : TAnswer::No);
            // The table was saved before (or opened from the file since): Yes saves it in
            // place, without a dialog.
            if (answer >= 1 && answer <= 3) savedSinceStart_ = true;
        }
        if (modified && answer == 0) {
            Action(*form, "openAction")->trigger();
            return;
        }
        const bool openCancelled = Rng().Chance(10);
        if (openCancelled) Log(QStringLiteral("open cancelled"));
        dialogs->ExpectOpenFile(openCancelled ? std::nullopt : std::optional<QString>(savePath_));
        if (Rng().Chance(50))
            Action(*form, "openAction")->trigger();
        else
            QTest::keyClick(TypingTarget(), Qt::Key_O, Qt::ControlModifier);
        if (openCancelled) return;
        Settle();
        TTable read = FreshTable();
        ReadWorkFile(savePath_, read);
        EXPECT_TRUE(Table() == read) << "the opened table is the file's:\n"
                                     << Differences(Table(), read);
        EXPECT_FALSE(form->Modified());
        EXPECT_FALSE(Action(*form, "undoAction")->isEnabled());
        EXPECT_FALSE(Action(*form, "redoAction")->isEnabled());
        MarkStart();
    }

    // The recovery copy is left to catch up: a changed table ends with a copy that holds it,
    // an unchanged one with none.
    void RecoveryTick() {
        Log(QStringLiteral("recovery copy catches up"));
        const QDir folder(files_->filePath(QStringLiteral("recovery")));
        const auto copies = [&] {
            return folder.entryList({QStringLiteral("*.tbn")}, QDir::Files);
        };
        if (!form->Modified()) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !recovery_->Writing() && copies().isEmpty(); }, 20000))
                << "an unchanged table keeps no copy";
            return;
        }
        TTable copy;
        const bool caughtUp = QTest::qWaitFor(
            [&] {
                if (recovery_->Writing()) return false;
                const QString path = recovery_->CopyPath();
                if (path.isEmpty() || !QFileInfo::exists(path)) return false;
                copy = FreshTable();
                ReadWorkFile(path, copy);
                return copy == ReadBack(Table());
            },
            20000);
        EXPECT_TRUE(caughtUp) << "the recovery copy holds the table:\n"
                              << Differences(copy, ReadBack(Table()));
        EXPECT_EQ(copies().size(), 1);
    }

    void TypeTitle() {
        QLineEdit* title = TitleField(*form);
        QTest::mouseClick(title, Qt::LeftButton, {}, PointIn(title->rect().adjusted(1, 1, -2, -2)));
        Settle();
        const int how = Rng().Below(4);
        const QString text = RandomWord(Rng(), 6);
        Log(QStringLiteral("title %1 \"%2\"").arg(how).arg(text));
        if (how == 0) QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        if (how == 1) QTest::keyClick(title, Qt::Key_Backspace);
        TypeInto(title, text);
        if (how == 2) QTest::keyClick(title, Qt::Key_Return);
        if (how == 3) QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    }

    // --- what must hold after every step ------------------------------------------------

    void CheckWhole() {
        const TTable& table = Table();
        const TGridShape& shape = table.Grid;
        // The cells match the shape, the grid shows the shape.
        ASSERT_EQ(table.CellInfo.ColCount(), shape.ColCount());
        ASSERT_EQ(table.CellInfo.RowCount(), shape.RowCount());
        for (int c = 0; c < table.CellInfo.ColCount(); ++c)
            ASSERT_EQ(static_cast<int>(table.CellInfo[c].size()), shape.RowCount())
                << "column " << c;
        ASSERT_EQ(Grid()->ColCount(), shape.ColCount());
        ASSERT_EQ(Grid()->RowCount(), shape.RowCount());
        ASSERT_EQ(Grid()->FixedCols(), 1);
        ASSERT_EQ(Grid()->FixedRows(), 1);
        ASSERT_GE(shape.ColCount(), 2);
        ASSERT_GE(shape.RowCount(), 2);
        for (int c = 0; c < shape.ColCount(); ++c) {
            ASSERT_EQ(Grid()->ColWidth(c), shape.ColWidths()[static_cast<size_t>(c)]);
            ASSERT_TRUE(shape.ColWidth(c) >= 0 && shape.ColWidth(c) <= Limits::kMaxCellSize)
                << "column " << c << " width " << shape.ColWidth(c);
        }
        for (int r = 0; r < shape.RowCount(); ++r) {
            ASSERT_EQ(Grid()->RowHeight(r), shape.RowHeights()[static_cast<size_t>(r)]);
            ASSERT_TRUE(shape.RowHeight(r) >= 0 && shape.RowHeight(r) <= Limits::kMaxCellSize)
                << "row " << r << " height " << shape.RowHeight(r);
        }
        // The current cell and the selection lie in the data cells, the selection holding
        // the current cell; the first cells in view exist.
        const int col = Grid()->Col(), row = Grid()->Row();
        ASSERT_TRUE(col >= 1 && col < shape.ColCount() && row >= 1 && row < shape.RowCount())
            << "current cell " << col << ',' << row;
        const TCellRange sel = Grid()->Selection();
        EXPECT_TRUE(sel.Left >= 1 && sel.Left <= sel.Right && sel.Right < shape.ColCount() &&
                    sel.Top >= 1 && sel.Top <= sel.Bottom && sel.Bottom < shape.RowCount())
            << "selection " << sel.Left << ',' << sel.Top << '-' << sel.Right << ',' << sel.Bottom;
        EXPECT_TRUE(col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom)
            << "current cell " << col << ',' << row << " outside the selection";
        EXPECT_TRUE(Grid()->LeftCol() >= 1 && Grid()->LeftCol() < shape.ColCount() &&
                    Grid()->TopRow() >= 1 && Grid()->TopRow() < shape.RowCount())
            << "first in view " << Grid()->LeftCol() << ',' << Grid()->TopRow();
        // The title field shows the title.
        EXPECT_EQ(TitleField(*form)->text(), table.Title);
        // The editor is shown exactly while a cell is edited, over the current cell; closed,
        // it holds the current cell's text, which F2 opens on.
        EXPECT_EQ(CellEditor(*form)->isVisible(), form->Editing());
        if (form->Editing()) {
            const QRect cell = Grid()->CellRect(col, row);
            EXPECT_FALSE(cell.isEmpty()) << "the edited cell is in view";
            EXPECT_EQ(CellEditor(*form)->geometry().topLeft(),
                      Grid()->geometry().topLeft() + cell.topLeft() + QPoint(1, 1))
                << "the editor lies over the current cell";
        } else {
            EXPECT_EQ(CellEditor(*form)->Text(), table.CellInfo[col][row].Text)
                << "the closed editor holds the current cell's text";
        }
        // Every cell in view draws.
        Grid()->viewport()->repaint();
        EXPECT_GT(Grid()->CellsDrawnLastPaint(), 0);
    }

    // TABULON_WINDOW_FUZZ_TRACE=1 prints every step as it starts, with the table's revision.
    const bool trace_ = qEnvironmentVariableIntValue("TABULON_WINDOW_FUZZ_TRACE") != 0;
    std::unique_ptr<TRandom> rng_;
    std::uint64_t seed_ = 0;
    int steps_ = 0;
    int step_ = 0;
    std::deque<QString> log_;
    std::unique_ptr<QTemporaryDir> files_;
    std::unique_ptr<TRecoveryCopy> recovery_;
    QString savePath_;
    bool saved_ = false;
    TTable start_;
    bool savedSinceStart_ = false;
};

TEST_F(WindowFuzz, RandomHandsLeaveTheWindowWhole) {
    const std::uint64_t first =
        static_cast<std::uint64_t>(EnvNumber("TABULON_WINDOW_FUZZ_SEED", 1));
    const std::int64_t seeds = EnvNumber("TABULON_WINDOW_FUZZ_SEEDS", 4);
    const int steps = static_cast<int>(
        std::clamp<std::int64_t>(EnvNumber("TABULON_WINDOW_FUZZ_STEPS", 100), 1, kMostSteps));
    const std::int64_t seconds = EnvNumber("TABULON_WINDOW_FUZZ_SECONDS", 0);
    QElapsedTimer clock;
    clock.start();
    std::uint64_t seed = first;
    for (std::int64_t n = 0; n < seeds || clock.elapsed() < seconds * 1000; ++n, ++seed) {
        if (n > 0) NextWindow();
        RunSeed(seed, steps);
        if (HasFailure()) return;
    }
    std::cout << "[ window fuzz ] seeds " << first << " to " << seed - 1 << ", " << stepsRun
              << " steps in " << clock.elapsed() / 1000.0 << " s\n";
}

}  // namespace
