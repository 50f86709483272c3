#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the server's online validation of a database found, kept with the database file
// in the extended attribute "user.utilitario-backup.validacao". A database changes all the
// time while its users work, so the record names the file's identity (its device, inode
// number and birth time, FileIdentity.h) and its header's creation stamp, not its size and
// modification time: it speaks for the database until another takes its name or its file
// (a restore, a reindex, a copy put back).
// A record this account may not read is Unreadable, not Never.
struct Validation {
    enum Outcome { Never, Clean, Damaged, Unreadable };
    Outcome outcome = Never;
    QDateTime when;  // of the validation; invalid with Never and Unreadable
    int errors = 0;  // what it found; with Damaged, at least 1
    QString summary; // its first errors on one line, or why the record could not be read
};

// Records a validation of `database` at `when` that found `errors` (none: clean), with
// the server's lines that tell them, on one line and shortened. Raises Exception with the
// reason when the file system keeps no such record.
void RecordValidation(const QString& database, const QDateTime& when, int errors, const QString& summary = {});

// The last validation recorded for the database file that `database` names now.
Validation ReadValidation(const QString& database);
