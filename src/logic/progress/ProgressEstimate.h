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

// How far a procedure's service jobs are and how long they still take, from their
// verbose output and the clock, measured against, best first: the records counted by
// the backup being read (RecordCounts.h), the previous run's phases on the same
// database (JobHistory.h), and the sizes of the files. Each job's measure is kept for
// the next run once it reaches its closing line.
class ProgressEstimate {
public:
    ProgressEstimate() { clock_.start(); }

    // The jobs the procedure runs on `database`, in order; `priorBackup`, when given,
    // is the backup of it that a new backup replaces, whose counts measure the new one.
    void Plan(const QString& database, const std::vector<Job>& jobs, const QString& priorBackup = {});
    // A job is about to be called on `databaseFile` with `backupFile`, written or read.
    void JobReady(Job job, const QString& databaseFile, const QString& backupFile);
    // A line of the running job ("" when the query returned without one). True when the
    // front end is due to be told: at most four times a second, and at the closing line.
    bool Note(const QString& line);

    Progress Current();
    // The time left in milliseconds, when it can be told.
    std::optional<qint64> MillisecondsLeft() const;
    // The records counted by the last backup job of the run, to keep with its file.
    RecordCounts BackupCounts() const;

private:
    struct Expected {
        std::optional<qint64> records;
        qint64 tables = 0;
    };
    Expected ExpectedData(std::size_t index) const;
    std::optional<qint64> RemainingMs(qint64 nowMs) const;
    std::optional<double> ShareFraction() const;
    const std::optional<JobMeasure>& HistoryOf(Job job) const;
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
    QString database_;
    std::vector<Job> plan_;
    std::optional<JobMeasure> backupHistory_, restoreHistory_;
    QHash<QString, qint64> indexCosts_;         // the restore history's slowest indexes
    double unlistedIndexMs_ = 0;                // and the average of the others
    RestFollowed rest_;
    std::optional<RecordCounts> priorCounts_;   // the backup a new backup replaces
    std::optional<RecordCounts> restoredCounts_; // the backup a restore reads
    std::optional<JobTimeline> job_;
    std::size_t jobIndex_ = 0;
    std::optional<JobTimeline> lastBackup_;     // this run's, once done
    qint64 firstJobMs_ = -1;
    double speed_ = 1;                          // this run against the history, from the last job done
    qint64 databaseSize_ = 0;
    QString writtenBackup_;
    qint64 lastShownMs_ = -1;
    std::optional<double> shown_;
    bool finished_ = false;
};
