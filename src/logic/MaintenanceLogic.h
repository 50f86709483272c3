#pragma once

#include "ElapsedTime.h"
#include "FbService.h"
#include "SelectionState.h"
#include "SystemLabel.h"

#include <QString>

#include <functional>

class DatabaseLock;
class PasswordSettings;

// The operations of the main window that do the maintenance work: the Start command,
// the three procedures and the identification of the chosen database. They reach the
// window only through the window operations and message boxes declared here, which a
// front end implements: the window (src/ui), the unattended command (src/task_tool)
// or a test's scripted stand-in.
//
// Where the members are defined:
//   StartCommand.cpp           btnProcedimentoClick, ValidaCampos, ValidaArqProc, the
//                              copy before a reindex, the constructor
//   DatabaseSelection.cpp      btnSelBancoClick, odDirBaseCanClose, ValidaSistema
//   MaintenanceProcedures.cpp  GerarBackup, GerearRestore, Reindexa, Verifica,
//                              CalculaTempo and the helpers of the procedures
class MaintenanceLogic {
public:
    virtual ~MaintenanceLogic();
    MaintenanceLogic(const MaintenanceLogic&) = delete;
    MaintenanceLogic& operator=(const MaintenanceLogic&) = delete;

    // Event handlers (StartCommand.cpp, DatabaseSelection.cpp).
    void btnProcedimentoClick(void* Sender = nullptr);
    void btnSelBancoClick(void* Sender = nullptr);
    // The dialog's close hook: runs when the user accepts a file, before the dialog
    // closes, with DialogPath() already the file being accepted.
    void odDirBaseCanClose(void* Sender, bool& CanClose);

    const SelectionState& State() const { return state_; }

    // What the unattended command adds to a backup; the window leaves both off.
    struct BackupExtras {
        bool verify = false; // the new backup is restored and opened before it takes its name
        int keep = -1;       // earlier backups kept under dated names; below 0, none are kept
    };
    BackupExtras backupExtras;
    // How long a run waits for another run on its database to end: the window does not
    // wait, the unattended command a little.
    int lockWaitSeconds = 0;

    FbBackup Backup;
    FbRestore Restore;

protected:
    // `passwords` must outlive this object.
    explicit MaintenanceLogic(PasswordSettings& passwords);

    // Window operations.
    virtual QString PortText() const = 0;
    virtual void FocusPort() = 0;
    virtual QString DirBancoText() const = 0;
    virtual void SetDirBancoText(const QString& text) = 0;
    virtual int ProcIndex() const = 0; // a Procedure (FileTypeRule.h); Verificar only in the command
    virtual void SetProcIndex(int index) = 0;
    virtual void ClearLog() = 0;
    virtual void AppendLog(const QString& line) = 0;
    virtual void SetStartEnabled(bool enabled) = 0;   // Start alone
    virtual void HabilitaBotoes(bool bHabilitar) = 0; // Start and Exit together
    // Runs odDirBase modally; true when a file was accepted. The dialog calls
    // odDirBaseCanClose on acceptance.
    virtual bool ExecuteDialog() = 0;
    // The full path of the file last accepted in odDirBase; empty before the first.
    virtual QString DialogPath() const = 0;
    virtual void SetSystemLabelBold(SystemLabel label, bool bold) = 0;

    // A stop signal: true once one arrived. The procedure then finishes the running
    // service call, starts no further step and shows no box: EndAfterStop gets what
    // a box would have said, and the front end ends the program.
    virtual bool StopRequested() const = 0;
    virtual void EndAfterStop(const QString& report, bool succeeded) = 0;

    // Message boxes.
    virtual void ShowInformation(const QString& text) = 0; // "Informação", OK
    virtual void ShowError(const QString& text) = 0;       // "Erro", OK
    virtual bool Confirm(const QString& text) = 0;         // "Confirmar": true for "&Sim"
    virtual void ShowNotice(const QString& text) = 0;      // application title, no icon, OK

    // Operations, called from within the class: the checks in StartCommand.cpp and
    // DatabaseSelection.cpp, the procedures in MaintenanceProcedures.cpp.
    bool ValidaCampos();
    bool ValidaArqProc();
    bool ValidaSistema();
    void GerarBackup();
    void GerearRestore();
    void Reindexa();
    // Restores the backup named in the path field into a scratch database and opens it.
    void Verifica();
    // The elapsed-time text of a run that took `Segundos`, as measured on the run's
    // monotonic clock; hIni and hFim are only the times of day it began and ended.
    QString CalculaTempo(qint64 Segundos) const;

private:
    // The Start command runs a procedure only for the file that the last
    // identification recognised, and only while the path field still names it.
    bool SelectionIsIdentified();
    // The copy of the database offered before a reindex; false after its error box.
    bool CopyOriginal();

    // dirbkp + nomeBanco + exer + `suffix`: a name beside the chosen file.
    QString BuiltName(const QString& suffix) const;
    // The built name as the folder spells it (FolderNames.h): the file a procedure
    // writes or replaces. Raises Exception when the folder cannot settle it.
    QString OutputName(const QString& suffix) const;
    // The database the chosen procedure works on, which its lock guards.
    QString RunDatabase() const;

    // Takes the lock of the run's database for `lock`; false after the procedure's
    // error box when another run holds it or it cannot be had.
    bool LockDatabase(DatabaseLock& lock);
    // The error box, or the report of a run a stop signal ends; the run's database is
    // let go first, so that a box left open holds no other run up.
    void ShowFailure(const QString& text);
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
    // The protected block of a procedure and what follows it; `failureNote`, when
    // given, adds to the error box.
    void RunProtected(const QString& errorHeading, const std::function<QString()>& failureNote,
                      const std::function<void()>& block);
    // A procedure of one service job: `job` configures it, starts the clock and runs it.
    void RunSingleJob(const QString& successText, const QString& errorHeading, const std::function<void()>& job);
    // hIni, and the run's clock.
    void StartClock();
    // hFim, then the information box with the time spent (the database let go first).
    void ReportSuccess(const QString& successText);
    void AppendClosingLines();

    SelectionState state_;
    PasswordSettings& passwords_;
    QString identifiedPath_; // the dialog's path that the last identification recognised
    RunClock runClock_;
    DatabaseLock* runLock_ = nullptr; // the running procedure's lock
};
