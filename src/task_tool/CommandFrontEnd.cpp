#include "CommandFrontEnd.h"

#include "TaskTexts.h"
#include "run/ParallelWorkers.h"
#include "run/StopSignals.h"
#include "texts/LineEnds.h"
#include "texts/LogicTexts.h"

#include <cstdio>

CommandFrontEnd::CommandFrontEnd(PasswordSettings& passwords, const TaskArguments& task)
    : task_(task), status_(TaskName(task.procedure)), logic_(*this, passwords)
{
    logic_.settings.verify = task.verify;
    logic_.settings.validate = task.validate;
    logic_.settings.keep = task.keep;
    logic_.settings.copies = task.copies;
    logic_.settings.keepCopies = task.keepCopies;
    logic_.settings.copyDate = task.copyDate;
    // Run by a timer at night, the command has the machine to itself.
    logic_.settings.parallelWorkers = task.parallel > 0 ? task.parallel : DefaultParallelWorkers(true);
    // A run started by a timer waits a little for a technician's run on the same database.
    logic_.settings.lockWaitSeconds = 5;
    // No window waits on each line.
    logic_.settings.backupOutputInBlocks = true;
}

bool CommandFrontEnd::Choose()
{
    // No one is there to set a missing password: the server is not asked in vain.
    return logic_.ValidaSistema(task_.path) && logic_.HasPassword();
}

std::optional<Outcome> CommandFrontEnd::Start() { return logic_.Start({task_.port, task_.path, *task_.procedure}); }

void CommandFrontEnd::Log(const QString& line) { status_.Print(QString(), line); }

void CommandFrontEnd::JobRunning(Job /*job*/, bool /*running*/) {}

// The status line names the step that each of the server's lines belongs to: a restore
// in a backup or a verification is the test restore of the verification.
void CommandFrontEnd::ServerLine(Job job, const QString& line)
{
    const bool verifying = task_.procedure == Procedure::Backup || task_.procedure == Procedure::Verificar;
    status_.Print(job == Job::Backup       ? kBackupStep
                  : job == Job::Validation ? kValidateStep
                  : verifying              ? kVerifyStep
                                           : kRestoreStep,
                  line);
}

void CommandFrontEnd::ShowProgress(const Progress& progress) { status_.ShowProgress(progress); }

void CommandFrontEnd::Show(const Outcome& outcome)
{
    if (outcome.kind == Outcome::Failure || outcome.kind == Outcome::Stopped)
        status_.Failed(OnOneLine(outcome.text), outcome.stopped);
    if (outcome.stopped)
        PrintError(StoppedBySignalText(kCommandName, outcome.text));
    else if (outcome.kind != Outcome::Success) // a success is the last line of the output (EndingOf)
        PrintError(outcome.text);
}

bool CommandFrontEnd::Ask(const QString& /*question*/) { return task_.copy; }

void CommandFrontEnd::SetActivity(Activity activity)
{
    // The status line stands only while a procedure works.
    if (activity != Activity::Working) status_.Clear();
}

bool CommandFrontEnd::StopRequested() const { return StopSignals::Requested(); }

void CommandFrontEnd::PrintError(const QString& text)
{
    status_.Clear();
    std::fprintf(stderr, "%s\n", WithNewlines(text).toLocal8Bit().constData());
    std::fflush(stderr);
}

CommandEnding EndingOf(const std::optional<Outcome>& outcome)
{
    // Nothing ran: a check's notice, or a stop that came before the procedure.
    if (!outcome || outcome->kind == Outcome::Notice) return {};
    if (outcome->stopped)
        return {outcome->kind == Outcome::Success ? int(CommandFrontEnd::Succeeded)
                                                  : CommandFrontEnd::StoppedBySignal + StopSignals::First(),
                {}};
    if (outcome->kind == Outcome::Success) return {CommandFrontEnd::Succeeded, OnOneLine(outcome->text)};
    return {CommandFrontEnd::Failed, {}}; // a failure, or a stop without a signal
}
