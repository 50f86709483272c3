#pragma once

#include "Exception.h"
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
// newest good copies, and every failed backup's copy (SendFailedCopy). A failure removes
// only what this call wrote, and before the new copy is good nothing is removed.
SentCopy SendCopy(CopyDestination& destination, const QString& backup, int keep);

// Sends `failed`, a backup of `backup` kept after it failed its verification, under its
// own name (FailedBackupName), checked as SendCopy checks a copy; then removes the
// destination's other failed copies of `backup`. It is never a good copy: no copy is
// pruned for it, and neither `recuperar` nor `estado` takes it for one.
SentCopy SendFailedCopy(CopyDestination& destination, const QString& failed, const QString& backup);

// The good copies of `backup` (a file name) to bring back, in the order to try them:
// the one dated `date` as its name has it ("2026-12-15T0300") alone, or with an empty
// `date` all of them, newest first, so that a damaged copy gives way to the one before.
QList<DestinationFile> ChooseCopies(CopyDestination& destination, const QString& backup, const QString& date);

// A copy that came back whole but does not match its checksum file, or whose checksum
// file cannot be read: the copy is damaged, not the way to it.
class DamagedCopy : public Exception {
public:
    using Exception::Exception;
};

// Fetches the good copy `copy` into the local file `local`, which must not exist, and
// checks it against its checksum file; what was fetched goes when it does not match
// (DamagedCopy). Returns its MD5.
QString FetchCopy(CopyDestination& destination, const QString& copy, const QString& local);
