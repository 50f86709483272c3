#pragma once

#include "files/ValidationRecord.h"
#include "files/VerificationRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The answer to a monitoring system's question "is this database's last backup there,
// recent and verified?", in the monitoring plugins' form: a first line beginning OK,
// WARNING, CRITICAL or UNKNOWN with performance data after a '|', the backups as the
// long output, and the status 0, 1, 2 or 3.

struct BackupFile {
    QString path;
    QDateTime written;
    qint64 size = 0;
    Verification verification;
};

// What a copy destination shows of a database's backup's copies.
struct CopyFacts {
    QString destination;            // as the user named it
    QList<BackupFile> good;         // the good copies, oldest first; `written` is the date in the name
    std::optional<QString> problem; // why the destination could not be read
};

// What the folder shows of a database's backups.
struct BackupFacts {
    QString backup;                        // the newest backup's path, whether it is there or not
    std::optional<BackupFile> newest;      // nothing when there is no backup
    QList<BackupFile> generations;         // the dated ones, oldest first
    QList<BackupFile> failed;              // those kept after they failed their verification, oldest first
    std::optional<BackupFile> newerFailed; // the failed one newer than the newest, which holds the newest data
    std::optional<qint64> free;            // the folder's free bytes, when they can be read
    qint64 needed = 0;                     // what the next backup needs
    std::optional<CopyFacts> copies;       // only when asked about
    std::optional<QString> interrupted;    // a run that died there, and what the next run will do
    QString database;                      // the database's path
    Validation validation;                 // its last validation (validar, backup --validar)
};

// A nightly backup (or copy) older than a day is a warning; missed by two more hours, critical.
inline constexpr qint64 kMaxAgeSeconds = 26 * 3600;
inline constexpr qint64 kWarnAgeSeconds = 24 * 3600;

struct StatusLimits {
    qint64 maxAgeSeconds = kMaxAgeSeconds;
    qint64 warnAgeSeconds = kWarnAgeSeconds;
    qint64 maxCopyAgeSeconds = kMaxAgeSeconds;
    qint64 warnCopyAgeSeconds = kWarnAgeSeconds;
};

struct StatusReport {
    enum Code { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };
    Code code;
    QString text; // every line of the output
};

// The facts of the database at `database`'s backups, and of their copies at `copies`
// when it is not empty. Raises Exception when its folder cannot be read or the file is
// not recognised; a destination that cannot be read is a fact.
BackupFacts GatherBackupFacts(const QString& database, const QString& copies = {});

StatusReport JudgeBackups(const BackupFacts& facts, const StatusLimits& limits, const QDateTime& now);

// What is reported when nothing can be judged.
StatusReport UnknownStatus(const QString& reason);

// The report on the backups of the database at `database`, now.
StatusReport CheckBackups(const QString& database, const StatusLimits& limits, const QString& copies = {});
