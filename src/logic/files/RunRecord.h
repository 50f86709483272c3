#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// THE DATA-SAFETY PROTOCOL
//
// How a run keeps its database's folder safe from its own death (SIGKILL, a power cut):
// the terms, the invariants the code keeps, and the states a run's record goes through,
// each transition with the function that makes it. Comments elsewhere cite the
// invariants by number ("I5"), and the crash tests name the one each case proves.
//
// Terms
//   database     The file at the path the run's lock guards (RunFiles::database), whatever
//                it holds: a database the server can open, or one it cannot, or none.
//   run          One Start command's work on one database (run/Run.h), from taking the
//                database's lock ("NAME.FDB.lock", DatabaseLock) to letting it go.
//   record       The run's journal: "NAME.FDB.execucao" beside the database (RunRecord),
//                what the run is doing to the folder. RunJournal is the live run's hand
//                on it. Its lines: `temporario=`, `gravando=`, `substituindo=`.
//   temporary    A file or folder of the run's own in the database's folder, of no use
//                once the run is dead (`temporario=`: a backup being written, a scratch
//                database, the safety copy while it is copied...). A name written through
//                a temporary sibling (`gravando=`, FileOperations.h) stays; only its
//                siblings are the run's.
//   safety copy  The copy of whatever file is at the database's path, made before a
//                restore may replace it (DatabaseSafetyCopy, "NAME.ANTERIOR-XXXXXXXX.FDB").
//   replacement  The restore the server makes over the database's path, from the moment
//                the record says `substituindo=` (the safety copy's name; empty when the
//                path held no file) until it is judged.
//   judged       What is at the path after a replacement is found usable or not by the
//                server: online, every index active and, for a live run, the restore's
//                findings clean (run/RestoreCheck, InterruptedRun's Usable).
//   put back     After a replacement judged not usable, the path given its database as it
//                was: the safety copy renamed over it in one step (DatabaseSafetyCopy::
//                Recover, SettleReplacement), or, where the file's header shows the restore
//                wrote nothing into it, the copy discarded (Recover); with no copy, the
//                partial database removed. After one judged usable, the copy is discarded.
//   let go       The record removed, then the lock released (Run::LetGo).
//   dead run     A run that ended without letting go; the next holder of the lock finds
//                its record.
//   repair       The next run's work on a dead run's record (also the window's, when the
//                database is chosen): its replacement judged and settled, its temporaries
//                removed, then its record (PutRightInterruptedRun, run/InterruptedRun.h;
//                "put right" is the same word).
//
// Invariants
//   I1  One writer. Only the holder of the database's lock writes or removes the
//       record; a record its holder finds before it wrote one is a dead run's. One
//       found while a run holds the lock is that run's, and nobody acts on it.
//   I2  Whole records. The record on disk is always one the run wrote whole (a temporary
//       sibling synced, renamed, the folder synced: WriteFileDurably), never a torn one.
//       A record that does not parse, or names a file outside the folder or the database
//       itself for removal, is refused: nothing is done by it.
//   I3  Named before made. Every temporary, and every name written through a temporary
//       sibling, is in the record on disk before the file exists; the safety copy too,
//       before it is copied. Where the record cannot be written, the file is not made.
//   I4  Copy and record before replacement. The server is asked to restore over the
//       database's path only once the safety copy is complete on disk and the record on
//       disk names it in `substituindo=` (empty: the path held no file). Where either
//       fails, the server is not asked.
//   I5  Never without. From I4 until the replacement is judged, the path holds a usable
//       database or the record names a safety copy that is on disk. The copy leaves only
//       by being put back (a rename over the path) or, once the path is judged usable,
//       by being discarded: a crash at any point leaves one or the other.
//   I6  Judged before cleared. `substituindo=` leaves the record (RunJournal::Replaced)
//       only once the replacement is judged and its copy put back or discarded; the run
//       never lets its record go (RunJournal::End) before then.
//   I7  The server judges. A replacement is found usable only by what the server reads
//       back from the path, never by the job's end alone: a repair changes nothing
//       while the server cannot be asked, and waits while the server still holds the
//       database open (a restore it goes on with alone).
//   I8  The record goes last. A live run removes its record before it lets its lock
//       go, so that a run that finds the lock free finds no record of a live one; a
//       repair removes the dead run's files and only then its record, and each of its
//       steps can be done again (a copy already gone was settled), so a repair cut
//       short is finished by the next.
//   I9  No lock left behind. The server's backup lock on the database (ALTER DATABASE
//       BEGIN BACKUP, under which a rescue copies a database its users work in) is in the
//       record on disk before the server is asked for it, and leaves the record only once
//       END BACKUP went through; a repair ends it where the database's header still shows
//       it, so that the database never goes on writing a ".delta" file for ever.
//
// States of a run's record
//
//   NONE ──Run::Lock: DatabaseLock::Acquire, then RunJournal::Begin──▶ BEGUN (in memory only)
//   BEGUN, NOTED ──RunJournal::AddTemporary / AddWriting (I3)──▶ NOTED (on disk)
//   BEGUN, NOTED ──Run::KeepSafetyCopy: DatabaseSafetyCopy (its beforeCopy is AddTemporary,
//                  I3), then RunJournal::Replacing (I4)──▶ REPLACING (`substituindo=`)
//   REPLACING ──RestoreKeeping: RestoreAndCheck judges (I7), DatabaseSafetyCopy::Discard
//               or ::Recover, then RunJournal::Replaced (I6)──▶ JUDGED (NOTED again)
//   BEGUN, NOTED, JUDGED ──Run::LetGo: RunJournal::End, then DatabaseLock::Release (I8)──▶ NONE
//
//   A dead run's NOTED or REPLACING, found by the lock's next holder (Run::Lock, or
//   MaintenanceLogic::PutRightInterruptedRun) ──PutRightInterruptedRun: ReadServerVersion
//   (I7); with `bloqueio_backup=`, EndDeadRunsBackupLock (I9); for REPLACING,
//   SettleReplacement judges and discards or puts back (I5); then RemoveLeftovers, then
//   RemoveRunRecord (I8)──▶ NONE
//
//   REPLACING ──RestoreKeeping: DatabaseSafetyCopy::Recover refused its rename, then
//               RunJournal::LeaveForRepair (I5)──▶ a dead run's REPLACING, on disk
//   NOTED ──RescueDamagedDatabase's copy: RunJournal::BackupLockTaking, then BEGIN BACKUP;
//           END BACKUP, then RunJournal::BackupLockEnded (I9)──▶ NOTED; where END BACKUP
//           fails, RunJournal::LeaveForRepair──▶ a dead run's record, on disk

// What a run is doing to its database's folder (the record above). The names are the
// folder's entries, without their folder.
struct RunRecord {
    QString procedure; // the procedure's command word ("restaurar")
    QDateTime started; // UTC
    qint64 process = 0;
    QString database;
    // Set while a replacement is under way (I4 to I6): the safety copy's name, or empty
    // when the path held no file (the restore makes a new database).
    std::optional<QString> replacing;
    QStringList temporaries; // files (or a folder) of the run's own, to go if it dies
    QStringList writing;     // files written through a temporary sibling (FileOperations.h)
    // The run asked the server for ALTER DATABASE BEGIN BACKUP on the database, and has
    // not seen its END BACKUP through (I9).
    bool backupLock = false;

    bool operator==(const RunRecord&) const = default;
};

// The record's path beside `database`, as the folder spells it.
QString RunRecordPath(const QString& database);

// The record beside `database`; none when there is none. Raises Exception when there is
// one that cannot be read or holds what no run writes (a name with a folder in it, for one).
std::optional<RunRecord> ReadRunRecord(const QString& database);

// Removes the record beside `database`, its folder synced: the last step of a repair
// (I8). Lost in a crash, the removal is only done again by the next run.
void RemoveRunRecord(const QString& database);

// The text of a record, and back; Parse raises Exception with what is wrong.
QByteArray RecordText(const RunRecord& record);
RunRecord ParseRecordText(const QByteArray& text);

// The live run's record, written whole each time the run changes it (I2); its calls are
// the transitions of the states above, each asserting the state it starts from.
class RunJournal {
public:
    RunJournal() = default;
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // NONE to BEGUN, once the lock is held (I1): the run's database and procedure;
    // nothing is written until the first file.
    void Begin(const QString& database, const QString& procedure);
    // To NOTED. Each raises Exception when the record cannot be put on disk: the run must
    // then not make the file (I3), nor ask the server to replace the database (I4).
    void AddTemporary(const QString& path);
    void AddWriting(const QString& path);
    // To REPLACING: the safety copy `kept` (empty: none), noted before it was copied, is
    // complete on disk; once this returns, the server may replace the database (I4).
    void Replacing(const QString& kept);
    // To JUDGED: the replacement has been judged, and its copy put back or discarded
    // (I6); never raises.
    void Replaced();
    // The server's backup lock on the database (ALTER DATABASE BEGIN BACKUP), in the record
    // on disk before the server is asked for it (I9), raising Exception where it cannot be
    // written; and out of it once END BACKUP went through, never raising.
    void BackupLockTaking();
    void BackupLockEnded();
    // From REPLACING, or with the backup lock held, where the run cannot settle it (the
    // copy's rename refused, END BACKUP failed): the record stays on disk as it is, and
    // the next holder of the lock repairs it as a dead run's (I5, I9); the live run lets
    // go of it all the same.
    void LeaveForRepair();
    // To NONE: the run lets go (I8), never while a replacement is under way (I6).
    void End();

private:
    void Write();
    // A step that must be on disk before what it guards happens: unwritten, the journal
    // goes back to `before`, and the failure is raised.
    void WriteOrUndo(const RunRecord& before);
    // A step whose record may lag: unwritten, nothing is raised.
    void WriteIfItCan();

    RunRecord record_;
    QString folder_;
    bool begun_ = false;
    bool written_ = false;
};

// Writes `text` into `path` as its whole content, durably (I2): a temporary file beside it,
// synced, renamed over it, the folder synced. Raises Exception with the reason of a failure.
void WriteFileDurably(const QString& path, const QByteArray& text);
// Syncs the folder `folder`, so that the renames and removals in it survive a crash;
// false when it could not be, with errno telling why.
bool SyncFolder(const QString& folder);
