#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// How many records each table of a backup holds, as the backup's own verbose output
// counted them: the measure of a later restore's data.
struct RecordCounts {
    qint64 total = 0;  // of all tables
    qint64 tables = 0; // tables with data written, listed or not
    // Tables and their records, most first; what is read back from a file holds as
    // many as its attribute had room for.
    QList<std::pair<QString, qint64>> largest;
};

// The counts of each table in the order they came, as one RecordCounts.
RecordCounts CountsOfTables(const QList<std::pair<QString, qint64>>& tables);

// Keeps `counts` with the file `backup` as it is now, in the extended attribute
// "user.utilitario-backup.registros" that renames carry along: the totals, then the
// largest tables while the record stays within 2 KB (ext4 gives all of a file's
// attributes about 4 KB, and the verification record needs its own). The record names
// the file's size and modification time, so that a file written since, or another
// file given the attribute, finds nothing. Raises Exception with the reason of a failure.
void KeepRecordCounts(const QString& backup, const RecordCounts& counts);

// The counts kept with `backup` as it is now; nothing without a record that vouches for it.
std::optional<RecordCounts> ReadRecordCounts(const QString& backup);
