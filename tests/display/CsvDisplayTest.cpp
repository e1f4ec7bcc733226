// On a real display: the standard CSV import and the CSV export through the real file menu,
// Qt's own file dialogs and the program's CSV dialogs, answered with real keys, down to the
// saved files; a file dragged from another program and dropped on the window.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "files/CsvWriter.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString ShotPath(const QString& name) {
    return QStringLiteral(TABULON_SCREENSHOTS "/%1.png").arg(name);
}

// Polls the modal window while a script answers it: when `ready` holds for the window of
// type T (shown and painted), `look` records what it shows and a screenshot is saved under
// the stage's name, which the script waits for. One stage after the other.
template <typename T>
class ModalWatch {
  public:
    struct Stage {
        QString shot;
        std::function<bool(T&)> ready;
        std::function<void(T&)> look;
    };
    ModalWatch(std::function<void(const QString&)> screenshot, std::vector<Stage> stages)
        : screenshot_(std::move(screenshot)), stages_(std::move(stages)) {
        for (const Stage& s : stages_) QFile::remove(ShotPath(s.shot));
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(50);
    }
    size_t done = 0;

  private:
    void Poll() {
        if (done == stages_.size()) return;
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        // Active too: the keys a script sends next go to the active window.
        if (!modal || !modal->isVisible() || !modal->isActiveWindow() ||
            !stages_[done].ready(*modal)) {
            ticks_ = 0;
            return;
        }
        if (++ticks_ < 6) return;  // painted and settled
        ticks_ = 0;
        stages_[done].look(*modal);
        screenshot_(stages_[done].shot);
        ++done;
    }
    std::function<void(const QString&)> screenshot_;
    std::vector<Stage> stages_;
    QTimer timer_;
    int ticks_ = 0;
};

class CsvOnScreen : public RealDisplayTest {
  protected:
    // Opens the file menu with a click on its title, then `submenu` and `item` with clicks,
    // as a user does. A modal window the item opens runs once the test waits.
    void ChooseFromFileMenu(QMenu* submenu, QAction* item) {
        QAction* file = MenuBarAction(S("ファイル(&F)"));
        ASSERT_NE(file, nullptr);
        Click(form->menuBar(), form->menuBar()->actionGeometry(file).center());
        ASSERT_TRUE(
            WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        auto* fileMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        Click(fileMenu, fileMenu->actionGeometry(submenu->menuAction()).center());
        ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == submenu; }));
        Click(submenu, submenu->actionGeometry(item).center());
    }
    static QMenu* MenuOf(QAction* item) {
        return qobject_cast<QMenu*>(item->associatedObjects().value(0));
    }
    std::function<void(const QString&)> Shooter() {
        return [this](const QString& name) { Screenshot(name); };
    }
    static std::vector<QString> FirstRow(const TCsvImportForm& dialog) {
        std::vector<QString> row;
        const auto* preview = DialogPart<QTableWidget>(dialog, "previewTable");
        for (int c = 0; c < preview->columnCount(); ++c)
            row.push_back(preview->item(0, c) ? preview->item(0, c)->text() : QString());
        return row;
    }
};

// Decimal commas: the automatic separator takes the comma; the user picks the semicolon
// with the keyboard, sees the preview change, and the table and the saved file follow.
// File names typed into Qt's choosers are ASCII: xdotool types other characters through a
// key it remaps for the moment, which does not always arrive.
TEST_F(CsvOnScreen, ImportDialogThroughTheMenuDownToTheSavedFile) {
    const QString csv = workDir.filePath(QStringLiteral("prices.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF");
        f.write(S("りんご;1,5\r\nみかん;2,25\r\n").toUtf8());
    }
    std::vector<QString> autoRow, chosenRow;
    QString autoMessage;
    using Watch = ModalWatch<TCsvImportForm>;
    Watch watch(Shooter(), {{QStringLiteral("csv-import-dialog-auto"),
                             [](TCsvImportForm& d) {
                                 return DialogPart<QTableWidget>(d, "previewTable")->rowCount() ==
                                        2;
                             },
                             [&](TCsvImportForm& d) {
                                 autoRow = FirstRow(d);
                                 autoMessage = DialogPart<QLabel>(d, "messageLabel")->text();
                             }},
                            {QStringLiteral("csv-import-dialog-semicolon"),
                             [](TCsvImportForm& d) {
                                 return DialogPart<QComboBox>(d, "separatorBox")->currentText() ==
                                        S("セミコロン");
                             },
                             [&](TCsvImportForm& d) { chosenRow = FirstRow(d); }}});
    ChooseFromFileMenu(MenuOf(Action(*form, "importCsvAction")), Action(*form, "importCsvAction"));
    RunScript(QStringLiteral("wait_other_active\nchooser=$(xdotool getactivewindow)\n"
                             "xdotool type --delay 20 '%1'\nxdotool key Return\n"
                             "wait_active_not \"$chooser\"\nwait_file '%2'\n"
                             "xdotool key alt+s Down Down\n"
                             "wait_file '%3'\n"
                             "xdotool key Return\nwait_main_active\n")
                  .arg(csv, ShotPath(QStringLiteral("csv-import-dialog-auto")),
                       ShotPath(QStringLiteral("csv-import-dialog-semicolon"))));
    ASSERT_EQ(watch.done, 2u);
    EXPECT_EQ(autoRow, (std::vector<QString>{S("りんご;1"), S("5")}));
    EXPECT_EQ(autoMessage, S("自動で判定: 文字コード: UTF-8、区切り文字: カンマ"));
    EXPECT_EQ(chosenRow, (std::vector<QString>{S("りんご"), S("1,5")}));
    ASSERT_TRUE(WaitFor([this] { return TitleField(*form)->text() == S("prices"); }))
        << TitleField(*form)->text().toStdString();
    Screenshot(QStringLiteral("csv-imported"));

    const QString saved = SaveThroughTheDialog(QStringLiteral("prices.tbn"));
    TTable table = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(saved, table));
    EXPECT_EQ(table.Title, S("prices"));
    ASSERT_EQ(table.Grid.ColCount(), 3);
    ASSERT_EQ(table.Grid.RowCount(), 3);
    EXPECT_EQ(table.CellInfo[1][1].Text, S("りんご"));
    EXPECT_EQ(table.CellInfo[2][1].Text, S("1,5"));
    EXPECT_EQ(table.CellInfo[2][2].Text, S("2,25"));
}

// The export through the menu, Qt's save dialog and the encoding dialog, Shift_JIS chosen
// with its access key: the file holds the typed text in code page 932.
TEST_F(CsvOnScreen, ExportThroughTheMenuInShiftJis) {
    TypeIntoCell(2, 2, QStringLiteral("Tokyo, Osaka"));
    EditCells(*form, [&](TCellInfoArray& cells) { cells[3][3].Text = S("東京"); });
    const QString path = workDir.filePath(QStringLiteral("out.csv"));
    bool utf8First = false;
    ModalWatch<TCsvExportForm> watch(
        Shooter(), {{QStringLiteral("csv-export-dialog"), [](TCsvExportForm&) { return true; },
                     [&](TCsvExportForm& d) {
                         utf8First = DialogPart<QRadioButton>(d, "utf8Button")->isChecked();
                     }},
                    {QStringLiteral("csv-export-dialog-shiftjis"),
                     [](TCsvExportForm& d) {
                         return DialogPart<QRadioButton>(d, "shiftJisButton")->isChecked();
                     },
                     [](TCsvExportForm&) {}}});
    ChooseFromFileMenu(MenuOf(Action(*form, "exportCsvAction")), Action(*form, "exportCsvAction"));
    RunScript(QStringLiteral("wait_other_active\nchooser=$(xdotool getactivewindow)\n"
                             "xdotool type --delay 20 '%1'\nxdotool key Return\n"
                             "wait_active_not \"$chooser\"\nwait_file '%2'\n"
                             "xdotool key alt+j\nwait_file '%3'\nxdotool key Return\n"
                             "wait_main_active\nwait_file '%1'\n")
                  .arg(path, ShotPath(QStringLiteral("csv-export-dialog")),
                       ShotPath(QStringLiteral("csv-export-dialog-shiftjis"))));
    ASSERT_EQ(watch.done, 2u);
    EXPECT_TRUE(utf8First);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, CsvBytes(form->CurrentTable(), TCsvOutputEncoding::ShiftJis));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_TRUE(bytes.contains("\"Tokyo, Osaka\"")) << bytes.toHex().data();
    EXPECT_TRUE(bytes.contains("\x93\x8C\x8B\x9E")) << "東京 in code page 932";
    EXPECT_TRUE(form->Modified()) << "an export saves no table";
}

// A CSV file dragged out of another program's window with the real pointer and dropped on
// the grid: the comma-text import, taken as a copy, down to the saved file.
TEST_F(CsvOnScreen, FileDraggedFromAnotherProgramIsImported) {
    const QString csv = workDir.filePath(QStringLiteral("cities.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("New York,Tokyo\r\n");
    }
    QProcess source;
    source.start(QStringLiteral(TABULON_DRAG_SOURCE), {csv});
    ASSERT_TRUE(source.waitForStarted(kWaitMs));
    // What the source has said so far, line by line.
    QByteArray said;
    auto hasSaid = [&](const char* what) {
        said += source.readAllStandardOutput();
        return said.split('\n').contains(QByteArray(what));
    };
    ASSERT_TRUE(WaitFor([&] { return hasSaid("ready"); })) << said.toStdString();
    // Pressed in the source's window and moved a little: the drag begins.
    RunScript(
        QStringLiteral("src=$(xdotool search --sync --name '^drag source$' | head -1)\n"
                       "eval $(xdotool getwindowgeometry --shell \"$src\")\n"
                       "x0=$((X + WIDTH / 2)); y0=$((Y + HEIGHT / 2))\n"
                       "xdotool mousemove $x0 $y0\nsleep 0.2\nxdotool mousedown 1\nsleep 0.2\n"
                       "for i in 1 2 3 4; do xdotool mousemove $((x0 + 5 * i)) $((y0 + 5 * i)); "
                       "sleep 0.05; done\n"));
    ASSERT_TRUE(WaitFor([&] { return hasSaid("dragging"); })) << said.toStdString();
    // Then across to the program's window in steps, released over the grid.
    const QPoint target =
        Grid(*form)->viewport()->mapToGlobal(Grid(*form)->viewport()->rect().center());
    RunScript(
        QStringLiteral("eval $(xdotool getmouselocation --shell)\n"
                       "for i in $(seq 1 20); do\n"
                       "  xdotool mousemove $((X + (%1 - X) * i / 20)) $((Y + (%2 - Y) * i / 20))\n"
                       "  sleep 0.05\n"
                       "done\n"
                       "sleep 0.3\nxdotool mouseup 1\n")
            .arg(target.x())
            .arg(target.y()));
    // The source ends a while after the drop; what it did is said before.
    ASSERT_TRUE(WaitFor([&] {
        return hasSaid("copy") || hasSaid("move") || hasSaid("link") || hasSaid("ignore");
    })) << said.toStdString();
    EXPECT_TRUE(hasSaid("copy")) << said.toStdString();
    // Its window gone, the save dialog below is the only other window.
    ASSERT_TRUE(source.state() == QProcess::NotRunning || source.waitForFinished(kWaitMs));
    ASSERT_TRUE(WaitFor([this] { return TitleField(*form)->text() == S("cities"); }))
        << TitleField(*form)->text().toStdString();
    Screenshot(QStringLiteral("csv-dropped"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][1].Text, S("York"));
    EXPECT_TRUE(QFile::exists(csv)) << "the dragged file stays where it was";

    const QString saved = SaveThroughTheDialog(QStringLiteral("cities.tbn"));
    TTable table = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(saved, table));
    EXPECT_EQ(table.Title, S("cities"));
    ASSERT_EQ(table.Grid.ColCount(), 4);
    EXPECT_EQ(table.CellInfo[1][1].Text, S("New"));
    EXPECT_EQ(table.CellInfo[3][1].Text, S("Tokyo"));
}

}  // namespace
