#pragma once

#include "progress/GbakLine.h"
#include "progress/JobHistory.h"
#include "progress/JobProgress.h"

#include <QList>
#include <QString>

#include <utility>

// One service job followed through its output: its phases (the metadata, the tables'
// data to its last line, the rest to the closing line), its tables and their records,
// a restore's deferred indexes, and the time each took, on the estimate's clock
// (milliseconds).
class JobTimeline {
public:
    enum Phase { Lead, Data, Rest, Done };
    // The rest of a restore: the steps before its deferred indexes, the indexes, and
    // the steps after them to the closing line.
    enum RestPart { BeforeIndexes, Indexes, AfterIndexes };

    JobTimeline(Job job, qint64 startMs) : job_(job), startMs_(startMs) {}
    void Note(const GbakLine& line, qint64 nowMs);

    Job Kind() const { return job_; }
    Phase CurrentPhase() const { return phase_; }
    // Time spent in the current phase.
    qint64 PhaseElapsed(qint64 nowMs) const;
    // Time spent on the tables' data, to its last line so far.
    qint64 DataElapsed() const;
    // Time since the data's last line, while the data phase lasts.
    qint64 SinceDataMs(qint64 nowMs) const;

    RestPart CurrentRestPart() const;
    // Time spent in the rest's current part: in the index being built, within the indexes.
    qint64 RestPartElapsed(qint64 nowMs) const;
    // The rest's time before its first index, once that index has begun.
    qint64 BeforeIndexesMs() const;
    // The index being built, and those built, with their times.
    const QString& CurrentIndex() const { return index_; }
    const QList<std::pair<QString, qint64>>& BuiltIndexes() const { return indexes_; }

    qint64 TablesDeclared() const { return declared_; }
    // Tables whose data is written or restored, with their records, in order.
    const QList<std::pair<QString, qint64>>& FinishedTables() const { return finished_; }
    const QString& CurrentTable() const { return current_; }
    qint64 CurrentRecords() const { return currentRecords_; }
    qint64 RecordsDone() const { return finishedRecords_ + currentRecords_; }

    // The job's phases once it is Done, with the data's cost fitted over its tables.
    JobMeasure Measure() const;

private:
    void FinishTable(qint64 endMs);
    void FinishIndex(qint64 nowMs);

    Job job_;
    Phase phase_ = Lead;
    qint64 startMs_;
    qint64 dataStartMs_ = -1;
    qint64 restStartMs_ = -1;
    qint64 endMs_ = -1;
    qint64 declared_ = 0;
    QList<std::pair<QString, qint64>> finished_;
    qint64 finishedRecords_ = 0;
    QString current_;
    qint64 currentRecords_ = 0;
    qint64 tableStartMs_ = 0;
    qint64 lastDataMs_ = -1;
    qint64 firstIndexMs_ = -1;
    qint64 afterIndexesMs_ = -1;
    QString index_;
    qint64 indexStartMs_ = 0;
    QList<std::pair<QString, qint64>> indexes_;
    qint64 indexesMs_ = 0;
    // Sums of the least-squares fit of a table's time on its records.
    double n_ = 0, sx_ = 0, sy_ = 0, sxx_ = 0, sxy_ = 0;
};
