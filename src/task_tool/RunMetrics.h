#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A run's metrics for Prometheus, in node_exporter's textfile format: one file the
// collector reads, rewritten whole after every run.
struct RunMetrics {
    QString database;  // label banco
    QString procedure; // label procedimento
    QDateTime end;
    bool succeeded = false;
    double seconds = 0;                    // how long the run took
    std::optional<qint64> backupSize;      // the backup written or read, when there is one
    bool verified = false;                 // the run verified the backup
    std::optional<bool> copied;            // whether its copy off the disk succeeded, when one was asked for
    bool interrupted = false;              // a dead run's record still stands beside the database after the run
    std::optional<QDateTime> failedBackup; // when the kept failed backup newer than the backup was written
    // The database's last validation recorded with it, when there is one: its errors and end.
    std::optional<int> validationErrors;
    QDateTime validated;
};

// The file's text with `run` in it: the samples of other databases and procedures that
// `earlier` holds stay, and a failed run (or copy) keeps its series' last success time.
QString MetricsText(const QString& earlier, const RunMetrics& run);

// Writes the metrics into `file` atomically (a temporary file, then a rename). Raises
// Exception with the reason of a failure.
void WriteRunMetrics(const QString& file, const RunMetrics& run);
