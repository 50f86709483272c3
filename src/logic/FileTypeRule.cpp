#include "FileTypeRule.h"

bool FileTypeFits(const QString& fileType, int procIndex)
{
    if (fileType == u".FDB") return procIndex != procRestaurar;
    if (fileType == u".FBK") return procIndex == procRestaurar;
    return true;
}
