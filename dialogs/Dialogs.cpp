#include "dialogs/Dialogs.h"

#include <QCoreApplication>
#include <exception>
#include <new>

#include "platform/Errors.h"

void RunReportingFailures(TDialogs& dialogs, const std::function<void()>& command) {
    try {
        command();
    } catch (const TabulonError& e) {
        dialogs.Error(ErrorBoxText(e.Message()));
    } catch (const std::bad_alloc&) {
        dialogs.Error(ErrorBoxText(QCoreApplication::translate("TDialogs", "メモリが不足しています")));
    } catch (const std::exception& e) {
        // A failure of the libraries beneath (the standard library, Qt): its own text.
        dialogs.Error(ErrorBoxText(QString::fromLocal8Bit(e.what())));
    }
}
