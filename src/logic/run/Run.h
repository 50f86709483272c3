#pragma once

#include "DatabaseAddress.h"
#include "ServerVersion.h"
#include "files/DatabaseLock.h"
#include "files/DatabaseSafetyCopy.h"
#include "files/RunRecord.h"
#include "run/ElapsedTime.h"
#include "run/FrontEnd.h"
#include "run/ParallelWorkers.h"
#include "run/ProcedureTable.h"
#include "run/RunNames.h"
#include "run/RunProgress.h"
#include "run/StartRequest.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Exception;
class FbClientLibrary;
class JobObserver;
struct BackupJob;
struct RepairJob;
struct JobResult;
struct SelectionState;

// One Start command's run, from its checks passed to its outcome shown: the request,
// the names it settled, its database's lock, its clock, the server work it asks for, the
// safety copy of the database it replaces and the files it worked on. The procedures
// (Procedures.h) work on it; it reaches the user only through the front end.
class Run {
public:
    // Settles dirbkp from the chosen file's path, and with it every name of the run. The
    // server is reached through `library`.
    Run(FbClientLibrary& library, FrontEnd& frontEnd, const SelectionState& state, const StartRequest& request,
        const RunSettings& settings);
    // A run that ends before its work (refused, stopped, its copy failed) leaves the front
    // end idle too.
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const StartRequest& Request() const { return request_; }
    const RunSettings& Settings() const { return settings_; }
    const RunNames& Names() const { return names_; }
    RunFiles& Files() { return files_; }
    // The jobs the procedure runs on `database`, in order, for the progress shown; what
    // earlier runs on it left measures them (`priorBackup`: the backup that a new backup
    // replaces). Each job's measure is kept for the next run once it ends, unless
    // `keepMeasures` is false: a job unlike the procedures' own would mislead the next.
    void PlanProgress(const QString& database, const std::vector<Job>& jobs, const QString& priorBackup = {},
                      bool keepMeasures = true);
    // The records counted by the run's last backup job, to keep with its file.
    RecordCounts BackupCounts() const { return progress_.BackupCounts(); }
    bool StopRequested() const;
    // The server's version, asked once; raises Exception when the server cannot be asked.
    const ServerVersion& Server();
    // The server's address for the run's database, with its login.
    DatabaseAddress Address() const;
    // The client library the run reaches the server through.
    FbClientLibrary& Library() const { return library_; }

    // The server's work, as a procedure asks for it. Each job's lines and progress go to
    // the front end, a stop ends it on the server, and every failure raises Exception.
    // Parallel workers, where the settings ask for them, are settled as the first backup
    // or restore starts.
    //
    // A backup of `database` into `file`.
    void BackUp(const QString& database, const QString& file);
    // A backup of the damaged database `database` (a copy of the run's own) into `file`,
    // without garbage collection, its lines shown but its measure not kept.
    void BackUpDamaged(const QString& database, const QString& file);
    // A restore of `backupFile` that replaces `database`, judged as RestoreCheck.h says.
    void RestoreOver(const QString& database, const QString& backupFile);
    // A restore of `backupFile` into the new database `database`, which it never replaces,
    // judged as RestoreCheck.h says; `result` tells what the job learnt, however it ended.
    void RestoreInto(const QString& database, const QString& backupFile, JobResult& result);
    // A restore of `backupFile` into the new database `database` for a rescue, not judged:
    // every index left inactive, and with `unchecked` also without validity checks and a
    // table at a time. Each line also goes to `alsoTold`.
    void RestoreForRescue(const QString& database, const QString& backupFile, bool unchecked, JobResult& result,
                          const std::function<void(const QString&)>& alsoTold);
    // The server's online validation of `database`, measured by its tables.
    void Validate(const QString& database, JobResult& result);
    // The repair service on `database`, which nobody else uses: its full validation, then
    // its mend; `result` keeps each one's summary. Neither can be ended by a stop, which
    // the run tells.
    void ValidateFully(const QString& database, JobResult& result);
    void Mend(const QString& database, JobResult& result);
    // Brings `database` back online from whatever shutdown a restore left it in.
    void BringOnline(const QString& database);

    // Takes the lock of the run's database, then puts right what a run that died left
    // there (InterruptedRun.h), telling the user; false after the procedure's error box
    // when another run holds the lock, it cannot be had, or a dead run's work cannot be
    // put right.
    bool Lock();
    // What the run is doing to its database's folder, on disk while it works
    // (RunRecord.h): each file of its own before it is made, a replacement before the
    // server is asked for it. Gone when the run ends in its own way.
    RunJournal& Journal() { return journal_; }
    // Keeps the database that a restore is about to replace (DatabaseSafetyCopy.h) for
    // as long as the run lasts or until the restore is judged; the journal has the copy
    // while it is made, then the replacement once the copy is on disk.
    DatabaseSafetyCopy& KeepSafetyCopy(const QString& database);
    // The backup a restore of the run could not restore for its own data, or the database
    // it could not back up for its damage, which a rescue can still get the data out of;
    // empty when there is none.
    void MarkRescuable(const QString& backup) { rescuable_ = backup; }
    const QString& Rescuable() const { return rescuable_; }
    // Whether the database the run replaces is as it was: no safety copy of it is still
    // waiting to be put back.
    bool DatabaseAsItWas() const { return !safetyCopy_ || !safetyCopy_->Holding(); }

    // The procedure's work as one block, after the stop check, with the buttons off:
    // `work` runs the jobs; then the success box with the time spent, `afterSuccess`,
    // the closing lines. A failure (Exception) shows in the procedure's error box, with
    // `failureNote`, when given, added: it is told whether the failure was a stop's.
    struct Ending {
        std::function<void()> afterSuccess;
        std::function<QString(bool stopped)> failureNote;
        QString successNote; // after the time spent
    };
    void Perform(const std::function<void()>& work, const Ending& ending = {});

    // The time spent starts (hIni).
    void StartClock();
    // The procedure's error box, its heading then the failure's text and `note`, or for a
    // stop (Stopped) the report of a stopped run; the run's database is let go first, so
    // that a box left open holds no other run up.
    void ShowFailure(const Exception& failure, const QString& note = {});
    void Log(const QString& line);

private:
    void BackUpAs(const BackupJob& job);
    // The repair service's `job`, whose summary of the damage found is kept in `result`.
    void Repair(const RepairJob& job, JobResult& result);
    // A restore of `backupFile` into `database` with `replace`, judged (RestoreCheck.h).
    void RestoreJudged(const QString& database, const QString& backupFile, bool replace, JobResult& result);
    void SetActivity(Activity activity);
    // What a dead run left beside the run's database, put right and told; raises Exception.
    void PutRightInterruptedRun();
    // The database let go, its record first: a run that finds the lock free finds no record of this one.
    void LetGo();
    // The parallel workers every backup and restore of the run asks for, settled as its
    // first one starts from the server's version and its ceiling for the run's database,
    // and told once.
    uint32_t Workers();
    // The information box with the time spent to now (hFim) and `note` after it, the
    // database let go first.
    void ReportSuccess(const QString& note);
    void AppendClosingLines();

    FbClientLibrary& library_;
    FrontEnd& frontEnd_;
    const SelectionState& state_;
    const StartRequest request_;
    const RunSettings settings_;
    const RunNames names_;
    RunFiles files_;
    DatabaseLock lock_;
    RunJournal journal_; // after the lock: gone before the lock is let go
    RunClock clock_;
    std::optional<DatabaseSafetyCopy> safetyCopy_;
    RunProgress progress_;
    std::unique_ptr<JobObserver> rescueProgress_; // what hears of a rescue's restores
    Activity activity_ = Activity::Preparing;     // a run is made once its Start command prepares
    std::optional<uint32_t> workers_;
    std::optional<ServerVersion> server_;
    QString rescuable_;
};
