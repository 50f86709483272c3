#include "run/ProcedureSteps.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "ServiceJobs.h"
#include "copies/BackupCopy.h"
#include "copies/Checksum.h"
#include "copies/CopyDestination.h"
#include "files/BackupGenerations.h"
#include "files/FileOperations.h"
#include "files/RunRecord.h"
#include "files/SpaceCheck.h"
#include "files/ValidationRecord.h"
#include "files/VerificationRecord.h"
#include "names/FolderNames.h"
#include "names/GenerationNames.h"
#include "names/PathTexts.h"
#include "progress/RecordCounts.h"
#include "run/RestoreCheck.h"
#include "run/Run.h"
#include "texts/LineEnds.h"
#include "texts/LogicTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Runs `call`; when it fails, `file` goes: what a failed job left there is of no use,
// and must not pass for a backup or a database.
template <typename Call>
void RemovingOnFailure(const QString& file, Call call)
{
    try {
        call();
    } catch (const Exception&) {
        QFile::remove(file);
        throw;
    }
}

// The run's copy destination; a stop ends a long transfer.
std::unique_ptr<CopyDestination> Destination(Run& run)
{
    return OpenDestination(run.Settings().copies, [&run] { return run.StopRequested(); });
}

// A folder of the run's own that no other account can read, named in the run's journal
// before it is made, and removed with what it holds however the step ends.
class PrivateFolder {
public:
    // Raises Exception with the reason when the folder cannot be made.
    PrivateFolder(Run& run, const QString& prefix) : path_(UnusedFileName(prefix, QString()))
    {
        run.Journal().AddTemporary(path_);
        MakePrivateFolder(path_);
    }
    ~PrivateFolder() { QDir(path_).removeRecursively(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    QString FilePath(const QString& name) const { return path_ + u'/' + name; }

private:
    QString path_;
};

// Raises `failure`, of a file's part in the fetch of `local`, as that fetch's.
[[noreturn]] void NotFetched(const QString& local, const Exception& failure)
{
    throw Exception(Because(CopyNotFetchedText(local), failure.Message()));
}

// Puts the checked copy `fetched` in place as `local`, the server's to read; returns the
// backup that is there.
QString PutInPlace(Run& run, const QString& fetched, const QString& local, const QString& hash)
{
    // A backup brought back is the server's to read, as its folder's files are.
    try {
        GiveToFolder(fetched);
    } catch (const Exception& failure) {
        NotFetched(local, failure);
    }
    if (ExistsIgnoringCase(local)) {
        // The same backup may be there already; any other file of that name stays.
        const QString there = SpelledInFolder(local);
        if (Md5OfFile(there) != hash) throw Exception(LocalCopyDiffersText(there));
        run.Log(FetchedLine(there, hash));
        return there;
    }
    try {
        MoveReplacing(fetched, local);
    } catch (const Exception& failure) {
        NotFetched(local, failure);
    }
    run.Log(FetchedLine(local, hash));
    return local;
}

// Sends the failed backup `kept` off the disk under its own name; returns what became of it.
QString CopyFailedBackup(Run& run, const QString& kept, const QString& target)
{
    if (run.StopRequested()) return kFailedCopyStoppedText;
    try {
        const auto destination = Destination(run);
        run.Log(CopySendingLine(kept, destination->Describe()));
        const SentCopy sent = SendFailedCopy(*destination, kept, target);
        run.Log(CopyCheckedLine(sent.where, sent.hash));
        return FailedBackupCopiedText(sent.where);
    } catch (const Stopped& stop) {
        throw Stopped(FailedBackupNotCopiedText(stop.Message()));
    } catch (const Exception& failure) {
        return FailedBackupNotCopiedText(failure.Message());
    }
}

// Keeps the backup `temporary`, which failed its verification for `reason`, beside
// `target` under a name that says so, in place of an older failed one; returns `reason`
// and what became of it, or raises them as a stop when a stop ended its copy. The
// rename comes first: a run that dies between the two leaves both failed backups named,
// and the next one kept, or the next verified backup, removes the older.
QString KeepFailedBackup(Run& run, const QString& reason, const QString& temporary, const QString& target)
{
    const bool earlierExists = QFileInfo::exists(target);
    const QString kept = FailedBackupName(target, QFileInfo(temporary).lastModified());
    try {
        MoveReplacing(temporary, kept);
    } catch (const Exception& failure) {
        QFile::remove(temporary);
        return reason + FailedBackupNotKeptText(kept, failure.Message()) + NewBackupRejectedText(target, earlierExists);
    }
    (void)SyncFolder(DirectoryPart(target));
    QString text = reason + FailedBackupKeptText(kept, target, earlierExists, QString::number(run.Request().port));
    try {
        RemoveFailedBackups(target, kept);
    } catch (const Exception& failure) {
        text += QStringLiteral("\r\n") + GenerationNotRemovedText(failure.Message());
    }
    // Off the disk too: when the disk dies it may be all that is left of the newest data.
    if (!run.Settings().copies.isEmpty()) {
        try {
            text += CopyFailedBackup(run, kept, target);
        } catch (const Stopped& stop) {
            throw Stopped(text + stop.Message());
        }
    }
    return text;
}

// The outcome of a verification of `backup`, kept with it (RecordVerification); where the
// file system keeps no record, the backup stays "never verified".
void KeepVerification(const QString& backup, bool passed, const QDateTime& when, const QString& failure = {})
{
    try {
        RecordVerification(backup, passed, when, failure);
    } catch (const Exception&) {
    }
}

// A 2.5 server asked to replace a file it cannot attach to (shut down, damaged, no
// database) waits for ever, and answers no one else meanwhile. Nobody works in such a file:
// it goes from the path, the safety copy holding it, and the restore makes a new database.
void MakeWayOnOldServer(Run& run, DatabaseSafetyCopy& safety, const QString& database)
{
    DatabaseAddress address = run.Address();
    address.database = database;
    try {
        ReadDatabaseState(run.Library(), address);
        return;
    } catch (const Exception& refused) {
        // No server, or no login, says nothing of the file: the restore meets the same.
        if (refused.Refusal() != ServerRefusal::None) return;
        run.Log(OldServerMakesWayLine(database, OnOneLine(refused.Message())));
    }
    try {
        safety.ClearPath();
    } catch (const Exception& failure) {
        throw Exception(Because(OldServerCannotMakeWayText(database), failure.Message()));
    }
}

} // namespace

void BackupInto(Run& run, const QString& database, const QString& file, bool damaged)
{
    run.Journal().AddTemporary(file);
    // A backup holds all the database holds: no other account may read it, while the
    // server writes it either, whatever the server's umask.
    try {
        CreateForServer(database, file);
    } catch (const Exception& failure) {
        throw Exception(BackupFileNotCreatedText(file, failure.Message()));
    }
    RemovingOnFailure(file, [&] { damaged ? run.BackUpDamaged(database, file) : run.BackUp(database, file); });
    try {
        KeepRecordCounts(file, run.BackupCounts());
    } catch (const Exception&) {
        // Where the file system keeps no record, a later restore is measured otherwise.
    }
}

void RestoreKeeping(Run& run, const QString& database, const QString& backupFile)
{
    DatabaseSafetyCopy& safety = run.KeepSafetyCopy(database);
    try {
        if (safety.Holding() && run.Server().major < 3) MakeWayOnOldServer(run, safety, database);
        run.RestoreOver(database, backupFile);
        // A restore that ended before the stop could reach it is undone all the same.
        if (run.StopRequested()) throw Stopped(kStoppedAfterJob);
    } catch (const Exception& failure) {
        const QString recovered = safety.Recover();
        // A copy that could not be put back stays named in the record, for the next run (I5).
        if (safety.Holding())
            run.Journal().LeaveForRepair();
        else
            run.Journal().Replaced();
        const bool rescuable = dynamic_cast<const BackupDataRefused*>(&failure) != nullptr;
        if (rescuable) run.MarkRescuable(backupFile);
        RethrowWithMessage(failure, failure.Message() + recovered +
                                        (rescuable ? RescueHintText(backupFile, QString::number(run.Request().port)) : QString()));
    }
    // A file the server could not have opened is named, now that the restore stands in its place.
    if (const QString note = safety.ReplacedNote(); !note.isEmpty()) run.Log(note);
    safety.Discard();
    run.Journal().Replaced();
}

void VerifyBackup(Run& run, const QString& backupFile)
{
    const QString scratch = run.Names().Scratch();
    run.Journal().AddTemporary(scratch);
    const QDateTime when = QDateTime::currentDateTimeUtc();
    JobResult restore;
    try {
        RemovingOnFailure(scratch, [&] {
            run.RestoreInto(scratch, backupFile, restore);
            if (run.StopRequested()) throw Stopped(kStoppedAfterJob);
        });
    } catch (const Stopped& stop) {
        // Neither a stop nor a server that could not be reached says anything of the backup.
        throw Stopped(stop.Message() + kVerificationStopped);
    } catch (const Exception& failure) {
        if (restore.started) KeepVerification(backupFile, false, when, failure.Message());
        throw;
    }
    QFile::remove(scratch);
    KeepVerification(backupFile, true, when);
}

QString ValidateDatabase(Run& run, const QString& database)
{
    const ServerVersion& server = run.Server();
    if (server.major > 0 && server.major < 3) throw Exception(NoOnlineValidationText(server.text, database));
    const QDateTime when = QDateTime::currentDateTimeUtc();
    const QString rescue = DamagedDatabaseRescueText(database, QString::number(run.Request().port));
    JobResult validation;
    QStringList errors;
    QString found;
    try {
        run.Validate(database, validation);
        errors = validation.validation.Errors();
        if (!errors.isEmpty()) found = ValidationErrorsText(database, errors, rescue);
    } catch (const Stopped& stop) {
        // Neither a stop nor a server that could not be reached says anything of the database.
        throw Stopped(stop.Message() + kValidationStopped);
    } catch (const Exception& failure) {
        if (!TellsDamage(failure.Message())) throw;
        // The server could not read the database's own pages, before its report or in it.
        errors = validation.validation.Errors();
        if (errors.isEmpty()) errors << failure.Message();
        found = UnopenableForValidationText(database, failure.Message(), rescue);
    }
    // A validation that ended before a stop could reach it is left unrecorded all the same.
    if (run.StopRequested()) throw Stopped(kStoppedAfterJob + kValidationStopped);
    try {
        RecordValidation(database, when, int(errors.size()), errors.join(u'\n'));
    } catch (const Exception& problem) {
        run.Log(ValidationNotRecordedText(database, problem.Message()));
    }
    return found;
}

void InstallBackup(Run& run, const QString& temporary, const QString& target)
{
    const RunSettings& settings = run.Settings();
    // A backup whose job ended before the stop could reach it replaces nothing.
    if (run.StopRequested()) {
        QFile::remove(temporary);
        throw Stopped(kStoppedAfterJob);
    }
    // A backup that does not restore is no backup: the earlier one stays.
    if (settings.verify) {
        run.Log(kVerificationHeading);
        run.Log(VerificationLine(temporary, target, run.Names().Scratch()));
        try {
            VerifyBackup(run, temporary);
        } catch (const Stopped&) {
            QFile::remove(temporary);
            throw; // the procedure tells what became of the backups
        } catch (const Exception& failure) {
            // It never takes the place of the earlier backup, but it may hold the only fresh copy of the data.
            throw Exception(KeepFailedBackup(run, failure.Message(), temporary, target));
        }
    }
    if (settings.keep >= 0) {
        try {
            KeepAsGeneration(target);
        } catch (const Exception& failure) {
            throw Exception(GenerationNotKeptText(target, failure.Message(), temporary));
        }
    }
    try {
        MoveReplacing(temporary, target);
    } catch (const Exception& failure) {
        throw Exception(BackupNotMovedText(target, failure.Message(), temporary));
    }
    try {
        if (settings.keep >= 0) PruneGenerations(target, settings.keep);
        // A failed backup older than a verified one is of no more use.
        if (settings.verify) RemoveFailedBackups(target);
    } catch (const Exception& failure) {
        throw Exception(GenerationNotRemovedText(failure.Message()));
    }
}

void CopyOffDisk(Run& run, const QString& backup)
{
    try {
        // A backup installed before the stop could reach it stays, uncopied.
        if (run.StopRequested()) throw Stopped(kCopyStoppedText);
        const auto destination = Destination(run);
        run.Log(CopySendingLine(backup, destination->Describe()));
        const SentCopy sent = SendCopy(*destination, backup, run.Settings().keepCopies);
        run.Log(CopyCheckedLine(sent.where, sent.hash));
    } catch (const Exception& failure) {
        RethrowWithMessage(failure, BackupCopyFailedText(failure.Message(), backup));
    }
}

QString FetchBackupCopy(Run& run, const QString& database)
{
    const auto destination = Destination(run);
    const QList<DestinationFile> copies =
        ChooseCopies(*destination, FileNamePart(run.Names().Backup()), run.Settings().copyDate);
    for (qsizetype tried = 0;; ++tried) {
        const DestinationFile& chosen = copies[tried];
        CheckFetchSpace(database, chosen.size);
        const QString local = DirectoryPart(database) + chosen.name;
        run.Log(FetchingLine(destination->Where(chosen.name), local));
        // Fetched where no other account can read it, until it is checked and private.
        std::optional<PrivateFolder> privateFolder;
        try {
            privateFolder.emplace(run, DirectoryPart(database) + QStringLiteral(".RECUPERA-"));
        } catch (const Exception& failure) {
            NotFetched(local, failure);
        }
        const QString fetched = privateFolder->FilePath(chosen.name);
        QString hash;
        try {
            hash = FetchCopy(*destination, chosen.name, fetched);
        } catch (const DamagedCopy& damaged) {
            // The newest good copy stands in for a damaged one; a copy asked for by its date does not.
            if (tried + 1 == copies.size()) throw Exception(damaged.Message() + NoCopyLeftText(tried + 1));
            run.Log(DamagedCopyLine(damaged.Message(), destination->Where(copies[tried + 1].name)));
            continue;
        }
        return PutInPlace(run, fetched, local, hash);
    }
}
