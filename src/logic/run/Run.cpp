/*
 * Carries a Start command from its database's lock to the box that ends it, and wraps the server
 * jobs its procedure asks for. Lock comes first, since it settles which database the later
 * addresses, journal entries and jobs refer to. Perform then runs the procedure's work, whose jobs
 * go to the server through ServiceClient while an observer passes their lines on. A failure
 * travels up as an Exception until Lock or Perform shows it, and either outcome lets go of the
 * journal and the lock before its box opens.
 */
#include "run/Run.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "JobObserver.h"
#include "ServerVersion.h"
#include "ServiceClient.h"
#include "names/PathTexts.h"
#include "run/FailureText.h"
#include "run/FrontEnd.h"
#include "run/InterruptedRun.h"
#include "run/RestoreCheck.h"
#include "run/SelectionState.h"
#include "texts/LogicTexts.h"

#include <QFileInfo>

#include <memory>

Run::Run(FbClientLibrary& library, FrontEnd& frontEnd, const SelectionState& state, const StartRequest& request,
         const RunSettings& settings)
    : library_(library), frontEnd_(frontEnd), state_(state), request_(request), settings_(settings),
      names_(DirectoryPart(request.path), state.nomeBanco, state.exer), files_(FilesOf(request)), progress_(frontEnd)
{
}

Run::~Run()
{
    // activity_ starts as Preparing, so a run that Lock refused, or that Perform left at its stop
    // check, is set idle here; one that Perform finished is not announced twice.
    if (activity_ != Activity::Idle) SetActivity(Activity::Idle);
}

void Run::SetActivity(Activity activity)
{
    activity_ = activity;
    frontEnd_.SetActivity(activity);
}

// For a procedure that reads a backup, both values start as the chosen path; Lock then replaces
// the database's.
RunFiles FilesOf(const StartRequest& request)
{
    // A backup read is the path itself; the backup written is settled by its procedure.
    return {request.path, ReadsABackup(request.procedure, request.path) ? request.path : QString()};
}

bool Run::StopRequested() const { return frontEnd_.StopRequested(); }

bool Run::Lock()
{
    try {
        // Must come before the lock, the journal and Address(), which all work from
        // files_.database: otherwise they would refer to the backup file.
        if (ReadsABackup(request_.procedure, request_.path)) files_.database = names_.Database();
        lock_.Acquire(files_.database, settings_.lockWaitSeconds, [this] { return StopRequested(); });
        journal_.Begin(files_.database, QString::fromLatin1(RowOf(request_.procedure).word));
        PutRightInterruptedRun();
    } catch (const Exception& failure) {
        // ShowFailure also lets go of the journal and the lock, so a false return leaves nothing
        // held.
        ShowFailure(failure);
        return false;
    }
    return true;
}

// Runs with the lock already held, so a record found here is not a live run's. The :: reaches the
// free function, which this member's name would otherwise hide.
void Run::PutRightInterruptedRun()
{
    if (!ReadRunRecord(files_.database)) return;
    ::PutRightInterruptedRun(library_, frontEnd_, Address(), Activity::Preparing);
}

void Run::PlanProgress(const QString& database, const std::vector<Job>& jobs, const QString& priorBackup,
                       bool keepMeasures)
{
    progress_.Plan(database, jobs, priorBackup, keepMeasures);
}

void Run::BackUp(const QString& database, const QString& file)
{
    const OutputReading reading = settings_.backupOutputInBlocks ? OutputReading::InBlocks : OutputReading::LineByLine;
    BackUpAs({database, {file}, true, Workers(), reading});
}

void Run::BackUpDamaged(const QString& database, const QString& file)
{
    BackUpAs({database, {file}, true, Workers(), OutputReading::LineByLine, true});
}

void Run::BackUpAs(const BackupJob& job)
{
    // The job must name at least one file; both callers give exactly one.
    const auto observer = progress_.Watch(Job::Backup, job.database, job.backupFiles.first());
    JobResult result;
    ServiceClient(library_, Address()).Run(job, *observer, result);
}

void Run::RestoreOver(const QString& database, const QString& backupFile)
{
    JobResult result;
    RestoreJudged(database, backupFile, true, result);
}

void Run::RestoreInto(const QString& database, const QString& backupFile, JobResult& result)
{
    RestoreJudged(database, backupFile, false, result);
}

// The result is filled through the reference, so RestoreInto's caller can still read what the job
// learnt after an exception; RestoreOver drops it.
void Run::RestoreJudged(const QString& database, const QString& backupFile, bool replace, JobResult& result)
{
    const RestoreJob job{{backupFile}, database, replace ? roReplace : TFDIBRestoreOptions(), true, Workers()};
    const auto observer = progress_.Watch(Job::Restore, database, backupFile);
    RestoreAndCheck(library_, Address(), job, *observer, result);
}

void Run::RestoreForRescue(const QString& database, const QString& backupFile, bool unchecked, JobResult& result,
                           const std::function<void(const QString&)>& alsoTold)
{
    // Each line to the rescue as well as to the run's progress.
    class Told : public JobObserver {
    public:
        // Holds references only: the observer belongs to rescueProgress_ and the function to the
        // caller, and both outlast the job, which ends before this object does.
        Told(JobObserver& shown, const std::function<void(const QString&)>& also) : shown_(shown), also_(also) {}
        bool StopWanted() override { return shown_.StopWanted(); }
        void Running(bool running) override { shown_.Running(running); }
        void Line(const QString& line) override
        {
            also_(line);
            shown_.Line(line);
        }
        void StopWaitsForEnd(bool takesInput) override { shown_.StopWaitsForEnd(takesInput); }

    private:
        JobObserver& shown_;
        const std::function<void(const QString&)>& also_;
    };
    const TFDIBRestoreOptions options =
        unchecked ? roDeactivateIdx | roNoValidity | roOneAtATime : TFDIBRestoreOptions(roDeactivateIdx);
    const RestoreJob job{{backupFile}, database, options, true, Workers()};
    // A rescue's restores are measured as one job: a second takes up where the first was refused.
    if (!rescueProgress_) rescueProgress_ = progress_.Watch(Job::Restore, database, backupFile);
    Told told(*rescueProgress_, alsoTold);
    // Goes past RestoreAndCheck, which would raise on refused data or a database left offline: the
    // rescue expects both, reads the problems from the result and calls BringOnline itself.
    ServiceClient(library_, Address()).Run(job, told, result);
}

void Run::Validate(const QString& database, JobResult& result)
{
    // Measured by its tables, when the database tells how many.
    int tables = 0;
    try {
        DatabaseAddress address = Address();
        address.database = database;
        tables = ReadUserTableCount(library_, address);
    } catch (const Exception&) {
        // A database the server cannot open: the validation itself tells why.
    }
    // If the count failed, tables is still 0, the value Repair passes too, and the validation goes
    // ahead.
    const auto observer = progress_.WatchValidation(tables);
    ServiceClient(library_, Address()).Run(ValidationJob{database}, *observer, result);
}

void Run::ValidateFully(const QString& database, JobResult& result)
{
    Repair(RepairJob{database, RepairAction::ValidateFull}, result);
}

void Run::Mend(const QString& database, JobResult& result) { Repair(RepairJob{database, RepairAction::Mend}, result); }

// Returning normally does not mean the database is sound: a failure that NoteFailure accepts is
// kept in the result, which the caller has to read. A stop is tested first, so it is never noted
// as damage.
void Run::Repair(const RepairJob& job, JobResult& result)
{
    const auto observer = progress_.WatchValidation(0);
    try {
        ServiceClient(library_, Address()).Run(job, *observer, result);
    } catch (const Exception& failure) {
        // The damage it found is its report, not its failure.
        if (IsStop(failure) || !result.repair.NoteFailure(failure.Message())) throw;
    }
}

void Run::BringOnline(const QString& database)
{
    // The front end hears nothing of it, and it is never stopped.
    LineObserver unheard([](const QString&) {});
    JobResult result;
    ServiceClient(library_, Address()).Run(BringOnlineJob{database}, unheard, result);
}

uint32_t Run::Workers()
{
    if (workers_) return *workers_;
    // Stored before any check, so every early return settles the answer for the whole run. With 4
    // workers set and a version 4 server, the first call returns 0 and later ones return it
    // without asking again.
    workers_ = 0;
    if (settings_.parallelWorkers <= 1) return 0;
    const DatabaseAddress address = Address();
    ServerVersion version;
    try {
        version = Server();
        if (version.major < 5) return 0;
    } catch (const Exception&) {
        return 0; // the job itself meets the same refusal and tells it
    }
    // Stays empty for a rescue, for a database not yet there and for a failed read; ChooseWorkers
    // then decides without a ceiling.
    std::optional<int> ceiling;
    try {
        // The database in place tells the ceiling that its jobs get; a new one cannot yet. A
        // rescue never attaches to it: a 5.0 server writes the header of a database it opens.
        if (request_.procedure != Procedure::Resgatar && QFileInfo::exists(files_.database))
            ceiling = ReadMaxParallelWorkers(library_, address);
    } catch (const Exception&) {
    }
    const WorkersChoice choice = ChooseWorkers(settings_.parallelWorkers, version, ceiling);
    workers_ = choice.asked;
    if (!choice.told.isEmpty()) Log(choice.told);
    return *workers_;
}

// Built afresh at each call, so callers may change the database in their copy without touching the
// run's.
DatabaseAddress Run::Address() const
{
    return {kServerHost, request_.port, files_.database, state_.usuario, state_.senha};
}

const ServerVersion& Run::Server()
{
    // Kept only once the read succeeds: after an exception the next call asks the server again.
    if (!server_) server_ = ReadServerVersion(library_, Address());
    return *server_;
}

DatabaseSafetyCopy& Run::KeepSafetyCopy(const QString& database)
{
    Q_ASSERT(DatabaseAsItWas()); // I5: a copy still held would be lost track of
    // Emplacing destroys any earlier copy, so references returned before become invalid. The
    // callback enters the copy's file in the journal as a temporary.
    DatabaseSafetyCopy& copy =
        safetyCopy_.emplace(database, [this](const QString& kept) { journal_.AddTemporary(kept); });
    try {
        // Recorded before the caller gets the copy, and so before it can ask the server to replace
        // the database.
        journal_.Replacing(copy.Kept());
    } catch (const Exception&) {
        // Without its record the server is not asked: the copy has no use.
        copy.Discard();
        throw;
    }
    return copy;
}

void Run::Perform(const std::function<void()>& work, const Ending& ending)
{
    try {
        // Once a stop is asked for, no procedure starts.
        if (StopRequested()) return;
        SetActivity(Activity::Working);
        work();
        // Releases the lock too, so afterSuccess runs without it, yet inside the try: an Exception
        // it raises still reaches the error box.
        ReportSuccess(ending.successNote);
        if (ending.afterSuccess) ending.afterSuccess();
        AppendClosingLines();
        SetActivity(Activity::Idle);
    } catch (const Exception& failure) {
        SetActivity(Activity::Idle);
        // The note is worked out before ShowFailure is entered, so failureNote runs while the lock
        // is still held.
        ShowFailure(failure, ending.failureNote ? ending.failureNote(IsStop(failure)) : QString());
    }
}

void Run::StartClock() { clock_.Start(); }

void Run::LetGo()
{
    journal_.End();
    lock_.Release();
}

void Run::ShowFailure(const Exception& failure, const QString& note)
{
    LetGo();
    const bool stopped = IsStop(failure);
    const ProcedureRow& row = RowOf(request_.procedure);
    const QString text = (stopped ? row.stoppedHeading : row.errorHeading) + QStringLiteral("\r\n") +
                         FailureText(failure, request_.port, state_) + note;
    frontEnd_.Show({stopped ? Outcome::Stopped : Outcome::Failure, text, stopped});
}

void Run::ReportSuccess(const QString& note)
{
    LetGo();
    // The clock is read before the box opens, so the time it stays open is not counted.
    const QString text =
        RowOf(request_.procedure).successText + kSpentTimeLabel + CalculaTempo(clock_.Seconds()) + note;
    // A stop asked for too late to end the work still gives a success; the request goes along as
    // the last value.
    frontEnd_.Show({Outcome::Success, text, StopRequested()});
}

void Run::AppendClosingLines()
{
    Log(QString());
    Log(QString());
    Log(kClosingLine);
}

void Run::Log(const QString& line) { frontEnd_.Log(line); }
