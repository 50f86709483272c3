// utilitario-backup-tarefa: the backup utility's procedures for scripts and timers,
// run by the same logic as the window.
//
//   utilitario-backup-tarefa backup     CAMINHO.FDB --porta N [--verificar] [--manter N]
//   utilitario-backup-tarefa restaurar  CAMINHO.FBK --porta N
//   utilitario-backup-tarefa reindexar  CAMINHO.FDB --porta N [--copia]
//   utilitario-backup-tarefa verificar  CAMINHO.FBK --porta N
//
// Exit status: 0 success, 1 the procedure failed, 2 bad usage or a file that is not
// recognised.

#include "ConsoleWindow.h"
#include "PasswordSettings.h"
#include "StopSignals.h"
#include "TaskArguments.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int Report(ConsoleWindow::Outcome outcome, const QString& text)
{
    std::fprintf(outcome == ConsoleWindow::Succeeded ? stdout : stderr, "%s\n", text.toLocal8Bit().constData());
    return outcome;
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
    if (const QString* problem = std::get_if<QString>(&parsed)) return Report(ConsoleWindow::NotRun, *problem);
    const TaskArguments& task = std::get<TaskArguments>(parsed);

    PasswordSettings passwords;
    ConsoleWindow window(passwords, task);
    if (!window.Choose()) return ConsoleWindow::NotRun; // the notice says why

    window.Start();
    if (window.outcome() == ConsoleWindow::Succeeded && !window.successText().isEmpty())
        return Report(ConsoleWindow::Succeeded, window.successText());
    return window.outcome();
}
