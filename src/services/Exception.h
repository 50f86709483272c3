#pragma once

#include <QString>
#include <exception>

// A refusal of the server's that its user can mend: no server answered on the port, or
// it refused the login.
enum class ServerRefusal { None, Unreachable, Login };

// The one failure type of the program: every failure of the service client and of
// the conversions it relies on carries a message text for the user.
class Exception : public std::exception {
public:
    explicit Exception(QString message, ServerRefusal refusal = ServerRefusal::None)
        : message_(std::move(message)), utf8_(message_.toUtf8()), refusal_(refusal)
    {
    }
    const QString& Message() const { return message_; }
    ServerRefusal Refusal() const { return refusal_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
    ServerRefusal refusal_;
};

// A text that should have held a whole number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
