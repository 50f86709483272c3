#pragma once

#include <QString>

// The items of rdgProc, and the verification that only the unattended command runs.
enum Procedure { procBackup = 0, procRestaurar = 1, procReindexar = 2, procVerificar = 3 };

// Whether the procedure reads a backup (a restore, a verification): it then works for
// the database that the backup's name stands for.
bool ReadsABackup(int procIndex);

// Whether a file of this file-type text may go through the procedure: a database
// (".FDB") is never restored or verified, a backup (".FBK") never backed up or reindexed.
// The comparison is exact and case-sensitive; any other text fits every procedure.
bool FileTypeFits(const QString& fileType, int procIndex);
