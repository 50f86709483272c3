// utilitario-backup-tarefa: the backup utility's procedures for scripts and timers,
// run by the same logic as the window.
//
//   utilitario-backup-tarefa backup     CAMINHO.FDB --porta N [--verificar] [--manter N]
//   utilitario-backup-tarefa restaurar  CAMINHO.FBK --porta N
//   utilitario-backup-tarefa reindexar  CAMINHO.FDB --porta N [--copia]
//   utilitario-backup-tarefa verificar  CAMINHO.FBK --porta N
//   utilitario-backup-tarefa estado     CAMINHO.FDB [--idade-maxima DURAÇÃO] [--aviso DURAÇÃO]
//
// Exit status: 0 success, 1 the procedure failed, 2 bad usage or a file that is not
// recognised; estado answers as a monitoring plugin does, 0 to 3.

#include "BackupStatus.h"
#include "CommandFrontEnd.h"
#include "PasswordSettings.h"
#include "ProcedureTable.h"
#include "RunMetrics.h"
#include "StopSignals.h"
#include "TaskArguments.h"
#include "TaskTexts.h"
#include "Utf8CharacterType.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

int Report(CommandFrontEnd::ExitStatus status, const QString& text)
{
    std::fprintf(status == CommandFrontEnd::Succeeded ? stdout : stderr, "%s\n", text.toLocal8Bit().constData());
    return status;
}

int PrintStatus(const StatusReport& report)
{
    std::printf("%s\n", report.text.toLocal8Bit().constData());
    return report.code;
}

void WriteMetrics(const TaskArguments& task, const CommandFrontEnd& command, double seconds)
{
    const RunFiles& files = command.Files();
    RunMetrics run;
    run.database = files.database;
    run.procedure = TaskName(task.procedure);
    run.end = QDateTime::currentDateTimeUtc();
    run.succeeded = command.exitStatus() == CommandFrontEnd::Succeeded;
    run.seconds = seconds;
    const QFileInfo backup(files.backupFile);
    if (run.succeeded && !files.backupFile.isEmpty() && backup.isFile()) run.backupSize = backup.size();
    run.verified = run.succeeded && (task.procedure == Procedure::Verificar || (task.procedure == Procedure::Backup && task.verify));
    // The run's outcome stands whatever becomes of its metrics.
    if (const auto failure = WriteRunMetrics(task.metrics, run))
        std::fprintf(stderr, "%s\n", MetricsNotWrittenText(task.metrics, *failure).toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    UseUtf8CharacterType(); // quiet under a cron job's C locale
    // Before any thread exists; a running procedure sees the request when its
    // service call returns, and a second signal ends the run at once.
    StopSignals::Install([](int) {});
    QCoreApplication application(argc, argv); // the locale, before the client library is loaded
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const auto parsed = ParseTaskArguments(arguments);
    if (const QString* problem = std::get_if<QString>(&parsed)) {
        // A monitoring system reads a check it cannot run as UNKNOWN.
        if (arguments.value(0) == TaskName(std::nullopt)) return PrintStatus(UnknownStatus(*problem));
        return Report(CommandFrontEnd::NotRun, *problem);
    }
    const TaskArguments& task = std::get<TaskArguments>(parsed);
    if (!task.procedure)
        return PrintStatus(CheckBackups(task.path, {task.maxAgeSeconds, task.warnAgeSeconds}));

    PasswordSettings passwords;
    CommandFrontEnd command(passwords, task);
    if (!command.Choose()) return CommandFrontEnd::NotRun; // the notice says why

    QElapsedTimer clock;
    clock.start();
    command.Start();
    if (!task.metrics.isEmpty()) WriteMetrics(task, command, clock.elapsed() / 1000.0);
    if (command.exitStatus() == CommandFrontEnd::Succeeded && !command.successText().isEmpty())
        return Report(CommandFrontEnd::Succeeded, command.successText());
    return command.exitStatus();
}
