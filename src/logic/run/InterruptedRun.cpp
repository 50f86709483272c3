#include "run/InterruptedRun.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "PhysicalBackupLock.h"
#include "ServerVersion.h"
#include "files/DatabaseHeader.h"
#include "files/DatabaseLock.h"
#include "files/FileOperations.h"
#include "files/Leftovers.h"
#include "names/PathTexts.h"
#include "run/FrontEnd.h"
#include "run/ProcedureTable.h"
#include "texts/LogicTexts.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace {

// Whether the database at the path is one the systems can use, as after a restore: the
// judgement of I7. While the server still holds a database that is not, a restore goes on
// there alone (2.5 even lets the database's owner in while it loads the data): its end
// is waited for.
bool Usable(FbClientLibrary& library, const DatabaseAddress& address, const QString& interrupted,
            const RepairWait& wait)
{
    bool told = false;
    for (;;) {
        if (!QFileInfo::exists(address.database)) return false;
        try {
            const DatabaseState state = ReadDatabaseState(library, address);
            if (state.Online() && state.inactiveIndices.isEmpty()) return true;
        } catch (const Exception&) {
            // Refused by the server or by its login, the database says nothing of itself.
            try {
                ReadServerVersion(library, address);
            } catch (const Exception& unreachable) {
                throw Exception(NotJudgedText(interrupted, address.database, unreachable.Message()), unreachable.Refusal());
            }
        }
        if (!HeldOpenByServer(address.database)) return false;
        if (!told) wait.told(ServerStillWorkingText(address.database));
        told = true;
        if (!wait.goOn()) throw Stopped(NotJudgedText(interrupted, address.database, kRepairWaitStopped));
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// Where the server keeps no lock on the files it has open (2.5) and this process may not
// read its open files (another account than root or the server's), a restore it still
// runs alone shows only once the database is put back: the server refuses the path while
// that restore lasts, and lets the database put back in once it ends. Waited for, a
// while; returns the server's refusal when it outlasts the wait.
std::optional<QString> WaitWhileRefused(FbClientLibrary& library, const DatabaseAddress& address,
                                        const RepairWait& wait)
{
    constexpr int kLongestWaitSeconds = 30 * 60;
    bool told = false;
    for (int waited = 0;; ++waited) {
        try {
            ReadDatabaseState(library, address);
            return std::nullopt;
        } catch (const Exception& refused) {
            if (waited >= kLongestWaitSeconds) return refused.Message();
            if (!told) wait.told(ServerStillWorkingText(address.database));
            told = true;
            if (!wait.goOn()) return refused.Message();
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// The replacement the dead run had under way, judged and its copy discarded or put back
// (I5); returns what became of it. Each branch can be taken again by a repair cut short (I8).
QString SettleReplacement(FbClientLibrary& library, const DatabaseAddress& address, const QString& kept,
                          const QString& interrupted, const RepairWait& wait)
{
    const QString& database = address.database;
    const bool usable = Usable(library, address, interrupted, wait);
    if (kept.isEmpty()) {
        // The restore was to make a new database.
        if (usable) return NewDatabaseStoodText(database);
        if (QFileInfo::exists(database) && QFile::remove(database)) {
            (void)SyncFolder(DirectoryPart(database));
            return PartialDatabaseRemovedAfterInterruptionText(database);
        }
        return DatabaseCheckedAfterInterruptionText(database, false);
    }
    // Gone: the dead run, or a repair cut short, already put it back or discarded it.
    if (!QFileInfo::exists(kept)) return DatabaseCheckedAfterInterruptionText(database, usable);
    if (usable) {
        QFile::remove(kept);
        return StoodAfterInterruptionText(database, kept);
    }
    // A file the server could not open before the run (shut down, of another structure, no
    // database) is refused after it too: that refusal is not waited out.
    const QString unopenable = UnopenableNote(ReadDatabaseHeader(kept), ReadDatabaseHeader(database));
    try {
        MoveReplacing(kept, database);
    } catch (const Exception& failure) {
        throw Exception(NotPutBackAfterInterruptionText(interrupted, database, failure.Message(), kept));
    }
    (void)SyncFolder(DirectoryPart(database));
    const QString putBack = PutBackAfterInterruptionText(database, kept);
    if (!unopenable.isEmpty()) return putBack + unopenable;
    if (const auto refused = WaitWhileRefused(library, address, wait)) return putBack + StillRefusedText(*refused);
    return putBack;
}

// The server's backup lock that a dead rescue took on the database, ended where its header
// still shows it (I9); raises Exception, the record left as it is, where END BACKUP fails.
QString EndDeadRunsBackupLock(FbClientLibrary& library, const DatabaseAddress& address, const QString& interrupted)
{
    const auto header = ReadDatabaseHeader(address.database);
    if (!header || !header->backupLocked) return {};
    try {
        EndPhysicalBackup(library, address);
    } catch (const Exception& failure) {
        throw Exception(BackupLockNotEndedText(interrupted, address.database, failure.Message()), failure.Refusal());
    }
    return BackupLockEndedText(address.database);
}

} // namespace

QString InterruptedRunText(const RunRecord& record)
{
    const ProcedureRow* row = RowOfWord(record.procedure);
    return InterruptedText(row ? row->interrupted : kUnknownInterrupted, record.started, record.process);
}

QString InterruptedRunPending(const RunRecord& record, const QString& database)
{
    const QString kept =
        record.replacing && !record.replacing->isEmpty() ? DirectoryPart(database) + *record.replacing : QString();
    return InterruptedRunPendingText(InterruptedRunText(record), database, kept, record.replacing.has_value()) +
           (record.backupLock ? BackupLockPendingText(database) : QString());
}

std::optional<RunRecord> InterruptedRunRecord(const QString& database)
{
    std::optional<RunRecord> record = ReadRunRecord(database);
    if (record && DatabaseLock::HeldByARun(database)) return std::nullopt;
    return record;
}

QString PutRightInterruptedRun(FbClientLibrary& library, const DatabaseAddress& address, const QString& database,
                               const RepairWait& wait)
{
    Q_ASSERT(DatabaseLock::HeldByARun(database)); // I1: only the lock's holder repairs
    const std::optional<RunRecord> record = ReadRunRecord(database);
    if (!record) return {};
    const QString interrupted = InterruptedRunText(*record);
    // Nothing is touched while the server cannot be asked: it may still work on a file of the dead run's (I7).
    try {
        ReadServerVersion(library, address);
    } catch (const Exception& unreachable) {
        throw Exception(NotJudgedText(interrupted, database, unreachable.Message()), unreachable.Refusal());
    }
    const QString folder = DirectoryPart(database);
    QString text = interrupted;
    if (record->backupLock) {
        DatabaseAddress locked = address;
        locked.database = database;
        text += EndDeadRunsBackupLock(library, locked, interrupted);
    }
    if (record->replacing) {
        DatabaseAddress judged = address;
        judged.database = database;
        const QString kept = record->replacing->isEmpty() ? QString() : folder + *record->replacing;
        text += SettleReplacement(library, judged, kept, interrupted, wait);
    } else {
        text += record->temporaries.isEmpty() && record->writing.isEmpty() ? kNothingLeftText : kLeftNothingChangedText;
    }
    const QStringList removed = RemoveLeftovers(folder, record->temporaries,
                                                record->writing + QStringList{FileNamePart(RunRecordPath(database))});
    if (!removed.isEmpty()) text += LeftoversRemovedText(removed);
    RemoveRunRecord(database); // last (I8)
    return text;
}

void PutRightInterruptedRun(FbClientLibrary& library, FrontEnd& frontEnd, const DatabaseAddress& address,
                            Activity after)
{
    bool waited = false;
    const RepairWait wait{[&frontEnd, &waited](const QString& notice) {
                              waited = true;
                              frontEnd.SetActivity(Activity::Working);
                              frontEnd.Log(notice);
                          },
                          [&frontEnd] {
                              // The window handles its events, and a stop, then.
                              frontEnd.ShowProgress({});
                              return !frontEnd.StopRequested();
                          }};
    QString told;
    try {
        told = PutRightInterruptedRun(library, address, address.database, wait);
    } catch (const Exception&) {
        if (waited) frontEnd.SetActivity(Activity::Idle);
        throw;
    }
    if (waited) frontEnd.SetActivity(after);
    if (!told.isEmpty()) frontEnd.Show({Outcome::Notice, told});
}
