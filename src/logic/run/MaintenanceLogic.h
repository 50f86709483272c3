#pragma once

#include "ElapsedTime.h"
#include "FbService.h"
#include "ProcedureTable.h"
#include "SelectionState.h"

#include <QString>

#include <functional>

class DatabaseLock;
class FrontEnd;
class PasswordSettings;
class RunNames;

// What the Start command is asked to run, as the front end has it.
struct StartRequest {
    QString port;       // as typed
    QString path;       // the path field
    QString chosenPath; // the file last accepted in the dialog, which the identification saw
    Procedure procedure = Procedure::Backup;
};

// What the last run worked on: its database, which its lock guards, and the backup it
// read or wrote (empty for a reindex). A name its folder could not settle stays the
// chosen file, or empty.
struct RunFiles {
    QString database;
    QString backupFile;
};

// The maintenance work of the program: the identification of the chosen file, the
// Start command and the procedures. It reaches its front end only through FrontEnd.
//
// Where the members are defined:
//   StartCommand.cpp           Start, ValidaArqProc, the copy before a reindex, the lock
//   DatabaseSelection.cpp      ValidaSistema
//   MaintenanceProcedures.cpp  GerarBackup, GerearRestore, Reindexa, Verifica,
//                              CalculaTempo and the helpers of the procedures
class MaintenanceLogic {
public:
    // `frontEnd` and `passwords` must outlive this object.
    MaintenanceLogic(FrontEnd& frontEnd, PasswordSettings& passwords);
    ~MaintenanceLogic();
    MaintenanceLogic(const MaintenanceLogic&) = delete;
    MaintenanceLogic& operator=(const MaintenanceLogic&) = delete;

    // Identifies the file at `chosenPath`, the one the dialog last accepted; false,
    // after the notice, when it is not one of the recognised databases.
    bool ValidaSistema(const QString& chosenPath);
    // The Start command once the front end has a port and a path: checks the file's
    // type and its identification, then runs the procedure.
    void Start(const StartRequest& request);

    const SelectionState& State() const { return state_; }
    const RunFiles& LastRun() const { return lastRun_; }

    // The elapsed-time text of a run that took `Segundos`, as measured on the run's
    // monotonic clock; hIni and hFim are only the times of day it began and ended.
    QString CalculaTempo(qint64 Segundos) const;

    // What the unattended command adds to a backup; the window leaves both off.
    struct BackupExtras {
        bool verify = false; // the new backup is restored and opened before it takes its name
        int keep = -1;       // earlier backups kept under dated names; below 0, none are kept
    };
    BackupExtras backupExtras;
    // How long a run waits for another run on its database to end: the window does not
    // wait, the unattended command a little.
    int lockWaitSeconds = 0;

    // Their progress lines go to the front end's log; a front end may set a cursor.
    FbBackup Backup;
    FbRestore Restore;

    // The procedures, run from the table of procedures after their banner.
    void GerarBackup();
    void GerearRestore();
    void Reindexa();
    // Restores the backup named in the path field into a scratch database and opens it.
    void Verifica();

private:
    bool ValidaArqProc();
    // The Start command runs a procedure only for the file that the last
    // identification recognised, and only while the path field still names it.
    bool SelectionIsIdentified();
    // The copy of the database offered before a reindex; false after its error box.
    bool CopyOriginal();

    RunNames Names() const;

    // Takes the lock of the run's database for `lock`; false after the procedure's
    // error box when another run holds it or it cannot be had.
    bool LockDatabase(DatabaseLock& lock);
    // The procedure's error box, its heading then `reason`, or the report of a run a stop
    // signal ends; the run's database is let go first, so that a box left open holds no
    // other run up.
    void ShowFailure(const QString& reason);
    // Lets the run's database go once its work is over, before the outcome is shown.
    void ReleaseRunLock();
    // A backup by `Backup` into `file`; a failed one leaves no file behind.
    void BackupInto(const QString& file);
    // A restore by `Restore` over `database` that, if it fails, leaves the database as it was.
    void RestoreKeeping(const QString& database);
    // Restores `backupFile` into an unused database beside it, has the server open that
    // database, and removes it whatever happened.
    void VerifyBackup(const QString& backupFile);
    // A new complete backup in `temporary` takes the name `target`, with the extras.
    void InstallBackup(const QString& temporary, const QString& target);
    // The login, the server and the files of a service call, always in this order; a
    // null `backupFile` adds no entry.
    void Configure(FbService& service, const QString& database, const QString& backupFile);
    // Runs `block` unless a stop was asked for; its failure shows in the procedure's
    // error box, with `failureNote`, when given, added.
    void RunProtected(const std::function<QString()>& failureNote, const std::function<void()>& block);
    // After a procedure, ended as it may: its names are gone, so the next run needs a
    // new identification.
    void ForgetSelection();
    // A procedure of one service job: `job` configures it, starts the clock and runs it.
    void RunSingleJob(const std::function<void()>& job);
    // hIni, and the run's clock.
    void StartClock();
    // hFim, then the information box with the time spent (the database let go first).
    void ReportSuccess();
    void AppendClosingLines();
    void Log(const QString& line);

    FrontEnd& frontEnd_;
    PasswordSettings& passwords_;
    SelectionState state_;
    StartRequest request_;   // the running Start command's
    QString identifiedPath_; // the dialog's path that the last identification recognised
    RunFiles lastRun_;
    RunClock runClock_;
    DatabaseLock* runLock_ = nullptr; // the running procedure's lock
};
