/*
 * Runs a command and shows a TabulonError or exhausted memory as an error box; other exceptions
 * pass through.
 */
#include "platform/Dialogs.h"

#include <new>

#include "platform/Errors.h"

void RunReportingFailures(TDialogs& dialogs, const std::function<void()>& command) {
    try {
        command();
    } catch (const TabulonError& e) {
        dialogs.Error(ErrorBoxText(e.Message()));
    } catch (const std::bad_alloc&) {
        dialogs.Error(ErrorBoxText(QStringLiteral("メモリが不足しています")));
    }
}
