#pragma once

#include "BackupStatus.h"
#include "run/ProcedureTable.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What a run of the unattended command was asked to do.
struct TaskArguments {
    // Nothing for estado, the subcommand that reports on a database's backups.
    std::optional<Procedure> procedure;
    QString path; // absolute
    int port = 0; // read as the window reads its field (ParsePort)
    bool verify = false;
    bool validate = false; // backup: the server validates the database first
    int keep = -1;         // below 0: no earlier backups kept
    bool copy = false;
    QString metrics;                         // the textfile of the run's metrics; empty: none
    qint64 maxAgeSeconds = kMaxAgeSeconds;   // estado: older than this is critical
    qint64 warnAgeSeconds = kWarnAgeSeconds; // estado: older than this is a warning
    QString copies;                          // the copies' destination: a folder (absolute) or remote:path; empty: none
    int keepCopies = 7;                      // good copies kept at the destination
    QString copyDate;                        // recuperar: the copy's date as its name has it; empty: the newest
    qint64 maxCopyAgeSeconds = kMaxAgeSeconds;   // estado: a newest copy older than this is critical
    qint64 warnCopyAgeSeconds = kWarnAgeSeconds; // estado: a newest copy older than this is a warning
    int parallel = 0;                            // parallel workers asked of a 5.0 server; 0: every processor; 1: none
};

// What the command prints on standard output instead of running: its help or its version.
struct TaskAnswer {
    QString text;
};

// The arguments after the program's name: a run, an answer, or the reason (a QString)
// they are not usable.
std::variant<TaskArguments, TaskAnswer, QString> ParseTaskArguments(const QStringList& arguments);

// "26h", "90m", "2d", "3600s" in seconds; nothing for any other text.
std::optional<qint64> ParseDuration(const QString& text);

// The subcommand's name of a procedure.
QString TaskName(std::optional<Procedure> procedure);
