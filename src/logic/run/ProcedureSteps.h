#pragma once

#include <QString>

class Run;

// The steps that the procedures share. Each raises Exception, in the user's terms.

// A backup of `database` into `file`; a failed one leaves no file behind. A `damaged`
// database is backed up without garbage collection (Run::BackUpDamaged).
void BackupInto(Run& run, const QString& database, const QString& file, bool damaged = false);
// A restore of `backupFile` over `database` that, if it fails, leaves
// the database as it was: kept before anything of the run's attaches to it (a server
// writes the header of a database it is asked to open, even one it refuses).
void RestoreKeeping(Run& run, const QString& database, const QString& backupFile);
// Restores `backupFile` into an unused database beside it, has the server open that
// database, and removes it whatever happened; the outcome is recorded with the backup.
void VerifyBackup(Run& run, const QString& backupFile);
// The server's online validation of `database`, its outcome recorded with the database;
// returns what the damage it found is, and what answers it, or nothing when it found none.
// Raises Exception when nothing was validated (a 2.5 server, which has no online
// validation; a stop; a server that could not be reached): then nothing is recorded.
QString ValidateDatabase(Run& run, const QString& database);
// A new complete backup in `temporary` takes the name `target`, verified first and with
// the earlier backups kept when the run's settings ask for it.
void InstallBackup(Run& run, const QString& temporary, const QString& target);
// Sends the installed backup `backup` to the run's copy destination, checked
// (copies/BackupCopy.h); a failure says that the local backup stays.
void CopyOffDisk(Run& run, const QString& backup);
// Brings the run's chosen copy of the backup of `database` back beside it, checked
// against its checksum, under its dated name; returns that file.
QString FetchBackupCopy(Run& run, const QString& database);
