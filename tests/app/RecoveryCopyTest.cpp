#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include "app/RecoveryCopy.h"
#include "files/RecoveryFiles.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

const QString kRestoreQuestion = QStringLiteral("前回終了しなかった表を復元しますか？");
const QString kSaveQuestion = QStringLiteral("変更を保存しますか？");

// Long enough for every wait here to end on its condition, never on the clock.
constexpr int kWaitMs = 20000;

// A table as a crashed run may have left it: a title, a cell typed and a row added.
TTable LeftTable() {
    TTable t = FreshTable();
    t.Title = QStringLiteral("売上 4月");
    t.AddRow();
    t.CellInfo[2][5].Text = QStringLiteral("残っていた\r\n二行");
    t.CellInfo[1][1].Bold = true;
    return t;
}

TTable Read(const QString& path) {
    TTable t = FreshTable();
    ReadWorkFile(path, t);
    return t;
}

class RecoveryCopy : public MainWindowTest {
  protected:
    void TearDown() override {
        recovery.reset();  // before the window it watches
        MainWindowTest::TearDown();
    }
    // This run's copy keeper on the test's folder, with a short delay; the table is copied
    // for the writer one column per turn of the event loop.
    TRecoveryCopy& Keeper(TRecoveryTiming timing = {10ms, 50ms, 60s, 0ms}) {
        recovery =
            std::make_unique<TRecoveryCopy>(form->Document(), DialogsOf(*form), folder, timing);
        return *recovery;
    }
    // A copy left by a run that ended without removing it.
    QString LeaveCopy(const TTable& table) {
        std::unique_ptr<TRecoverySlot> slot = TRecoverySlot::Create(folder);
        EXPECT_NE(slot, nullptr);
        EXPECT_TRUE(slot->Write(WorkFileBytes(table)));
        return slot->CopyPath();  // the slot's lock goes with it, as with its program
    }
    QStringList Copies() const {
        return QDir(folder).entryList({QStringLiteral("*.tbn")}, QDir::Files);
    }
    // A change the user makes: text typed into a cell and left.
    void TypeIntoCell(int col, int row, const QString& text) {
        ClickCell(col, row);
        TypeIntoEditor(text);
        ClickCell(col == 1 ? 2 : 1, row);
        ASSERT_EQ(form->CurrentTable().CellInfo[col][row].Text, text);
    }
    static bool WaitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kWaitMs);
    }
    bool WaitForWrite(QSignalSpy& ended) {
        return WaitFor([&] { return !ended.isEmpty(); }) && ended.takeFirst().at(0).toBool();
    }

    QTemporaryDir temp;
    QString folder = temp.filePath(QStringLiteral("recovery"));
    std::unique_ptr<TRecoveryCopy> recovery;
};

TEST_F(RecoveryCopy, AChangeIsWrittenAfterTheDelayAndFollowedByLaterChanges) {
    TRecoveryCopy& keeper = Keeper({10ms, 300ms, 60s, 0ms});
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    TypeIntoCell(2, 2, QStringLiteral("typed"));
    // Not at once: a change is written when it has stood for the delay.
    EXPECT_TRUE(Copies().isEmpty());
    ASSERT_TRUE(WaitForWrite(ended));
    EXPECT_EQ(Read(keeper.CopyPath()), form->CurrentTable());
    TitleField(*form)->setText(QStringLiteral("題"));
    ASSERT_TRUE(WaitForWrite(ended));
    const TTable copy = Read(keeper.CopyPath());
    EXPECT_EQ(copy.Title, QStringLiteral("題"));
    EXPECT_EQ(copy, form->CurrentTable());
    EXPECT_EQ(Copies().size(), 1);
}

// The table is copied for the writer a column at a time between events; a change made
// meanwhile starts the copy again, so that no copy mixes two states of the table.
TEST_F(RecoveryCopy, AChangeWhileTheTableIsCopiedStartsTheCopyAgain) {
    TRecoveryCopy& keeper = Keeper({10ms, 10ms, 60s, 0ms});
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    for (int i = 0; i < 400; ++i)
        Action(*form, "addColumnAction")->trigger();  // columns to copy one by one
    ASSERT_TRUE(WaitFor([&] { return keeper.Writing(); }));
    ASSERT_TRUE(ended.isEmpty());
    TitleField(*form)->setText(QStringLiteral("changed while copied"));
    ASSERT_TRUE(WaitForWrite(ended));
    const TTable copy = Read(keeper.CopyPath());
    EXPECT_EQ(copy.Title, QStringLiteral("changed while copied"));
    EXPECT_EQ(copy, form->CurrentTable());
}

// A table shown in place of the one being copied (opened, imported, dropped, made new,
// restored) ends the copy: nothing of the old table is written, and no slice of the copy
// reaches into the new table, which here is smaller. Opening and restoring are made to give
// the new table the very revision number the copy was taken at, so that only the table's
// identity tells them apart.
enum class Replacement { Open, CommaTextImport, StandardImport, Drop, New, Restore };

class RecoveryCopyEnded : public RecoveryCopy, public ::testing::WithParamInterface<Replacement> {};

TEST_P(RecoveryCopyEnded, WhenAnotherTableIsShown) {
    TTable small = FreshTable();
    small.Title = QStringLiteral("小さい表");
    small.Grid.SetColCount(3);
    small.Grid.SetRowCount(2);
    small.InitCellInfo();
    small.CellInfo[1][1].Text = QStringLiteral("new");
    const QString tbn = temp.filePath(QStringLiteral("small.tbn"));
    const QString csv = temp.filePath(QStringLiteral("small.csv"));
    ASSERT_TRUE(WriteBytes(tbn, WorkFileBytes(small)));
    ASSERT_TRUE(WriteBytes(csv, "new\r\n"));

    TRecoveryCopy& keeper = Keeper({10ms, 10ms, 60s, 0ms});
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    for (int i = 0; i < 400; ++i)
        Action(*form, "addColumnAction")->trigger();  // columns to copy one by one
    ASSERT_TRUE(WaitFor([&] { return keeper.Writing(); }));
    const std::uint64_t revision = form->CurrentTable().Revision();
    // A few columns copied, far from all of them.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(keeper.Writing());
    ASSERT_TRUE(ended.isEmpty());

    const auto discard = [&] { dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::No); };
    bool changed = false;
    switch (GetParam()) {
        case Replacement::Open:
            discard();
            dialogs->ExpectOpenFile(tbn);
            Action(*form, "openAction")->trigger();
            ASSERT_EQ(form->CurrentTable().Revision(), revision) << "the case this test is for";
            break;
        case Replacement::CommaTextImport:
            discard();
            dialogs->ExpectOpenFile(csv);
            Action(*form, "importCommaTextAction")->trigger();
            break;
        case Replacement::StandardImport:
            discard();
            dialogs->ExpectOpenFile(csv);
            dialogs->ExpectExec([](QDialog&) { return int(QDialog::Accepted); });
            Action(*form, "importCsvAction")->trigger();
            break;
        case Replacement::Drop: {
            discard();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(tbn)});
            const QPoint at = form->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &drop);
            // The file is read from the event loop after the drop; copy slices run before.
            ASSERT_TRUE(WaitFor([&] { return dialogs->AllAnswered(); }));
            break;
        }
        case Replacement::New:
            discard();  // the one question: No discards the changes and makes the table new
            Action(*form, "newTableAction")->trigger();
            break;
        case Replacement::Restore: {
            // Restored as changed (the title shown counts as a change too), it takes a
            // revision a few after its last one: how many, a window of its own shows.
            std::unique_ptr<TMainForm> probe = CreateForms();
            probe->RestoreTable(TTable(small));
            const std::uint64_t step = probe->CurrentTable().Revision() - small.Revision();
            probe.reset();
            TTable restored = small;
            while (restored.Revision() + step < revision) restored.MarkChanged();
            form->RestoreTable(std::move(restored));
            ASSERT_EQ(form->CurrentTable().Revision(), revision) << "the case this test is for";
            changed = true;
            break;
        }
    }
    ASSERT_TRUE(dialogs->AllAnswered());
    ASSERT_LT(form->CurrentTable().Grid.ColCount(), 400);
    if (changed) {
        // The first copy written is the new table's, whole.
        ASSERT_TRUE(WaitForWrite(ended));
        EXPECT_EQ(Read(keeper.CopyPath()), form->CurrentTable());
    } else {
        // Nothing unsaved: nothing is written, and no copy is left.
        QTest::qWait(300);
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_FALSE(keeper.Writing());
        EXPECT_TRUE(Copies().isEmpty());
    }
}

std::string ReplacementName(const ::testing::TestParamInfo<Replacement>& info) {
    static const char* const names[] = {"Open", "CommaTextImport", "StandardImport", "Drop",
                                        "New",  "Restore"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, RecoveryCopyEnded,
                         ::testing::Values(Replacement::Open, Replacement::CommaTextImport,
                                           Replacement::StandardImport, Replacement::Drop,
                                           Replacement::New, Replacement::Restore),
                         ReplacementName);

TEST_F(RecoveryCopy, AnUnchangedTableHasNoCopy) {
    TRecoveryCopy& keeper = Keeper({10ms, 10ms, 60s, 0ms});
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    // Moving around and looking at cells changes nothing.
    ClickCell(3, 3);
    ClickCell(1, 2);
    QTest::qWait(300);
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(Copies().isEmpty());
}

// The ways back to a table with nothing unsaved, each of which removes the copy.
enum class Unchange { Save, UndoToSaved, NewTable };

class RecoveryCopyRemoved : public RecoveryCopy, public ::testing::WithParamInterface<Unchange> {};

TEST_P(RecoveryCopyRemoved, WhenNothingIsLeftUnsaved) {
    TRecoveryCopy& keeper = Keeper();
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    TypeIntoCell(2, 2, QStringLiteral("typed"));
    ASSERT_TRUE(WaitForWrite(ended));
    ASSERT_EQ(Copies().size(), 1);
    const QString saved = temp.filePath(QStringLiteral("saved.tbn"));
    switch (GetParam()) {
        case Unchange::Save:
            dialogs->ExpectSaveFile(saved);
            Action(*form, "saveAction")->trigger();
            break;
        case Unchange::UndoToSaved:
            Action(*form, "undoAction")->trigger();
            break;
        case Unchange::NewTable:
            dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::No);
            Action(*form, "newTableAction")->trigger();
            break;
    }
    ASSERT_FALSE(form->Modified());
    EXPECT_TRUE(WaitFor([&] { return Copies().isEmpty(); }));
    // A change after it is kept again.
    TypeIntoCell(3, 3, QStringLiteral("more"));
    ASSERT_TRUE(WaitForWrite(ended));
    EXPECT_EQ(Read(keeper.CopyPath()).CellInfo[3][3].Text, QStringLiteral("more"));
}

INSTANTIATE_TEST_SUITE_P(Ways, RecoveryCopyRemoved,
                         ::testing::Values(Unchange::Save, Unchange::UndoToSaved,
                                           Unchange::NewTable),
                         [](const ::testing::TestParamInfo<Unchange>& info) {
                             return std::string(info.param == Unchange::Save          ? "Save"
                                                : info.param == Unchange::UndoToSaved ? "Undo"
                                                                                      : "New");
                         });

TEST_F(RecoveryCopy, ACleanExitRemovesCopyAndLock) {
    TRecoveryCopy& keeper = Keeper();
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    TypeIntoCell(2, 2, QStringLiteral("typed"));
    ASSERT_TRUE(WaitForWrite(ended));
    // Closing with the changes discarded is a clean exit too.
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::No);
    ASSERT_TRUE(form->close());
    keeper.Finish();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty())
        << QDir(folder).entryList(QDir::Files).join(u' ').toStdString();
}

TEST_F(RecoveryCopy, ACopyLeftBehindIsOfferedAndYesOpensItAsChanged) {
    const TTable left = LeftTable();
    const QString path = LeaveCopy(left);
    dialogs->ExpectConfirm(kRestoreQuestion, true);
    TRecoveryCopy& keeper = Keeper();
    keeper.Start();
    ASSERT_TRUE(dialogs->AllAnswered());
    EXPECT_EQ(form->CurrentTable(), left);
    EXPECT_EQ(TitleField(*form)->text(), left.Title);
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(Grid(*form)->RowCount(), 6);
    // It is this run's copy now, kept until the table is saved or the program ends.
    EXPECT_EQ(keeper.CopyPath(), path);
    EXPECT_EQ(Copies().size(), 1);
    // Closing asks whether to save it; cancelled, it stays open.
    dialogs->ExpectConfirmOrCancel(kSaveQuestion, TAnswer::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // A change on it replaces the copy.
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    TitleField(*form)->setText(QStringLiteral("売上 5月"));
    ASSERT_TRUE(WaitForWrite(ended));
    EXPECT_EQ(Read(path).Title, QStringLiteral("売上 5月"));
    EXPECT_EQ(Copies().size(), 1);
}

TEST_F(RecoveryCopy, NoRemovesTheCopyAndKeepsTheNewTable) {
    LeaveCopy(LeftTable());
    dialogs->ExpectConfirm(kRestoreQuestion, false);
    Keeper().Start();
    EXPECT_EQ(form->CurrentTable(), FreshTable());
    EXPECT_FALSE(form->Modified());
    EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(RecoveryCopy, SeveralCopiesLeftAreOfferedOneAtEachStartNewestFirst) {
    TTable older = LeftTable();
    older.Title = QStringLiteral("older");
    const QString olderPath = LeaveCopy(older);
    QFile f(olderPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                              QFileDevice::FileModificationTime));
    f.close();
    LeaveCopy(LeftTable());
    dialogs->ExpectConfirm(kRestoreQuestion, false);
    Keeper().Start();
    EXPECT_EQ(Copies(), QStringList{QFileInfo(olderPath).fileName()});
    EXPECT_EQ(form->CurrentTable(), FreshTable());
    // The next start offers the older one.
    recovery.reset();
    dialogs->ExpectConfirm(kRestoreQuestion, true);
    Keeper().Start();
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("older"));
    EXPECT_TRUE(form->Modified());
}

TEST_F(RecoveryCopy, ACopyThatCannotBeReadIsReportedAndKept) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("1-broken.tbn"));
    const QByteArray broken = "<?xml version=\"1.0\"?>\r\n<Root><Title>";
    ASSERT_TRUE(WriteBytes(path, broken));
    QString message;
    try {
        TTable t = FreshTable();
        ReadWorkFileBytes(broken, t);
    } catch (const TabulonError& e) {
        message = e.Message();
    }
    ASSERT_FALSE(message.isEmpty());
    dialogs->ExpectConfirm(kRestoreQuestion, true);
    dialogs->ExpectError(ErrorBoxText(message));
    TRecoveryCopy& keeper = Keeper();
    keeper.Start();
    EXPECT_EQ(form->CurrentTable(), FreshTable());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_NE(keeper.CopyPath(), path);
}

// Two windows of programs running at once, each keeping its copy in the same folder.
TEST_F(RecoveryCopy, ProgramsRunningAtOnceKeepTheirOwnCopiesAndLeaveEachOthersAlone) {
    std::unique_ptr<TMainForm> other = CreateForms();
    other->SetDialogs(std::make_unique<TScriptedDialogs>());
    auto otherKeeper = std::make_unique<TRecoveryCopy>(other->Document(), DialogsOf(*other), folder,
                                                       TRecoveryTiming{10ms, 50ms, 60s, 0ms});
    otherKeeper->Start();
    TRecoveryCopy& keeper = Keeper();
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    QSignalSpy otherEnded(otherKeeper.get(), &TRecoveryCopy::WriteEnded);
    TypeIntoCell(2, 2, QStringLiteral("mine"));
    TitleField(*other)->setText(QStringLiteral("theirs"));
    ASSERT_TRUE(WaitForWrite(ended));
    ASSERT_TRUE(WaitForWrite(otherEnded));
    ASSERT_NE(keeper.CopyPath(), otherKeeper->CopyPath());
    EXPECT_EQ(Read(keeper.CopyPath()), form->CurrentTable());
    EXPECT_EQ(Read(otherKeeper->CopyPath()), other->CurrentTable());
    EXPECT_EQ(Copies().size(), 2);

    // A third program started now asks nothing: both copies belong to running programs.
    std::unique_ptr<TMainForm> third = CreateForms();
    third->SetDialogs(std::make_unique<TScriptedDialogs>());
    {
        TRecoveryCopy thirdKeeper(third->Document(), DialogsOf(*third), folder);
        thirdKeeper.Start();
        EXPECT_EQ(third->CurrentTable(), FreshTable());
        thirdKeeper.Finish();
    }
    EXPECT_EQ(Copies().size(), 2);

    // One ends cleanly; the other's copy stays.
    otherKeeper->Finish();
    EXPECT_EQ(Copies(), QStringList{QFileInfo(keeper.CopyPath()).fileName()});
    otherKeeper.reset();
}

TEST_F(RecoveryCopy, AFailedWriteIsQuietAndTriedAgainAfterThePause) {
    // A file where the folder should be: nothing can be written there.
    ASSERT_TRUE(WriteBytes(folder, "in the way"));
    TRecoveryCopy& keeper = Keeper({10ms, 10ms, 2s, 0ms});
    keeper.Start();
    QSignalSpy ended(&keeper, &TRecoveryCopy::WriteEnded);
    TypeIntoCell(2, 2, QStringLiteral("typed"));
    // No dialog: the scripted dialogs fail the test on any.
    ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }));
    EXPECT_FALSE(ended.takeFirst().at(0).toBool());
    // Changes go on; no new attempt before the pause ends.
    TitleField(*form)->setText(QStringLiteral("more"));
    QTest::qWait(200);
    EXPECT_TRUE(ended.isEmpty());
    // Once the folder can be made, the next attempt writes the table as it is then.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(WaitForWrite(ended));
    EXPECT_EQ(Read(keeper.CopyPath()), form->CurrentTable());
}

}  // namespace
