#pragma once

#include <QString>
#include <exception>

// The one failure type of the program: every failure of the service client and of
// the conversions it relies on carries a message text for the user.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that should have held a whole number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
