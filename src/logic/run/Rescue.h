#pragma once

#include <QString>

class Run;

// Restores `backupFile` into the new database `rescued` beside it, never touching the
// backup nor the working database: first with every index inactive, and where the
// server refuses the data itself, again without validity checks and a table at a time;
// then brings it online if the server left it shut down, and activates its indexes one
// at a time. What could not be activated, what is not enforced and the rows of each
// table go in the run's log and in the report beside the new database
// (RescueReport). A backup made by another step (of a damaged database) starts here as
// well. On failure or a stop nothing of the rescue stays. Raises Exception.
void RescueFromBackup(Run& run, const QString& backupFile, const QString& rescued);
