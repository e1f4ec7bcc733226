// The standard CSV import and the CSV export from the main window's menus, and files
// dropped on the window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "files/CsvWriter.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

// Decodes UTF-8 bytes, so the Japanese literals compare as QString values whatever the machine's
// locale is.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Tests start from a table that differs from a new one in title, row count, a text, a bold cell
// and a column width, and that counts as changed. A replacement that leaves part of the old table
// behind, or a cancelled command that touches it, shows up in at least one of these.
class CsvCommands : public MainWindowTest {
  protected:
    // The base's SetUp must run first, because the lines after it already use form.
    void SetUp() override {
        MainWindowTest::SetUp();
        TitleField(*form)->setText(S("元の表"));
        Action(*form, "addRowAction")->trigger();
        EditCells(*form, [&](TCellInfoArray& cells) {
            // The first index is the column and the second the row: this is column 2, row 3. The
            // bottom row was added just before.
            cells[2][3].Text = S("keep me");
            cells[2][3].Bold = true;
        });
        // 123 is not the default width of 64, so the import test can tell a fresh table from one
        // that kept the old sizes.
        Grid(*form)->OnSizeColumn(2, 123);
        // The tests that queue the save question rely on this state. With an unchanged table the
        // question would not come and its queued answer would be left over.
        ASSERT_TRUE(form->Modified());
    }
    // Returns the path inside the temporary folder. The write is checked with EXPECT because
    // googletest's ASSERT macros cannot be used in a function that returns a value.
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    // The fixture's table is changed: replacing it asks first.
    void ExpectQuestion(TAnswer answer) {
        dialogs->ExpectConfirmOrCancel(S("変更を保存しますか？"), answer);
    }
    // The import dialog, answered by `answer` after the test looked at it and chose.
    void ExpectImportDialog(const std::function<int(TCsvImportForm&)>& answer) {
        // The std::function is copied into the lambda. The dialog opens later, when the action is
        // triggered, and by then the argument behind the reference is gone. What a test's own
        // lambda captures by reference is still alive, since the trigger happens in the same test
        // body.
        dialogs->ExpectExec([answer](QDialog& dialog) {
            // With a dialog of another type the cast gives null: the test fails, but the dialog is
            // rejected and the run goes on without touching a null pointer.
            auto* form = qobject_cast<TCsvImportForm*>(&dialog);
            EXPECT_NE(form, nullptr) << "the import dialog";
            return form ? answer(*form) : int(QDialog::Rejected);
        });
    }
    // The counterpart for the export dialog, with the same copy of the callback and the same
    // rejection of a wrong dialog type.
    void ExpectExportDialog(const std::function<int(TCsvExportForm&)>& answer) {
        dialogs->ExpectExec([answer](QDialog& dialog) {
            auto* form = qobject_cast<TCsvExportForm*>(&dialog);
            EXPECT_NE(form, nullptr) << "the export dialog";
            return form ? answer(*form) : int(QDialog::Rejected);
        });
    }
    // Removed with its contents when the fixture is destroyed, so paths from Write() hold for one
    // test.
    QTemporaryDir dir;
};

// Finds the menus from the actions upwards, through the objects an action was added to, so no menu
// needs a name of its own here.
TEST_F(CsvCommands, MenusNameTheCommands) {
    EXPECT_EQ(Action(*form, "importCsvAction")->text(), S("CSV形式 (表計算ソフト)..."));
    EXPECT_EQ(Action(*form, "exportCsvAction")->text(), S("CSV形式..."));
    // Beside the comma-text import, in the file menu's import and export submenus.
    QMenu* import = Action(*form, "importCommaTextAction")->associatedObjects().isEmpty()
                        ? nullptr
                        : qobject_cast<QMenu*>(
                              Action(*form, "importCommaTextAction")->associatedObjects().first());
    ASSERT_NE(import, nullptr);
    // Comparing the whole list fixes the order too, and fails if a third entry is added to the
    // submenu.
    EXPECT_EQ(import->actions(), (QList<QAction*>{Action(*form, "importCommaTextAction"),
                                                  Action(*form, "importCsvAction")}));
    QMenu* exportMenu =
        qobject_cast<QMenu*>(Action(*form, "exportCsvAction")->associatedObjects().first());
    ASSERT_NE(exportMenu, nullptr);
    EXPECT_EQ(exportMenu->title(), S("エクスポート(&E)"));
    // A submenu sits in its parent as its menuAction(), so the menu that holds this action is the
    // one above.
    QMenu* file = qobject_cast<QMenu*>(import->menuAction()->associatedObjects().first());
    ASSERT_NE(file, nullptr);
    const QList<QAction*> items = file->actions();
    const qsizetype at = items.indexOf(import->menuAction());
    // Both bounds are asserted before items[at + 1] is read: indexOf() gives -1 for a missing
    // entry, and the import submenu could be the last one.
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, items.size());
    EXPECT_EQ(items[at + 1], exportMenu->menuAction());
}

// The question, the file, the dialog with a changed choice, OK: a new table of the cells the
// dialog showed, default formats and sizes, titled by the file's name, unchanged, no history.
TEST_F(CsvCommands, ImportMakesANewTableOfThePreviewedCells) {
    // Semicolons separate the fields, so the commas in 1,5 and 2,25 must stay inside their cells.
    // The first row has two fields and the second three, and the name holds two dots, of which
    // only the last begins the extension: the title becomes prices.v2.
    const QString path =
        Write("prices.v2.csv",
              QStringLiteral("りんご;1,5\r\nみかん;2,25;x\r\n").toUtf8().prepend("\xEF\xBB\xBF"));
    // The answers are queued in the order the command asks for them: question, chooser, import
    // dialog.
    ExpectQuestion(TAnswer::No);
    dialogs->ExpectOpenFile(path);
    QString previewed;
    ExpectImportDialog([&](TCsvImportForm& dialog) {
        auto* separatorBox = DialogPart<QComboBox>(dialog, "separatorBox");
        separatorBox->setCurrentIndex(separatorBox->findText(S("セミコロン")));
        // Read after the separator was changed, so it shows the preview's reaction. The preview
        // counts from 0 as (row, column) without headers: item(0, 1) is the cell that becomes
        // CellInfo[2][1], column 2 of row 1.
        previewed = DialogPart<QTableWidget>(dialog, "previewTable")->item(0, 1)->text();
        DialogPart<QPushButton>(dialog, "okButton")->click();
        return dialog.result();
    });
    Action(*form, "importCsvAction")->trigger();
    EXPECT_EQ(previewed, S("1,5"));
    EXPECT_EQ(TitleField(*form)->text(), S("prices.v2"));
    // The header column and row are counted as well: three fields make 4 columns, two lines make 3
    // rows.
    EXPECT_EQ(Grid(*form)->ColCount(), 4);
    EXPECT_EQ(Grid(*form)->RowCount(), 3);
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, S("りんご"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][1].Text, S("1,5"));
    EXPECT_EQ(form->CurrentTable().CellInfo[3][2].Text, S("x"));
    EXPECT_EQ(Grid(*form)->ColWidth(2), 64) << "a new table: default sizes";
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, S("2,25"));
    EXPECT_FALSE(form->CurrentTable().CellInfo[2][2].Bold);
    EXPECT_FALSE(form->Modified()) << "the table is what the file holds";
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled()) << "the history starts anew";
    // The chooser offers the file again, as the comma-text import does.
    dialogs->ExpectOpenFile(std::nullopt);
    Action(*form, "importCommaTextAction")->trigger();
    // One entry for each of the two choosers: the first was offered no name, the second the file
    // just imported.
    EXPECT_EQ(dialogs->namesOffered, (std::vector<QString>{QString(), path}));
}

// Every way out before OK leaves the table as it was.
TEST_F(CsvCommands, CancelledOrFailedImportChangesNothing) {
    const QString good = Write("good.csv", "a,b\r\n");
    // The bytes FF and FE occur nowhere in valid UTF-8. They stand in the second line, which the
    // message has to name.
    const QString bad = Write("bad.csv", "a,b\r\nc,\xFF\xFE\r\n");
    // A copy, so it keeps the state from before the loop whatever the commands do to the form's
    // table.
    const TTable before = form->CurrentTable();
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    // The scripts stop at successive points: at the question, at the chooser, on reading the file,
    // and in the import dialog. Each queues just the dialogs that should appear up to its stop.
    const Case cases[] = {
        {"question cancelled", [&] { ExpectQuestion(TAnswer::Cancel); }},
        {"chooser cancelled",
         [&] {
             ExpectQuestion(TAnswer::No);
             dialogs->ExpectOpenFile(std::nullopt);
         }},
        {"missing file",
         [&] {
             ExpectQuestion(TAnswer::No);
             // This file is not written anywhere, so the reading fails after a name was chosen. No
             // import dialog is queued, as the error message should be the end of it.
             const QString gone = dir.filePath(QStringLiteral("gone.csv"));
             dialogs->ExpectOpenFile(gone);
             dialogs->ExpectError(S("ファイル %1 は開けません: ファイルがありません.").arg(gone));
         }},
        {"dialog cancelled",
         [&] {
             ExpectQuestion(TAnswer::No);
             dialogs->ExpectOpenFile(good);
             ExpectImportDialog([](TCsvImportForm& dialog) {
                 DialogPart<QPushButton>(dialog, "cancelButton")->click();
                 return dialog.result();
             });
         }},
        {"invalid bytes: OK disabled",
         [&] {
             ExpectQuestion(TAnswer::No);
             dialogs->ExpectOpenFile(bad);
             ExpectImportDialog([&](TCsvImportForm& dialog) {
                 auto* encodingBox = DialogPart<QComboBox>(dialog, "encodingBox");
                 // Chosen explicitly, so the expected message does not depend on the encoding the
                 // dialog starts with.
                 encodingBox->setCurrentIndex(encodingBox->findText(S("UTF-8")));
                 EXPECT_EQ(DialogPart<QLabel>(dialog, "messageLabel")->text(),
                           S("ファイル %1 の 2 行目に UTF-8 として読めないバイトがあります.")
                               .arg(QFileInfo(bad).absoluteFilePath()));
                 auto* okButton = DialogPart<QPushButton>(dialog, "okButton");
                 EXPECT_FALSE(okButton->isEnabled());
                 okButton->click();  // a disabled button does nothing
                 // The result still has its starting value 0, which is QDialog::Rejected, so the
                 // command sees a cancelled dialog.
                 return dialog.result();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers have to be queued before the trigger, because the dialogs run inside it.
        c.script();
        Action(*form, "importCsvAction")->trigger();
        // Catches a command that gave up too early: a queued dialog that did not appear is still
        // waiting here.
        EXPECT_TRUE(dialogs->AllAnswered());
        EXPECT_EQ(form->CurrentTable(), before);
        // The table must also stay changed for the next case, whose script expects the save
        // question again.
        EXPECT_TRUE(form->Modified());
    }
}

// The question answered Yes saves the table first, then the import goes on.
TEST_F(CsvCommands, ImportAfterSavingTheChangedTable) {
    const QString saved = dir.filePath(QStringLiteral("saved.tbn"));
    const QString csv = Write("t.csv", "x\r\n");
    // Copied before the import, since afterwards the form holds the CSV's table and the saved file
    // could not be compared with the old one.
    const TTable changed = form->CurrentTable();
    ExpectQuestion(TAnswer::Yes);
    // Answering Yes brings up the save dialog before the CSV chooser, so its answer is queued
    // between the two.
    dialogs->ExpectSaveFile(saved);
    dialogs->ExpectOpenFile(csv);
    ExpectImportDialog([](TCsvImportForm& dialog) {
        DialogPart<QPushButton>(dialog, "okButton")->click();
        return dialog.result();
    });
    Action(*form, "importCsvAction")->trigger();
    EXPECT_EQ(ReadBytes(saved), WorkFileBytes(changed));
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].Text, S("x"));
}

TEST_F(CsvCommands, ExportWritesTheChosenEncodingAndKeepsTheTableAsItIs) {
    // The text has a comma and quotation marks, which CSV must quote, and Japanese characters,
    // whose bytes differ between the two encodings.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[1][1].Text = S("表, \"引用\""); });
    struct Case {
        const char* name;
        bool shiftJis;
        TCsvOutputEncoding encoding;
    };
    // UTF-8 goes first. The dialog should open with UTF-8 selected in both rounds, the second time
    // because it was the last choice.
    const Case cases[] = {{"UTF-8 by default", false, TCsvOutputEncoding::Utf8},
                          {"Shift_JIS", true, TCsvOutputEncoding::ShiftJis}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".csv"));
        dialogs->ExpectSaveFile(path);
        ExpectExportDialog([&](TCsvExportForm& dialog) {
            EXPECT_TRUE(DialogPart<QRadioButton>(dialog, "utf8Button")->isChecked())
                << "UTF-8 first, then the last choice";
            if (c.shiftJis) DialogPart<QRadioButton>(dialog, "shiftJisButton")->click();
            DialogPart<QPushButton>(dialog, "okButton")->click();
            return dialog.result();
        });
        Action(*form, "exportCsvAction")->trigger();
        // The whole file is compared with the writer's own output for the unchanged table, so a
        // wrong encoding or a missing cell shows.
        EXPECT_EQ(ReadBytes(path), CsvBytes(form->CurrentTable(), c.encoding));
        EXPECT_TRUE(form->Modified()) << "an export saves no table";
        EXPECT_EQ(TitleField(*form)->text(), S("元の表"));
        // Back to UTF-8 for the next case: the choice is kept for the run.
        if (c.shiftJis) {
            dialogs->ExpectSaveFile(path);
            ExpectExportDialog([](TCsvExportForm& dialog) {
                EXPECT_TRUE(DialogPart<QRadioButton>(dialog, "shiftJisButton")->isChecked())
                    << "the last choice";
                return int(QDialog::Rejected);
            });
            Action(*form, "exportCsvAction")->trigger();
        }
    }
    // The comparison in the loop would pass if the writer itself dropped the byte order mark. This
    // checks the three bytes on their own.
    ASSERT_TRUE(
        ReadBytes(dir.filePath(QStringLiteral("UTF-8 by default.csv"))).startsWith("\xEF\xBB\xBF"));
    // The work file's save dialog still offers no name: an export is not a save.
    dialogs->ExpectSaveFile(std::nullopt);
    Action(*form, "saveAction")->trigger();
    EXPECT_EQ(dialogs->namesOffered.back(), QString());
}

TEST_F(CsvCommands, ExportRefusesATextWithoutShiftJisFormAndWritesNothing) {
    // The target exists already. The refusal must come before the file is opened for writing, or
    // its old contents would be lost.
    const QString path = Write("old.csv", "old contents");
    // The character lies beyond U+FFFF and takes two QChars, yet the message must show it whole
    // with one code point. The cell is column 3, row 2, and the harmless letters before it show
    // that the message picks out the offending character.
    EditCells(*form, [&](TCellInfoArray& cells) { cells[3][2].Text = S("ok 😀"); });
    dialogs->ExpectSaveFile(path);
    ExpectExportDialog([](TCsvExportForm& dialog) {
        DialogPart<QRadioButton>(dialog, "shiftJisButton")->click();
        DialogPart<QPushButton>(dialog, "okButton")->click();
        return dialog.result();
    });
    dialogs->ExpectError(S("列 3 行 2 のセルの文字「😀」(U+1F600) は Shift_JIS で書けません."));
    Action(*form, "exportCsvAction")->trigger();
    EXPECT_EQ(ReadBytes(path), QByteArray("old contents"));
    EXPECT_TRUE(form->Modified());

    // Cancelled at either step: nothing is written.
    const QString other = dir.filePath(QStringLiteral("other.csv"));
    dialogs->ExpectSaveFile(other);
    ExpectExportDialog([](TCsvExportForm& dialog) {
        DialogPart<QPushButton>(dialog, "cancelButton")->click();
        return dialog.result();
    });
    Action(*form, "exportCsvAction")->trigger();
    dialogs->ExpectSaveFile(std::nullopt);
    Action(*form, "exportCsvAction")->trigger();
    EXPECT_FALSE(QFileInfo::exists(other));
}

// ---- Files dropped on the window ----------------------------------------------------------

class DroppedFiles : public CsvCommands {
  protected:
    // Drags files over `target` and, when it takes them, drops them there; true when taken.
    bool Drop(QWidget* target, const QStringList& paths,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        // The events keep a pointer to this object, so it must outlive both of them.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        data.setText(paths.join(u'\n'));  // file managers offer the names as text too
        const QPointF at = target->rect().center();
        QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that a true isAccepted() afterwards comes from a handler that took the
        // drag.
        enter.setAccepted(false);
        QApplication::sendEvent(target, &enter);
        // A refused drag gets no drop event, just as the platform sends none after a refused
        // enter.
        if (!enter.isAccepted()) return false;
        // Holds also when the source offers a move besides the copy: a source told that its file
        // was moved might delete it.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "the source keeps its file";
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        Settle();
        return true;
    }
};

TEST_F(DroppedFiles, WorkFileOpensAndCsvIsImportedByTheCommaTextRule) {
    TTable other = FreshTable();
    other.Title = S("落とした表");
    other.CellInfo[2][2].Text = S("dropped");
    // The upper-case extension checks that the kind of file is recognised without regard to case.
    const QString tbn = Write("dropped.TBN", WorkFileBytes(other));
    const QString csv = Write("cities.csv", "New York,Tokyo\r\n");

    ExpectQuestion(TAnswer::No);
    ASSERT_TRUE(Drop(form.get(), {tbn}));
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(TitleField(*form)->text(), S("落とした表"));
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, S("dropped"));
    // The unchanged state is also what lets the next drop go through with no question queued.
    EXPECT_FALSE(form->Modified());

    // An unchanged table is replaced without a question; over the title field too.
    ASSERT_TRUE(Drop(TitleField(*form), {csv}));
    EXPECT_EQ(TitleField(*form)->text(), S("cities"));
    // The line becomes New, York and Tokyo: three fields and the header column make 4.
    EXPECT_EQ(Grid(*form)->ColCount(), 4) << "a blank separates, as in CSV形式...";
    EXPECT_EQ(form->CurrentTable().CellInfo[2][1].Text, S("York"));
    // The choosers offer the dropped files next.
    dialogs->ExpectOpenFile(std::nullopt);
    Action(*form, "openAction")->trigger();
    dialogs->ExpectOpenFile(std::nullopt);
    Action(*form, "importCommaTextAction")->trigger();
    // The work file chooser and the CSV chooser remember their names separately: each offers the
    // file of its own kind.
    EXPECT_EQ(dialogs->namesOffered, (std::vector<QString>{tbn, csv}));
}

// Refusal must already happen when the drag enters, so Drop() returns false and queues no dialog.
TEST_F(DroppedFiles, OtherDragsAreNotTaken) {
    const QString csv = Write("a.csv", "a\r\n");
    const QString tbn = Write("b.tbn", WorkFile(QString()));
    const QString txt = Write("c.txt", "c\r\n");
    const TTable before = form->CurrentTable();
    struct Case {
        const char* name;
        QStringList paths;
        Qt::DropActions actions;
    };
    // The CSV and the work file in the second case would each be taken alone; it is their number
    // that is refused. In the last case the file itself is fine, but a move is all the source
    // offers.
    const Case cases[] = {
        {"another kind of file", {txt}, Qt::CopyAction},
        {"two files", {csv, tbn}, Qt::CopyAction},
        {"a folder", {dir.path()}, Qt::CopyAction},
        {"a move only", {csv}, Qt::MoveAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Drop(form.get(), c.paths, c.actions));
        // The drag also carries the paths as plain text, which a line edit would accept by itself
        // and insert.
        EXPECT_FALSE(Drop(TitleField(*form), c.paths, c.actions)) << "nor typed into the title";
        EXPECT_EQ(form->CurrentTable(), before);
        EXPECT_EQ(TitleField(*form)->text(), S("元の表"));
    }
}

TEST_F(DroppedFiles, QuestionCancelledOrFailedReadKeepsTheTable) {
    const QString csv = Write("a.csv", "a\r\n");
    // The elements are left open, so the file can be read from disk but not parsed.
    const QString broken = Write("broken.tbn", "<Root><Grid>");
    const TTable before = form->CurrentTable();
    ExpectQuestion(TAnswer::Cancel);
    // The drop itself is taken, hence true. The cancelled question then keeps the file from being
    // loaded.
    ASSERT_TRUE(Drop(form.get(), {csv}));
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(form->CurrentTable(), before);

    // The reader's own message, as opening the file through the menu shows it.
    QString message;
    try {
        // A separate table takes whatever the reader fills in before it fails, so the form's table
        // stays out of it.
        TTable scratch = FreshTable();
        ReadWorkFile(broken, scratch);
    } catch (const TabulonError& e) {
        message = ErrorBoxText(e.Message());
    }
    // Without an exception the message would stay empty, and the expectation below would be set up
    // with no text.
    ASSERT_FALSE(message.isEmpty());
    // The cancelled drop left the table changed, so the question comes a second time.
    ExpectQuestion(TAnswer::No);
    dialogs->ExpectError(message);
    ASSERT_TRUE(Drop(form.get(), {broken}));
    EXPECT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(form->CurrentTable(), before);
}

}  // namespace
