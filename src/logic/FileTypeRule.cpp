/*
 * Decides which file types go with which procedures, so that databases and backups are never mixed
 * up.
 */
#include "FileTypeRule.h"

bool ReadsABackup(int procIndex) { return procIndex == procRestaurar || procIndex == procVerificar; }

bool FileTypeFits(const QString& fileType, int procIndex)
{
    if (fileType == u".FDB") return !ReadsABackup(procIndex);
    if (fileType == u".FBK") return ReadsABackup(procIndex);
    return true;
}
