#pragma once

#include "progress/JobProgress.h"
#include "progress/ProgressEstimate.h"

#include <QString>

#include <memory>
#include <vector>

class FrontEnd;
class JobObserver;

// How far a run's jobs are, and what they leave for the next run's measure: each job's
// lines, its progress and its start and end go to the front end, and a finished job's
// measure to the database's job history.
class RunProgress {
public:
    explicit RunProgress(FrontEnd& frontEnd);

    // The jobs the procedure runs on `database`, in order; what earlier runs on it left
    // measures them (`priorBackup`: the backup that a new backup replaces). Each job's
    // measure is kept for the next run once it ends, unless `keepMeasures` is false.
    void Plan(const QString& database, const std::vector<Job>& jobs, const QString& priorBackup, bool keepMeasures);
    // The records counted by the run's last backup job, to keep with its file.
    RecordCounts BackupCounts() const { return estimate_.BackupCounts(); }

    // What hears of a backup or restore of the run as it starts: `database` and
    // `backupFile` are the job's, whose sizes measure it.
    std::unique_ptr<JobObserver> Watch(Job job, const QString& database, const QString& backupFile);
    // What hears of a validation, measured by the database's `tables` (0: not known).
    std::unique_ptr<JobObserver> WatchValidation(int tables);

private:
    friend class MeasuredJob;

    FrontEnd& frontEnd_;
    ProgressEstimate estimate_;
    QString measured_;          // the database whose jobs' measures are kept
    bool stopWaitTold_ = false; // that a stop waits for a restore's end
};
