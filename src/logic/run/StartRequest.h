#pragma once

#include "run/ParallelWorkers.h"
#include "run/ProcedureTable.h"

#include <QString>

// What the Start command is asked to run, as the front end has it.
struct StartRequest {
    int port = 0; // the server's, as the front end read it (ParsePort)
    QString path; // the path field, which must name the file the last identification saw
    Procedure procedure = Procedure::Backup;
};

// What a front end adds to every run it starts; the window sets only `keep`.
struct RunSettings {
    bool verify = false;     // a new backup is restored and opened before it takes its name
    bool validate = false;   // the database is validated by the server before its backup
    int keep = -1;           // earlier backups kept under dated names; below 0, none are kept
    int lockWaitSeconds = 0; // how long a run waits for another run on its database
    QString copies;          // where a backup is copied, or a copy brought back from (CopyDestination.h); empty: none
    int keepCopies = 7;      // good copies kept at the destination, the newest among them
    QString copyDate;        // the copy brought back, by the date in its name; empty: the newest
    int parallelWorkers = DefaultParallelWorkers(false); // asked of a 5.0 server (ParallelWorkers.h); 1: none
    // A backup's output read in blocks, with fewer round trips than a line each. A
    // restore's stays a line per query: Firebird 4.0 answers the block that holds a failed
    // restore's last lines with the failure alone, and those lines name the index and the key.
    bool backupOutputInBlocks = false;
};

// What a run worked on: its database, which its lock guards, and the backup it read or
// wrote (empty for a reindex). A name its folder could not settle stays the chosen
// file, or empty.
struct RunFiles {
    QString database;
    QString backupFile;
};

// What a run on `request` works on before it has settled a name: the path, as the
// database or as the backup it reads (Run.cpp).
RunFiles FilesOf(const StartRequest& request);
