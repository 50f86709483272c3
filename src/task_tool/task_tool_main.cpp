// utilitario-backup-tarefa: the backup utility's procedures for scripts and timers,
// run by the same logic as the window. Its subcommands and options: --help, from the
// table of options in TaskArguments.cpp.

#include "BackupStatus.h"
#include "CommandFrontEnd.h"
#include "Exception.h"
#include "RunMetrics.h"
#include "TaskArguments.h"
#include "TaskTexts.h"
#include "files/BackupGenerations.h"
#include "names/RecognisedDatabases.h"
#include "files/ValidationRecord.h"
#include "passwords/PasswordSettings.h"
#include "run/InterruptedRun.h"
#include "run/ProcedureTable.h"
#include "run/RunNames.h"
#include "run/StopSignals.h"
#include "texts/Utf8CharacterType.h"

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

void WriteMetrics(const TaskArguments& task, const RunFiles& files, bool succeeded, double seconds)
{
    RunMetrics run;
    run.database = files.database;
    run.procedure = TaskName(task.procedure);
    run.end = QDateTime::currentDateTimeUtc();
    run.succeeded = succeeded;
    run.seconds = seconds;
    const QFileInfo backup(files.backupFile);
    if (run.succeeded && !files.backupFile.isEmpty() && backup.isFile()) run.backupSize = backup.size();
    run.verified = run.succeeded &&
                   (task.procedure == Procedure::Verificar || (task.procedure == Procedure::Backup && task.verify));
    // A backup's run succeeds only with its copy, which is never made after a failure.
    if (task.procedure == Procedure::Backup && !task.copies.isEmpty()) run.copied = run.succeeded;
    try {
        run.interrupted = InterruptedRunRecord(files.database).has_value();
    } catch (const Exception&) {
        run.interrupted = true; // a record that cannot be read is not put right either
    }
    // Of the database's backups, whichever file the run read or wrote.
    try {
        if (const auto identified = IdentifyFile(files.database))
            if (const auto failed = NewerFailedBackup(RunNames(files.database, *identified).Backup()))
                run.failedBackup = QFileInfo(*failed).lastModified();
    } catch (const Exception&) {
        // A folder that cannot settle the backup's name has no failed backup to tell of.
    }
    if (const Validation validation = ReadValidation(files.database);
        validation.outcome == Validation::Clean || validation.outcome == Validation::Damaged) {
        run.validationErrors = validation.errors;
        run.validated = validation.when;
    }
    // The run's outcome stands whatever becomes of its metrics.
    try {
        WriteRunMetrics(task.metrics, run);
    } catch (const Exception& failure) {
        std::fprintf(stderr, "%s\n", MetricsNotWrittenText(task.metrics, failure.Message()).toLocal8Bit().constData());
    }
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
    if (const TaskAnswer* answer = std::get_if<TaskAnswer>(&parsed))
        return Report(CommandFrontEnd::Succeeded, answer->text);
    if (const QString* problem = std::get_if<QString>(&parsed)) {
        // A monitoring system reads a check it cannot run as UNKNOWN.
        if (arguments.value(0) == TaskName(std::nullopt)) return PrintStatus(UnknownStatus(*problem));
        return Report(CommandFrontEnd::NotRun, *problem);
    }
    const TaskArguments& task = std::get<TaskArguments>(parsed);
    if (!task.procedure)
        return PrintStatus(CheckBackups(
            task.path, {task.maxAgeSeconds, task.warnAgeSeconds, task.maxCopyAgeSeconds, task.warnCopyAgeSeconds},
            task.copies));

    PasswordSettings passwords;
    CommandFrontEnd command(passwords, task);
    if (!command.Choose()) return CommandFrontEnd::NotRun; // the notice says why

    QElapsedTimer clock;
    clock.start();
    const CommandEnding ending = EndingOf(command.Start());
    if (!task.metrics.isEmpty())
        WriteMetrics(task, command.Files(), ending.exitStatus == CommandFrontEnd::Succeeded, clock.elapsed() / 1000.0);
    if (!ending.successLine.isEmpty()) return Report(CommandFrontEnd::Succeeded, ending.successLine);
    return ending.exitStatus;
}
