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

// A failure a stop caused: a job ended on request, a wait given up, or a step that found
// the stop asked for between jobs. Caught by its type, so that no catch asks the front
// end again what a failure meant.
class Stopped : public Exception {
public:
    explicit Stopped(QString message) : Exception(std::move(message)) {}
};

inline bool IsStop(const Exception& failure) { return dynamic_cast<const Stopped*>(&failure) != nullptr; }

// `failure` again, with `message` in place of its own: a stop stays a stop, a refusal
// keeps its kind.
[[noreturn]] inline void RethrowWithMessage(const Exception& failure, QString message)
{
    if (IsStop(failure)) throw Stopped(std::move(message));
    throw Exception(std::move(message), failure.Refusal());
}

// A text that should have held a whole number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
