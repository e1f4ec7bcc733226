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

// The text the error box shows: the message with a "." appended when its last character
// sorts after "." (a letter, a digit, a Japanese character), so that it reads as a
// sentence; a message ending in "." or in a sign that sorts before it ("!", ")", a blank)
// and the empty message are shown as they are.
QString ErrorBoxText(const QString& message);
