#pragma once

#include <QString>

// The copy of a damaged database that a rescue works on, so that the server never
// writes to the damaged file itself (it writes the header of every database it attaches).

// Copies `database` to `copy` (named in the run's record first: the copy is written
// through a temporary sibling, FileOperations.h) when no server has it open, and keeps
// any server from opening it until the copy is whole; false, with nothing made, when one
// has it open. A Firebird server locks every database file it opens with flock:
// exclusively in SuperServer, shared in Classic and SuperClassic; an exclusive flock of
// our own is granted only when no server holds one. Raises Exception when the file
// cannot be read or the copy made.
bool CopyUnheldDatabase(const QString& database, const QString& copy);
// The same copy, made whatever holds the file (under the server's lock for file copies).
void CopyDatabase(const QString& database, const QString& copy);

// Clears the state "backup lock" (or "backup merge") from the header of the database file
// at `path`, as nbackup -F does: a file copied under ALTER DATABASE BEGIN BACKUP carries
// it, and the server would then look for changes in a ".delta" file of its own name. A
// file in the normal state is left as it is. Raises Exception when the header cannot be
// read or written.
void ClearBackupLockState(const QString& path);
