#include "run/RunProgress.h"

#include "Exception.h"
#include "JobObserver.h"
#include "progress/JobHistory.h"
#include "progress/RecordCounts.h"
#include "progress/ValidationProgress.h"
#include "run/FrontEnd.h"
#include "texts/LogicTexts.h"

#include <QFileInfo>

// A job's start and end, and a stop asked for, as every job of a run hears them.
class RunJobObserver : public JobObserver {
public:
    RunJobObserver(FrontEnd& frontEnd, Job job) : frontEnd_(frontEnd), job_(job) {}
    // A stop ends the running job on the server, not only here.
    bool StopWanted() override { return frontEnd_.StopRequested(); }
    void Running(bool running) override { frontEnd_.JobRunning(job_, running); }

protected:
    FrontEnd& frontEnd_;
    const Job job_;
};

// A backup or a restore, measured against what earlier runs kept.
class MeasuredJob : public RunJobObserver {
public:
    MeasuredJob(RunProgress& progress, Job job, const QString& backupFile)
        : RunJobObserver(progress.frontEnd_, job), progress_(progress), backupFile_(backupFile)
    {
    }

    void Line(const QString& line) override
    {
        if (!line.isEmpty()) frontEnd_.ServerLine(job_, line);
        ProgressEstimate& estimate = progress_.estimate_;
        estimate.Note(line);
        if (const auto finished = estimate.TakeFinishedJob(); finished && !progress_.measured_.isEmpty()) {
            try {
                RecordJobHistory(progress_.measured_, finished->first, finished->second);
            } catch (const Exception&) {
                // Where the folder keeps no record, the next run measures by its other means.
            }
        }
        // After a second without output too: the window handles its events then.
        if (estimate.Due() || line.isEmpty())
            frontEnd_.ShowProgress(estimate.Current(job_ == Job::Backup ? QFileInfo(backupFile_).size() : 0));
    }

    void StopWaitsForEnd(bool takesInput) override
    {
        if (progress_.stopWaitTold_) return;
        progress_.stopWaitTold_ = true;
        frontEnd_.Log(takesInput ? kStopWaitsForRestore : kStopWaitsForOldRestore);
    }

private:
    RunProgress& progress_;
    const QString backupFile_;
};

// A validation, measured by its tables; the front end hears of it after every line and
// every second without one (the window's stop comes then).
class ValidationJobProgress : public RunJobObserver {
public:
    ValidationJobProgress(FrontEnd& frontEnd, int tables) : RunJobObserver(frontEnd, Job::Validation), progress_(tables)
    {
    }

    void Line(const QString& line) override
    {
        if (!line.isEmpty()) frontEnd_.ServerLine(Job::Validation, line);
        progress_.Note(line);
        frontEnd_.ShowProgress(progress_.Current());
    }

private:
    ValidationProgress progress_;
};

RunProgress::RunProgress(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}

void RunProgress::Plan(const QString& database, const std::vector<Job>& jobs, const QString& priorBackup,
                       bool keepMeasures)
{
    measured_ = keepMeasures ? database : QString();
    estimate_.Plan(jobs, {ReadJobHistory(database, Job::Backup), ReadJobHistory(database, Job::Restore),
                          priorBackup.isEmpty() ? std::nullopt : ReadRecordCounts(priorBackup)});
}

std::unique_ptr<JobObserver> RunProgress::Watch(Job job, const QString& database, const QString& backupFile)
{
    if (job == Job::Restore)
        estimate_.JobReady(job, ReadRecordCounts(backupFile), QFileInfo(backupFile).size());
    else
        estimate_.JobReady(job, std::nullopt, QFileInfo(database).size());
    return std::make_unique<MeasuredJob>(*this, job, backupFile);
}

std::unique_ptr<JobObserver> RunProgress::WatchValidation(int tables)
{
    return std::make_unique<ValidationJobProgress>(frontEnd_, tables);
}
