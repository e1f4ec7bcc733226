/*
 * Caches the UTF-8 text inside the exception, so the pointer from what() outlives the call.
 */
#include "platform/Errors.h"

const char* TabulonError::what() const noexcept {
    if (utf8_.isEmpty()) utf8_ = message_.toUtf8();
    return utf8_.constData();
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
    return message;
}
