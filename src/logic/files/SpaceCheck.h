#pragma once

#include <QString>

#include <optional>

// Whether what a procedure will write fits in the folder it writes to, told before
// anything starts. The sizes of files not yet written are estimated from the files
// there are, by factors measured on the real server.

// A backup's size over its database's, for a database never backed up under that name:
// 0.47 to 0.60 for tables of names, numbers and dates under their indexes, 0.85 for
// text blobs, whose pages a database does not compress.
inline constexpr double kBackupPerDatabase = 0.6;
// A restored database: the pages of an empty one (1.6 MB with 8 KiB pages), and per
// byte of backup, its rows with the indexes rebuilt: 1.2 for text blobs, 1.6 to 2.0
// for indexed tables.
inline constexpr qint64 kEmptyDatabase = 2 << 20;
inline constexpr double kDatabasePerBackup = 2.0;

// What a backup will take: as much as the last one of that name, else the estimate.
qint64 BackupEstimate(std::optional<qint64> lastBackup, qint64 database);
// What the database restored from a backup of `backup` bytes will take.
qint64 RestoredEstimate(qint64 backup);

// The room each procedure needs at its peak, over what is on the disk before it.
// `database` is the database a restore replaces, if there is one; `heldOpen` says
// whether the safety copy keeps that database's blocks in use until the end.
qint64 BackupNeed(std::optional<qint64> lastBackup, qint64 database, bool verify);
qint64 RestoreNeed(std::optional<qint64> database, qint64 backup, bool heldOpen);
qint64 ReindexNeed(std::optional<qint64> lastBackup, qint64 database, bool heldOpen);
qint64 VerifyNeed(qint64 backup);
// A damaged database's rescue: its copy and the copy's backup, then the backup and the
// database restored from it (the copy is gone by then).
qint64 DamagedRescueNeed(qint64 database);

// Raises Exception with the shortfall's text when `needed` bytes do not fit in the
// `free` bytes of `folder`.
void RequireRoom(const QString& folder, qint64 needed, qint64 free);

// The checks of the procedures, from the files as they are now. Each raises
// Exception with the shortfall; where the free space cannot be read, the procedure
// goes on and meets what the disk says.
// A backup is written beside `backup`, a restore beside `database`, a reindex beside
// its database and a verification's scratch database beside its backup.
void CheckBackupSpace(const QString& database, const QString& backup, bool verify);
void CheckRestoreSpace(const QString& backup, const QString& database);
// `copyFirst`: the copy of the database offered before a reindex is still to be made.
void CheckReindexSpace(const QString& database, const QString& lastBackup, bool copyFirst);
void CheckVerifySpace(const QString& backup);
// The rescue of a damaged database beside it.
void CheckDamagedRescueSpace(const QString& database);
// A copy of `copy` bytes brought back beside `database`, then restored over it.
void CheckFetchSpace(const QString& database, qint64 copy);

// The bytes that an unprivileged writer (the server) may still write in `folder`.
std::optional<qint64> FreeSpace(const QString& folder);
