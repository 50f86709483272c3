#pragma once

#include "run/SelectionState.h"
#include "run/ShownOutcome.h"
#include "run/StartRequest.h"

#include <QString>

class FbClientLibrary;
class FrontEnd;
class PasswordSettings;
class Run;

// The maintenance work of the program as its front ends see it: the identification of
// the chosen file and the Start command, which checks the request and runs its
// procedure as one Run. It reaches its front end only through FrontEnd.
class MaintenanceLogic {
public:
    // `frontEnd` and `passwords` must outlive this object.
    MaintenanceLogic(FrontEnd& frontEnd, PasswordSettings& passwords);
    MaintenanceLogic(const MaintenanceLogic&) = delete;
    MaintenanceLogic& operator=(const MaintenanceLogic&) = delete;

    // Identifies the file at `chosenPath`, the one the dialog last accepted; false,
    // after the notice, when it is not one of the recognised databases.
    bool ValidaSistema(const QString& chosenPath);
    // Whether the identified file's account has a password to log in with; the
    // identification's notice told why not.
    bool HasPassword() const { return !state_.senha.isEmpty(); }
    // After a file is identified, with the server at `port` (nothing: no usable port
    // typed yet): what a run that died left beside its database put right at once
    // (InterruptedRun.h), unless a run is working there now; an error box when it cannot
    // be. Every run does the same before its procedure.
    void PutRightInterruptedRun(std::optional<int> port);
    // The Start command once the front end has a port and a path: checks the file's
    // type and its identification, then runs the procedure. Returns the outcome the front
    // end was last shown: a check's notice, the procedure's success or failure (a stop's
    // report included), or, after a failure, that of the rescue accepted; nothing when a
    // stop came before the procedure began and nothing was shown.
    std::optional<Outcome> Start(const StartRequest& request);

    // What the last Start command worked on.
    const RunFiles& LastRun() const { return lastRun_; }

    // What the front end adds to every run.
    RunSettings settings;

private:
    bool ValidaArqProc(const StartRequest& request);
    // The Start command runs a procedure only for the file that the last
    // identification recognised, and only while the path field still names it.
    bool SelectionIsIdentified(const StartRequest& request);
    // The copy of the database offered before a reindex; false after its error box.
    bool CopyOriginal(Run& run);
    // The rescue of `backup`, offered after a restore that failed for its data, as its own run.
    void Rescue(const QString& backup, int port);
    // After a procedure, ended as it may: its names are gone, so the next run needs a
    // new identification.
    void ForgetSelection();

    FbClientLibrary& library_; // the program's one client library
    ShownOutcome frontEnd_;
    PasswordSettings& passwords_;
    SelectionState state_;
    QString identifiedPath_; // the dialog's path that the last identification recognised
    RunFiles lastRun_;
};
