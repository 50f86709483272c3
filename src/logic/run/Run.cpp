#include "run/Run.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "ServerVersion.h"
#include "names/PathTexts.h"
#include "progress/JobHistory.h"
#include "progress/RecordCounts.h"
#include "run/FailureText.h"
#include "progress/ValidationProgress.h"
#include "run/FrontEnd.h"
#include "run/InterruptedRun.h"
#include "run/SelectionState.h"
#include "texts/LogicTexts.h"

#include <QFileInfo>

#include <memory>

Run::Run(FrontEnd& frontEnd, const SelectionState& state, const StartRequest& request, const RunSettings& settings)
    : frontEnd_(frontEnd), state_(state), request_(request), settings_(settings),
      names_(DirectoryPart(request.path), state.nomeBanco, state.exer), files_(FilesOf(request))
{
    Restore.Options = roReplace;
}

Run::~Run()
{
    if (activity_ != Activity::Idle) SetActivity(Activity::Idle);
}

void Run::SetActivity(Activity activity)
{
    activity_ = activity;
    frontEnd_.SetActivity(activity);
}

RunFiles FilesOf(const StartRequest& request)
{
    // A backup read is the path itself; the backup written is settled by its procedure.
    return {request.path, ReadsABackup(request.procedure) ? request.path : QString()};
}

bool Run::StopRequested() const { return frontEnd_.StopRequested(); }

bool Run::Lock()
{
    std::optional<QString> problem;
    try {
        if (ReadsABackup(request_.procedure)) files_.database = names_.Database();
        problem = lock_.Acquire(files_.database, settings_.lockWaitSeconds, [this] { return StopRequested(); });
        if (!problem) {
            journal_.Begin(files_.database, QString::fromLatin1(RowOf(request_.procedure).word));
            PutRightInterruptedRun();
        }
    } catch (const Exception& failure) {
        problem = FailureText(failure, request_.port, state_);
    }
    if (!problem) return true;
    ShowFailure(*problem);
    return false;
}

void Run::PutRightInterruptedRun()
{
    if (!ReadRunRecord(files_.database)) return;
    ::PutRightInterruptedRun(frontEnd_, Address(), Activity::Preparing);
}

void Run::PlanProgress(const QString& database, const std::vector<Job>& jobs, const QString& priorBackup,
                       bool keepMeasures)
{
    measured_ = keepMeasures ? database : QString();
    estimate_.Plan(jobs, {ReadJobHistory(database, Job::Backup), ReadJobHistory(database, Job::Restore),
                          priorBackup.isEmpty() ? std::nullopt : ReadRecordCounts(priorBackup)});
}

void Run::Configure(FbBackup& backup, const QString& database, const QString& backupFile)
{
    ConfigureJob(Job::Backup, backup, database, backupFile);
}

void Run::Configure(FbRestore& restore, const QString& database, const QString& backupFile)
{
    ConfigureJob(Job::Restore, restore, database, backupFile);
}

void Run::Configure(FbValidation& validation, const QString& database)
{
    ConfigureJob(Job::Validation, validation, database, QString());
}

void Run::ConfigureJob(Job job, FbService& service, const QString& database, const QString& backupFile)
{
    service.BackupFiles.clear();
    service.UserName = state_.usuario;
    service.Password = state_.senha;
    service.SetHost(kServerHost);
    service.Port = request_.port;
    service.Protocol = ipTCPIP;
    service.Verbose = true;
    service.Database = database;
    if (job != Job::Validation) service.ParallelWorkers = Workers();
    service.OutputReading = job == Job::Backup && settings_.backupOutputInBlocks ? FbService::Reading::InBlocks
                                                                                 : FbService::Reading::LineByLine;
    if (!backupFile.isNull()) service.BackupFiles.append(backupFile);
    // A stop ends the running job on the server, not only here.
    service.StopWanted = [this] { return StopRequested(); };
    service.OnRunning = [this, job](bool running) { frontEnd_.JobRunning(job, running); };
    if (job == Job::Validation) {
        // Measured by its tables, when the database tells how many; the front end hears of
        // it after every line and every second without one (the window's stop comes then).
        int tables = 0;
        try {
            DatabaseAddress address = Address();
            address.database = database;
            tables = ReadUserTableCount(FbClientLibrary::Instance(), address);
        } catch (const Exception&) {
            // A database the server cannot open: the validation itself tells why.
        }
        service.OnProgress = [this, progress = std::make_shared<ValidationProgress>(tables)](FbService*,
                                                                                             const QString& line) {
            if (!line.isEmpty()) frontEnd_.ServerLine(Job::Validation, line);
            progress->Note(line);
            frontEnd_.ShowProgress(progress->Current());
        };
        return;
    }
    if (job == Job::Restore)
        estimate_.JobReady(job, ReadRecordCounts(backupFile), QFileInfo(backupFile).size());
    else
        estimate_.JobReady(job, std::nullopt, QFileInfo(database).size());
    service.OnProgress = [this, job, backupFile](FbService* running, const QString& line) {
        if (!line.isEmpty()) frontEnd_.ServerLine(job, line);
        if (running && running->StopWaitsForEnd() && !stopWaitTold_) {
            stopWaitTold_ = true;
            frontEnd_.Log(running->TakesInput() ? kStopWaitsForRestore : kStopWaitsForOldRestore);
        }
        estimate_.Note(line);
        if (const auto finished = estimate_.TakeFinishedJob(); finished && !measured_.isEmpty())
            RecordJobHistory(measured_, finished->first, finished->second);
        // After a second without output too: the window handles its events then.
        if (estimate_.Due() || line.isEmpty())
            frontEnd_.ShowProgress(estimate_.Current(job == Job::Backup ? QFileInfo(backupFile).size() : 0));
    };
}

uint32_t Run::Workers()
{
    if (workers_) return *workers_;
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
    std::optional<int> ceiling;
    try {
        // The database in place tells the ceiling that its jobs get; a new one cannot yet. A
        // rescue never attaches to it: a 5.0 server writes the header of a database it opens.
        if (request_.procedure != Procedure::Resgatar && QFileInfo::exists(files_.database))
            ceiling = ReadMaxParallelWorkers(FbClientLibrary::Instance(), address);
    } catch (const Exception&) {
    }
    const WorkersChoice choice = ChooseWorkers(settings_.parallelWorkers, version, ceiling);
    workers_ = choice.asked;
    if (!choice.told.isEmpty()) Log(choice.told);
    return *workers_;
}

DatabaseAddress Run::Address() const
{
    return {kServerHost, request_.port, files_.database, state_.usuario, state_.senha};
}

const ServerVersion& Run::Server()
{
    if (!server_) server_ = ReadServerVersion(FbClientLibrary::Instance(), Address());
    return *server_;
}

DatabaseSafetyCopy& Run::KeepSafetyCopy(const QString& database)
{
    DatabaseSafetyCopy& copy =
        safetyCopy_.emplace(database, [this](const QString& kept) { journal_.AddTemporary(kept); });
    try {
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
        ReportSuccess(ending.successNote);
        if (ending.afterSuccess) ending.afterSuccess();
        AppendClosingLines();
        SetActivity(Activity::Idle);
    } catch (const Exception& failure) {
        SetActivity(Activity::Idle);
        ShowFailure(FailureText(failure, request_.port, state_) + (ending.failureNote ? ending.failureNote() : QString()));
    }
}

void Run::StartClock() { clock_.Start(); }

void Run::LetGo()
{
    journal_.End();
    lock_.Release();
}

void Run::ShowFailure(const QString& reason)
{
    LetGo();
    const bool stopped = StopRequested();
    const ProcedureRow& row = RowOf(request_.procedure);
    const QString text = (stopped ? row.stoppedHeading : row.errorHeading) + QStringLiteral("\r\n") + reason;
    frontEnd_.Show({stopped ? Outcome::Stopped : Outcome::Failure, text, stopped});
}

void Run::ReportSuccess(const QString& note)
{
    LetGo();
    const QString text =
        RowOf(request_.procedure).successText + kSpentTimeLabel + CalculaTempo(clock_.Seconds()) + note;
    frontEnd_.Show({Outcome::Success, text, StopRequested()});
}

void Run::AppendClosingLines()
{
    Log(QString());
    Log(QString());
    Log(kClosingLine);
}

void Run::Log(const QString& line) { frontEnd_.Log(line); }
