/*
 * Checks two behaviours around the program's dialogs. The first tests run commands through
 * RunReportingFailures with scripted dialogs and expect an exception to end as one error box. The
 * others open the real save chooser, whose call blocks until it is closed, so everything the user
 * would do is queued on timers beforehand and runs inside the chooser's own event loop. The
 * results are gathered in local variables and checked once the call has returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <new>
#include <stdexcept>

#include "app/QtTranslation.h"
#include "dialogs/Dialogs.h"
#include "dialogs/QtDialogs.h"
#include "platform/Errors.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"

namespace {

// A failed command shows its message in the error box, whatever it failed with, and the
// failure goes no further.
struct FailureCase {
    const char* name;
    std::function<void()> fail;
    // The whole text of the box, closing sign included: "index 7" is shown as "index 7.", while
    // "stopped!" already ends in a sign and gets no full stop.
    QString shown;
};

class CommandFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CommandFailure, ShowsTheErrorBox) {
    TScriptedDialogs dialogs;
    // Has to come before the run, since the scripted dialogs must know the box by the time the
    // failure is reported.
    dialogs.ExpectError(GetParam().shown);
    bool after = false;
    EXPECT_NO_THROW(RunReportingFailures(dialogs, [&] {
        GetParam().fail();
        // Reached only if the failing call returns normally.
        after = true;
    }));
    EXPECT_FALSE(after) << "the command ends where it failed";
    // A failure swallowed without any box would pass both checks above; this one is there to
    // notice it.
    EXPECT_TRUE(dialogs.AllAnswered());
}

// The two memory failures share one message because std::bad_array_new_length is a kind of
// std::bad_alloc. The library's other exceptions are shown by their own text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandFailure,
    ::testing::Values(
        FailureCase{"OwnError",
                    [] { throw TabulonError(QStringLiteral("ファイル a.tbn は開けません")); },
                    QStringLiteral("ファイル a.tbn は開けません.")},
        FailureCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                    QStringLiteral("メモリが不足しています.")},
        FailureCase{"ArrayTooLarge", [] { throw std::bad_array_new_length(); },
                    QStringLiteral("メモリが不足しています.")},
        FailureCase{"LibraryError", [] { throw std::length_error("vector::_M_realloc_insert"); },
                    QStringLiteral("vector::_M_realloc_insert.")},
        FailureCase{"LibraryErrorEndingInASign", [] { throw std::runtime_error("stopped!"); },
                    QStringLiteral("stopped!")},
        FailureCase{"RethrownFromElsewhere",
                    [] {
                        // Declared outside the try block so that the exception outlives its
                        // handler. It is thrown again with its type kept, as happens when a
                        // failure is carried over from another place.
                        std::exception_ptr kept;
                        try {
                            throw std::out_of_range("index 7");
                        } catch (...) {
                            kept = std::current_exception();
                        }
                        std::rethrow_exception(kept);
                    },
                    QStringLiteral("index 7.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandGuard, SuccessShowsNothing) {
    TScriptedDialogs dialogs;  // fails the test on any dialog
    bool ran = false;
    RunReportingFailures(dialogs, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

// The program's save chooser (the work file's and the CSV export's) with Qt's translation as
// the program loads it: a name of an existing file asks Qt's question in Japanese; いいえ
// keeps the chooser open and the file as it was, はい returns the name.
struct SaveCase {
    const char* name;
    QString filter;
    QString suffix;
    QString existing;
};

class SaveChooser : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveChooser, AsksBeforeReplacingAnExistingFile) {
    const SaveCase& c = GetParam();
    QTranslator* translator = InstallQtTranslation(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translation is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(c.existing);
    ASSERT_TRUE(WriteBytes(existing, "kept"));

    // The callbacks below write to these by reference while SaveFileName is still running, so they
    // must be declared before it and read after it.
    bool confirms = false;
    bool openAfterNo = false;
    QStringList questions;
    QStringList buttons;
    // Answers the next question box, once it is the modal window, with `answer`.
    std::function<void(QMessageBox::StandardButton)> answer =
        [&](QMessageBox::StandardButton button) {
            // The button is captured by value because the parameter is gone when the timer fires.
            // While no message box is up yet, the function calls itself and looks again 20 ms
            // later.
            QTimer::singleShot(20, [&, button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr || !box->isVisible()) {
                    answer(button);
                    return;
                }
                questions << box->text();
                for (QAbstractButton* b : box->buttons()) buttons << b->text();
                // Closes the box, which lets the key press that opened it return.
                box->button(button)->click();
            });
        };
    // Queued before the chooser exists: SaveFileName blocks, so nothing written after it could
    // reach the open window. A failed assertion in here leaves only this callback, and the chooser
    // then waits for the guard timer.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr) << "the chooser is not the modal window";
        confirms = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
        // This is the edit field of Qt's own file dialog, so the test depends on the chooser not
        // being the platform's native one.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed without its extension: the default suffix makes it the existing file's name.
        name->setText(QFileInfo(c.existing).completeBaseName());
        // The answer is queued before Return is pressed, because the key press does not come back
        // until the question box has closed. With the order reversed, nobody would answer it.
        answer(QMessageBox::No);
        QTest::keyClick(name, Qt::Key_Return);
        // Read between the two answers, the only moment that tells whether いいえ left the chooser
        // open.
        openAfterNo = chooser->isVisible();
        answer(QMessageBox::Yes);
        QTest::keyClick(name, Qt::Key_Return);
    });
    // A step that goes wrong leaves no window open: each timeout closes the top one.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    // The timer repeats, so a question box left over the chooser is closed first and the chooser
    // at the next timeout.
    guard.start(30000);

    TQtDialogs dialogs(nullptr);
    // The proposed name, such as new.tbn, does not exist in the fresh directory. A question can
    // therefore come only from the typed name: "prices" becomes prices.tbn.
    const std::optional<QString> chosen =
        dialogs.SaveFileName(c.filter, c.suffix, dir.filePath(QStringLiteral("new.") + c.suffix));
    // Destroying a translator also removes it from the application, so later tests run without the
    // Japanese texts.
    delete translator;

    EXPECT_TRUE(confirms) << "the chooser is set to ask";
    EXPECT_TRUE(openAfterNo) << "いいえ keeps the chooser open";
    const QString question = c.existing + QStringLiteral(" は既に存在します。\n置き換えますか?");
    // One question for each press of Return, with the same text both times.
    EXPECT_EQ(questions, (QStringList{question, question}));
    EXPECT_TRUE(buttons.contains(QStringLiteral("はい(&Y)"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("いいえ(&N)"))) << buttons.join(u'|').toStdString();
    // An empty optional, as after a cancelled chooser, never equals a string, so this also proves
    // that a name was returned.
    EXPECT_EQ(chosen, existing);
    EXPECT_EQ(ReadBytes(existing), QByteArray("kept")) << "the chooser itself writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    , SaveChooser,
    ::testing::Values(SaveCase{"WorkFile", QStringLiteral("作業ファイル(*.tbn)"),
                               QStringLiteral("tbn"), QStringLiteral("prices.tbn")},
                      SaveCase{"CsvExport", QStringLiteral("CSVファイル(*.csv)"),
                               QStringLiteral("csv"), QStringLiteral("prices.csv")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
