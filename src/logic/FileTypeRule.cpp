#include "FileTypeRule.h"

bool FileTypeFits(const QString& fileType, int procIndex)
{
    const bool readsABackup = procIndex == procRestaurar || procIndex == procVerificar;
    if (fileType == u".FDB") return !readsABackup;
    if (fileType == u".FBK") return readsABackup;
    return true;
}
