#pragma once

#include "copies/CopyDestination.h"

#include <QString>

// A backup's copy sent to its destination and brought back, each checked against the
// checksum read back from where it went. Each raises Exception, in the user's terms.

struct SentCopy {
    QString where; // the copy as the destination names it
    QString hash;
};

// Sends the local `backup` as its dated name, visible only once complete and read back
// equal, with its checksum file beside it; then removes what is older than the `keep`
// newest good copies. A failure removes only what this call wrote, and before the new
// copy is good nothing is removed.
SentCopy SendCopy(CopyDestination& destination, const QString& backup, int keep);

// The good copy of `backup` (a file name) dated `date` as its name has it
// ("2026-12-15T0300"), or the newest with an empty `date`.
DestinationFile ChooseCopy(CopyDestination& destination, const QString& backup, const QString& date);

// Fetches the good copy `copy` into the local file `local`, which must not exist, and
// checks it against its checksum file; what was fetched goes when it does not match.
// Returns its MD5.
QString FetchCopy(CopyDestination& destination, const QString& copy, const QString& local);
