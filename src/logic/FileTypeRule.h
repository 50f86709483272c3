#pragma once

#include <QString>

// The items of rdgProc.
enum Procedure { procBackup = 0, procRestaurar = 1, procReindexar = 2 };

// Whether a file of this file-type text may go through the procedure: a database
// (".FDB") is never restored, a backup (".FBK") never backed up or reindexed.
// The comparison is exact and case-sensitive; any other text fits every procedure.
bool FileTypeFits(const QString& fileType, int procIndex);
