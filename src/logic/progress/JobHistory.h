#pragma once

#include "progress/JobProgress.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

#include <optional>

// One service job's phases, as a run measured them.
struct JobMeasure {
    qint64 leadMs = 0; // before the first table's data: the metadata
    qint64 dataMs = 0; // the tables' data
    qint64 restMs = 0; // after it, to the closing line: a restore's deferred indexes
    qint64 records = 0;
    qint64 tables = 0;
    // The data's cost as fitted over its tables: of a table apart from its records,
    // and of a record.
    double tableMs = 0;
    double recordMs = 0;
    // A restore's rest: its part before the first deferred index, and the indexes'
    // time and number, with the slowest of them and the time of each, most first (what
    // is read back holds as many as the record had room for).
    qint64 beforeIndexesMs = 0;
    qint64 indexesMs = 0;
    qint64 indexes = 0;
    QList<std::pair<QString, qint64>> slowestIndexes;
    // The size of the file the job read (a backup's database, a restore's backup), which
    // scales the records expected of a later job on a file grown or shrunk since; 0: unknown.
    qint64 bytes = 0;

    qint64 AfterIndexesMs() const { return std::max<qint64>(restMs - beforeIndexesMs - indexesMs, 0); }
};

// The last measure of each kind of job on a database is kept on the database's folder,
// in the extended attribute "user.utilitario-backup.duracoes.<FILE NAME>": the folder
// is the one place the unattended command may write, and it outlives the database
// file, which a restore and a reindex replace. A backup's and a restore's measures are
// kept apart, whichever procedure ran them.

std::optional<JobMeasure> ReadJobHistory(const QString& database, Job job);
// Raises Exception with the reason when the folder keeps no record.
void RecordJobHistory(const QString& database, Job job, const JobMeasure& measure);
