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
#include "ConsoleWindow.h"
#include "FileTypeRule.h"
#include "PasswordSettings.h"
#include "RunMetrics.h"
#include "StopSignals.h"
#include "TaskArguments.h"
#include "TaskTexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

int Report(ConsoleWindow::Outcome outcome, const QString& text)
{
    std::fprintf(outcome == ConsoleWindow::Succeeded ? stdout : stderr, "%s\n", text.toLocal8Bit().constData());
    return outcome;
}

int PrintStatus(const StatusReport& report)
{
    std::printf("%s\n", report.text.toLocal8Bit().constData());
    return report.code;
}

void WriteMetrics(const TaskArguments& task, const ConsoleWindow& window, double seconds)
{
    RunMetrics run;
    run.database = window.Database();
    run.procedure = TaskName(task.procedure);
    run.end = QDateTime::currentDateTimeUtc();
    run.succeeded = window.outcome() == ConsoleWindow::Succeeded;
    run.seconds = seconds;
    const QFileInfo backup(window.BackupFile());
    if (run.succeeded && !window.BackupFile().isEmpty() && backup.isFile()) run.backupSize = backup.size();
    run.verified = run.succeeded && (task.procedure == procVerificar || (task.procedure == procBackup && task.verify));
    // The run's outcome stands whatever becomes of its metrics.
    if (const auto failure = WriteRunMetrics(task.metrics, run))
        std::fprintf(stderr, "%s\n", MetricsNotWrittenText(task.metrics, *failure).toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    // Before any thread exists; a running procedure sees the request when its
    // service call returns, and a second signal ends the run at once.
    StopSignals::Install([](int) {});
    QCoreApplication application(argc, argv); // the locale, before the client library is loaded
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const auto parsed = ParseTaskArguments(arguments);
    if (const QString* problem = std::get_if<QString>(&parsed)) {
        // A monitoring system reads a check it cannot run as UNKNOWN.
        if (arguments.value(0) == TaskName(kStatusCheck)) return PrintStatus(UnknownStatus(*problem));
        return Report(ConsoleWindow::NotRun, *problem);
    }
    const TaskArguments& task = std::get<TaskArguments>(parsed);
    if (task.procedure == kStatusCheck)
        return PrintStatus(CheckBackups(task.path, {task.maxAgeSeconds, task.warnAgeSeconds}));

    PasswordSettings passwords;
    ConsoleWindow window(passwords, task);
    if (!window.Choose()) return ConsoleWindow::NotRun; // the notice says why

    QElapsedTimer clock;
    clock.start();
    window.Start();
    if (!task.metrics.isEmpty()) WriteMetrics(task, window, clock.elapsed() / 1000.0);
    if (window.outcome() == ConsoleWindow::Succeeded && !window.successText().isEmpty())
        return Report(ConsoleWindow::Succeeded, window.successText());
    return window.outcome();
}
