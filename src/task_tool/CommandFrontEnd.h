#pragma once

#include "StatusLine.h"
#include "TaskArguments.h"
#include "run/FrontEnd.h"
#include "run/MaintenanceLogic.h"

#include <QString>

// The unattended command's front end of the maintenance logic: the file and the port
// come from the arguments, the log goes to standard output under a status line, a
// failure or a notice to standard error, and the copy question is answered by --copia.
class CommandFrontEnd : public FrontEnd {
public:
    CommandFrontEnd(PasswordSettings& passwords, const TaskArguments& task);

    // Identifies the file; false, after the notice, when it is not recognised or its
    // account has no password.
    bool Choose();
    // Runs the procedure asked for; what it showed last (MaintenanceLogic::Start).
    std::optional<Outcome> Start();

    // What the run worked on.
    const RunFiles& Files() const { return logic_.LastRun(); }

    // The exit status of a run.
    // A run a stop signal ended fails with 128 and the signal's number, as a shell tells it.
    enum ExitStatus { Succeeded = 0, Failed = 1, NotRun = 2, StoppedBySignal = 128 };

private:
    void Log(const QString& line) override;
    void JobRunning(Job job, bool running) override;
    void ServerLine(Job job, const QString& line) override;
    void ShowProgress(const Progress& progress) override;
    void Show(const Outcome& outcome) override;
    bool Ask(const QString& question) override;
    // The command's error names resgatar: a timer has no one to answer.
    bool OfferRescue(const QString& /*question*/) override { return false; }
    void SetActivity(Activity activity) override;
    // The command has no labels to show the system in.
    void Recognised(std::optional<SystemLabel> /*system*/) override {}
    bool StopRequested() const override;

    // A failure or a notice, on standard error once the status line is gone.
    void PrintError(const QString& text);

    TaskArguments task_;
    StatusLine status_;
    MaintenanceLogic logic_;
};

// How the command ends after its run showed `outcome`: the exit status, and for a
// success that no stop ended, the success box's text on one line, for the last line of
// the output.
struct CommandEnding {
    int exitStatus = CommandFrontEnd::NotRun;
    QString successLine;
};
CommandEnding EndingOf(const std::optional<Outcome>& outcome);
