#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a verification of a backup found, kept with the file itself in the extended
// attribute "user.utilitario-backup.verificacao", which the renames into place and
// into a dated name carry along. The record names the file's size, modification time
// (to the nanosecond) and inode number: a later backup under the same name, or the
// file written, truncated or replaced since, finds no record that vouches for it.
// A record this account may not read (a backup it cannot read) is Unreadable, not Never.
struct Verification {
    enum Outcome { Never, Passed, Failed, Unreadable };
    Outcome outcome = Never;
    QDateTime when; // of the verification; invalid with Never and Unreadable
    QString reason; // why it failed, on one line, or why it could not be read; may be empty
};

// Records the outcome of a verification of `backup` as the file is now, with the
// reason of a failure (kept on one line, and shortened). Raises Exception with the reason
// when the file system keeps no such record (the backup is then "never verified").
void RecordVerification(const QString& backup, bool passed, const QDateTime& when, const QString& failure = {});

// The verification that vouches for `backup` as it is now, or that this account may not
// read its record.
Verification ReadVerification(const QString& backup);
