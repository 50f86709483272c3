#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

// A program run on a new pseudo-terminal, as someone at a terminal runs it: what it
// shows is read, and what is typed is written, through the terminal's other end.
class PseudoTerminal {
public:
    PseudoTerminal(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // Ends the program, if it still runs.
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Started() const { return child_ > 0; }
    // What the terminal shows from now until `enough` says so of it, or until the
    // program closes the terminal.
    QByteArray Read(const std::function<bool(const QByteArray&)>& enough = {});
    // Types `text`; whether all of it was written.
    bool Type(const QByteArray& text);
    // Closes the terminal and waits for the program's end: its exit status, or -1 when
    // it did not exit by itself.
    int Wait();

private:
    int terminal_ = -1;
    pid_t child_ = -1;
};
