#pragma once

#include "JobProgress.h"

#include <QString>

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
};

// The last measure of each kind of job on a database is kept on the database's folder,
// in the extended attribute "user.utilitario-backup.duracoes.<FILE NAME>": the folder
// is the one place the unattended command may write, and it outlives the database
// file, which a restore and a reindex replace. A backup's and a restore's measures are
// kept apart, whichever procedure ran them.

std::optional<JobMeasure> ReadJobHistory(const QString& database, Job job);
// Returns the reason when the folder keeps no record.
std::optional<QString> RecordJobHistory(const QString& database, Job job, const JobMeasure& measure);
