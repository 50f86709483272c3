/*
 * Runs a command as a child process for a test, with a chosen environment and a fixed input, and
 * gathers its exit status and output. RunCommand does it in one go; a test that must act while the
 * command runs calls StartCommand and FinishCommand itself.
 */
#include "CommandRun.h"

QProcessEnvironment CommandEnvironment(const QString& configHome, const QString& locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    if (!locale.isEmpty()) {
        // keys() returns a list of its own, so removing variables inside the loop does not disturb
        // it.
        for (const QString& name : environment.keys())
            if (name == u"LANG" || name == u"LANGUAGE" || name.startsWith(u"LC_")) environment.remove(name);
        environment.insert(QStringLiteral("LC_ALL"), locale);
    }
    return environment;
}

std::unique_ptr<QProcess> StartCommand(const QString& program, const QStringList& arguments,
                                       const QProcessEnvironment& environment, const QByteArray& input)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    process->waitForStarted();
    process->write(input);
    // Without this a command that reads its input to the end would wait for more.
    process->closeWriteChannel();
    return process;
}

CommandRun FinishCommand(QProcess& process)
{
    process.waitForFinished(300000);
    // A command still running after five minutes gives -1, as exitCode() means something only
    // after a normal exit.
    const bool exited = process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart &&
                        process.exitStatus() == QProcess::NormalExit;
    // The commands write with toLocal8Bit, which Qt 6 makes UTF-8 on Unix whatever the locale.
    return {exited ? process.exitCode() : -1, QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

CommandRun RunCommand(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const QByteArray& input)
{
    // The temporary pointer lives until the whole expression ends, so the process outlasts the
    // wait.
    return FinishCommand(*StartCommand(program, arguments, environment, input));
}
