#pragma once

#include "GbakLine.h"
#include "JobHistory.h"
#include "JobProgress.h"

#include <QList>
#include <QString>

#include <utility>

// One service job followed through its output: its phases (the metadata, the tables'
// data, the rest to the closing line), its tables and their records, and the time
// each took, on the estimate's clock (milliseconds).
class JobTimeline {
public:
    enum Phase { Lead, Data, Rest, Done };

    JobTimeline(Job job, qint64 startMs) : job_(job), startMs_(startMs) {}
    void Note(const GbakLine& line, qint64 nowMs);

    Job Kind() const { return job_; }
    Phase CurrentPhase() const { return phase_; }
    // Time spent in the current phase.
    qint64 PhaseElapsed(qint64 nowMs) const;
    // Time spent on the tables' data, so far or in all.
    qint64 DataElapsed(qint64 nowMs) const;

    qint64 TablesDeclared() const { return declared_; }
    // Tables whose data is written or restored, with their records, in order.
    const QList<std::pair<QString, qint64>>& FinishedTables() const { return finished_; }
    const QString& CurrentTable() const { return current_; }
    qint64 CurrentRecords() const { return currentRecords_; }
    qint64 RecordsDone() const { return finishedRecords_ + currentRecords_; }

    // The job's phases once it is Done, with the data's cost fitted over its tables.
    JobMeasure Measure() const;

private:
    void FinishTable(qint64 nowMs);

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
    // Sums of the least-squares fit of a table's time on its records.
    double n_ = 0, sx_ = 0, sy_ = 0, sxx_ = 0, sxy_ = 0;
};
