/*
 * Runs commands through RunReportingFailures against scripted dialogs and checks what reaches the
 * error box. Each row of the parameter table pairs a throwing function with the text the box has
 * to show. That text is registered before the command runs, and the script is asked afterwards
 * whether it was used up. A separate test covers a command that succeeds, where any dialog is a
 * failure.
 */
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// A failed command shows its message in the error box, whatever it failed with, and the
// failure goes no further.
struct FailureCase {
    const char* name;
    std::function<void()> fail;
    QString shown;
};

class CommandFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CommandFailure, ShowsTheErrorBox) {
    TScriptedDialogs dialogs;
    dialogs.ExpectError(GetParam().shown);
    bool after = false;
    EXPECT_NO_THROW(RunReportingFailures(dialogs, [&] {
        GetParam().fail();
        after = true;
    }));
    EXPECT_FALSE(after) << "the command ends where it failed";
    EXPECT_TRUE(dialogs.AllAnswered());
}

// The box text is the message with a period added, except for "stopped!", which ends in a sign
// already. Both allocation failures share one text: bad_array_new_length derives from bad_alloc.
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
                        // Held past its handler and thrown again from the pointer, the exception
                        // still has to arrive with its own type and message.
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

}  // namespace
