#pragma once

#include "progress/JobHistory.h"
#include "progress/JobProgress.h"
#include "progress/JobTimeline.h"
#include "progress/RecordCounts.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// What earlier runs left that measures a procedure's jobs: the last measure of each
// kind of job on its database (JobHistory.h), and the records counted by the backup
// that a new backup replaces (RecordCounts.h).
struct RememberedRuns {
    std::optional<JobMeasure> backup;
    std::optional<JobMeasure> restore;
    std::optional<RecordCounts> priorCounts;
};

// How far a procedure's service jobs are and how long they still take, from their
// verbose output and the clock, measured against, best first: the records counted by
// the backup being read, the previous run's phases on the same database, and the sizes
// of the files. It reads and writes nothing: the run hands it what was remembered and
// the files' sizes, and keeps each job's measure for the next run.
class ProgressEstimate {
public:
    ProgressEstimate() { clock_.start(); }

    // The jobs the procedure runs, in order, and what earlier runs left.
    void Plan(const std::vector<Job>& jobs, RememberedRuns remembered);
    // A job is about to be called: a restore with the counts kept with the backup it
    // reads, and either with the size of the file it reads (0: unknown).
    void JobReady(Job job, std::optional<RecordCounts> readCounts, qint64 readBytes);
    // A line of the running job ("" when the query returned without one).
    void Note(const QString& line);
    // Whether the front end is due to be told: at most four times a second, and at a
    // job's closing line.
    bool Due() const;
    // The measure of the job whose closing line came, once, for the run to keep.
    std::optional<std::pair<Job, JobMeasure>> TakeFinishedJob();

    // `backupBytes`: what the running backup has written, which measures it when
    // nothing else does.
    Progress Current(qint64 backupBytes = 0);
    // The records counted by the last backup job of the run, to keep with its file.
    RecordCounts BackupCounts() const;

private:
    struct Expected {
        std::optional<qint64> records;
        qint64 tables = 0;
    };
    Expected ExpectedData(std::size_t index) const;
    std::optional<qint64> RemainingMs(qint64 nowMs) const;
    // The running job's time left, and the speed of this run against the history that
    // its data shows, for the jobs queued after it; nothing when nothing measures it.
    std::optional<double> RunningLeftMs(qint64 nowMs, double& speed) const;
    double DataLeftMs(const JobMeasure& history, const Expected& expected, qint64 nowMs, double& speed) const;
    std::optional<double> QueuedLeftMs(std::size_t from, double speed) const;
    std::optional<double> ShareFraction(qint64 backupBytes) const;
    const std::optional<JobMeasure>& HistoryOf(Job job) const;
    double Growth() const;
    double IndexCost(const QString& index) const;
    void FollowRest();
    double RestLeftMs(const JobMeasure& history, double scale, double speed, qint64 nowMs) const;

    // The running job's rest as done so far: its time, and the history's for the same steps.
    struct RestFollowed {
        bool beforeCounted = false;
        qsizetype indexesSeen = 0;
        double doneMs = 0;
        double doneHistoryMs = 0;  // the part before the indexes
        double builtHistoryMs = 0; // the indexes built, unscaled
        QString index;             // the one being built
        double indexHistoryMs = 0;
    };

    QElapsedTimer clock_;
    std::vector<Job> plan_;
    std::optional<JobMeasure> backupHistory_, restoreHistory_;
    QHash<QString, qint64> indexCosts_; // the restore history's slowest indexes
    double unlistedIndexMs_ = 0;        // and the average of the others
    RestFollowed rest_;
    std::optional<RecordCounts> priorCounts_;    // the backup a new backup replaces
    std::optional<RecordCounts> restoredCounts_; // the backup a restore reads
    std::optional<JobTimeline> job_;
    std::size_t jobIndex_ = 0;
    std::optional<JobTimeline> lastBackup_; // this run's, once done
    qint64 firstJobMs_ = -1;
    double speed_ = 1; // this run against the history, from the last job done
    qint64 databaseSize_ = 0;
    qint64 readBytes_ = 0; // the size of the file the running job reads
    qint64 lastShownMs_ = -1;
    bool jobJustDone_ = false; // a closing line came since the front end was last told
    std::optional<std::pair<Job, JobMeasure>> finishedJob_;
    std::optional<double> shown_;
    bool finished_ = false;
};
