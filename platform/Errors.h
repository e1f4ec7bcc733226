// The one exception type of the program: a failure that carries the message text
// shown to the user in the error box.
#pragma once

#include <QString>
#include <exception>

class TabulonError : public std::exception {
  public:
    explicit TabulonError(QString message) : message_(std::move(message)) {}

    const QString& Message() const noexcept { return message_; }

    // For std::exception users (sanitizer reports, test failures); the user-visible text
    // is Message().
    const char* what() const noexcept override;

  private:
    QString message_;
    mutable QByteArray utf8_;
};

// The text the error box shows: a "." is appended when the message's last character
// sorts after ".", as the standard error handler of the original platform did.
QString ErrorBoxText(const QString& message);
