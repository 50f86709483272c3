#pragma once

#include "files/RunRecord.h"
#include "run/FrontEnd.h"

#include <QString>

#include <functional>
#include <optional>

class FbClientLibrary;
struct DatabaseAddress;

// The repair of a dead run's record (files/RunRecord.h, its terms and invariants), made by
// the next run before it does anything else there, as a database's own journal is
// replayed by the next process that opens it.

// How the repair waits while the server still works on the database a dead run left (a
// restore that the server goes on with alone): `told` once, with the notice, then
// `goOn` each second; false ends the wait.
struct RepairWait {
    std::function<void(const QString& notice)> told;
    std::function<bool()> goOn;
};

// The caller holds the lock of `database`, so a record beside it is a dead run's (I1). A
// replacement that was under way is judged by the server over `address` (I7): a database
// that is online with every index active stays, and the safety copy is discarded; one
// that is not (or is gone) has the copy put back (I5). Then the dead run's temporaries
// go, and its record last (I8). Returns what was done, for the user; empty when there was
// no record. Raises Exception, with nothing changed, when the server cannot be reached or
// refuses the login, a wait for it is stopped, the copy cannot be put back, or the record
// cannot be read.
QString PutRightInterruptedRun(FbClientLibrary& library, const DatabaseAddress& address, const QString& database,
                               const RepairWait& wait);

// The same for a front end: a wait shows as work under way, which a stop ends, and the
// front end is back to `after` once it is over; what was done is its notice. Raises
// Exception as above.
void PutRightInterruptedRun(FbClientLibrary& library, FrontEnd& frontEnd, const DatabaseAddress& address,
                            Activity after);

// The record of a dead run beside `database`: there, and no run holds the lock (I1).
// Raises Exception when the record cannot be read.
std::optional<RunRecord> InterruptedRunRecord(const QString& database);

// "Uma restauração de 17/12/2026 08:30 (processo 1234) foi interrompida".
QString InterruptedRunText(const RunRecord& record);
// What monitoring says of it: what the repair will do.
QString InterruptedRunPending(const RunRecord& record, const QString& database);
