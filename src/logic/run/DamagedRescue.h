#pragma once

#include <QString>

class Run;

// Rescues the damaged database `database` into the new database `rescued` beside it,
// never writing to the damaged file: a copy of it (taken directly when no server has it
// open, else under the server's ALTER DATABASE BEGIN BACKUP while its users work, and the
// copy's backup-lock state cleared; always so on a server before 3.0, which locks no
// database file, so that nothing tells whether one has it open), the copy's full validation, its rows counted where
// the server can read them, its mend, its backup without garbage collection, then the
// rescue of that backup (RescueFromBackup), whose report also tells what the validation
// and the mend found. Each intermediate file is named in the run's record before it is
// made and removed however the rescue ends. Raises Exception.
void RescueDamagedDatabase(Run& run, const QString& database, const QString& rescued);
