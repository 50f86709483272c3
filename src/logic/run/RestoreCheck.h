#pragma once

#include "Exception.h"

class FbClientLibrary;
class JobObserver;
struct DatabaseAddress;
struct JobResult;
struct RestoreJob;

// A restore that failed for its backup's own data: an index that could not be activated,
// or records refused. A rescue (Rescue.h) still gets that data out.
class BackupDataRefused : public Exception {
public:
    using Exception::Exception;
};

// Runs `restore` on the server `server` names (its database is the restore's), through
// `library`, its lines to `observer` and what it learnt to `result`; then judges the
// database it left. A restore counts as done only when
// that database is usable, as the server itself tells when asked: online, so that every
// account may connect; every index the restore set out to activate active; and no line
// of its output telling of a part of the backup left out. The server's word that the
// job ended is not enough: Firebird 3.0 ends a restore whose unique index could not be
// rebuilt as a success, and leaves the database in maintenance. When the job itself
// fails, its failure carries the lines in which the server told what went wrong:
// Firebird 4.0 ends such a restore with an error that names neither the index nor the
// key. Raises Exception, in the user's terms; BackupDataRefused for the data's own
// reasons.
void RestoreAndCheck(FbClientLibrary& library, const DatabaseAddress& server, const RestoreJob& restore,
                     JobObserver& observer, JobResult& result);
