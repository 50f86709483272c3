#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// What a run of a command gave back.
struct CommandRun {
    int status = -1; // the exit status; -1 when the command did not start, crashed or did not end in time
    QString out;
    QString err;
    QString LastLine() const { return out.trimmed().split(u'\n').last(); }
};

// A command's environment in a test: `configHome` as its configuration folder
// (XDG_CONFIG_HOME), and `locale`, when given, as the whole of its locale, as a cron
// job's would be.
QProcessEnvironment CommandEnvironment(const QString& configHome, const QString& locale = {});

// Starts `program`, which reads `input` and then the end of its standard input.
std::unique_ptr<QProcess> StartCommand(const QString& program, const QStringList& arguments,
                                       const QProcessEnvironment& environment, const QByteArray& input = {});
// Waits for the command's end and takes what it wrote.
CommandRun FinishCommand(QProcess& process);
CommandRun RunCommand(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const QByteArray& input = {});
