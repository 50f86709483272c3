#include "run/DamagedRescue.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "PhysicalBackupLock.h"
#include "ServiceJobs.h"
#include "files/DamagedDatabaseCopy.h"
#include "files/DatabaseHeader.h"
#include "run/ProcedureSteps.h"
#include "run/Rescue.h"
#include "run/Run.h"
#include "texts/LogicTexts.h"

#include <QFile>
#include <QMap>

#include <optional>

namespace {

void StopIfAsked(Run& run)
{
    if (run.StopRequested()) throw Stopped(kStoppedAfterJob);
}

// END BACKUP of the rescue's copy; where it fails, the record stays for the next run to end it (I9).
void EndBackupLock(Run& run, PhysicalBackupLock& lock)
{
    try {
        lock.End();
    } catch (const Exception&) {
        run.Journal().LeaveForRepair();
        throw;
    }
    run.Journal().BackupLockEnded();
}

// The damaged database copied to `copy`, whole, and the copy in the normal state.
void CopyDamaged(Run& run, const QString& database, const QString& copy)
{
    run.Journal().AddTemporary(copy); // its temporary sibling too, while the copy is made
    // A server before 3.0 locks no database file: nothing tells that none has it open.
    const bool locksFiles = run.Server().major == 0 || run.Server().major >= 3;
    if (locksFiles && CopyUnheldDatabase(database, copy)) {
        run.Log(DamagedRescueDirectCopyLine(database, copy));
        return;
    }
    run.Log(DamagedRescueLockedCopyLine(database, copy));
    run.Journal().BackupLockTaking(); // I9: a run killed under the lock leaves it to the next run
    std::optional<PhysicalBackupLock> lock;
    try {
        lock.emplace(run.Library(), run.Address());
    } catch (const Exception&) {
        // Refused, or lost on the way back: the header tells whether the server took it.
        if (const auto header = ReadDatabaseHeader(database); header && header->backupLocked) {
            run.Journal().LeaveForRepair();
        } else {
            run.Journal().BackupLockEnded();
        }
        throw;
    }
    try {
        CopyDatabase(database, copy);
    } catch (const Exception&) {
        EndBackupLock(run, *lock);
        throw;
    }
    EndBackupLock(run, *lock);
    ClearBackupLockState(copy);
}

// Each table's rows in the copy before its mend, where the server can read them.
QMap<QString, std::optional<qint64>> CountRows(Run& run, const QString& copy, RescueDamage& damage)
{
    DatabaseAddress address = run.Address();
    address.database = copy;
    QMap<QString, std::optional<qint64>> rows;
    try {
        for (const auto& [table, count] : ReadCountableTableRows(run.Library(), address)) {
            rows.insert(table, count);
            if (count) damage.rowsCounted = true;
        }
    } catch (const Exception&) {
        // Not even its tables can be read: the report says so.
    }
    return rows;
}

} // namespace

void RescueDamagedDatabase(Run& run, const QString& database, const QString& rescued)
{
    const QString copy = run.Names().RescueCopy();
    const QString backup = run.Names().RescueBackup();
    try {
        CopyDamaged(run, database, copy);
        StopIfAsked(run);
        RescueDamage damage{database, {}, {}, false};
        run.Log(kDamagedRescueValidateLine);
        JobResult validation;
        run.ValidateFully(copy, validation);
        damage.validation = validation.repair.Counts();
        StopIfAsked(run);
        const QMap<QString, std::optional<qint64>> rows = CountRows(run, copy, damage);
        run.Log(kDamagedRescueMendLine);
        JobResult mend;
        run.Mend(copy, mend);
        damage.mended = mend.repair.Counts();
        StopIfAsked(run);
        run.Log(DamagedRescueBackupLine(backup));
        BackupInto(run, copy, backup, true);
        QFile::remove(copy);
        StopIfAsked(run);
        RescueFromBackup(run, backup, rescued, &damage, rows);
    } catch (const Exception&) {
        QFile::remove(copy);
        QFile::remove(backup);
        throw;
    }
    QFile::remove(backup);
}
