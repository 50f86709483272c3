#include "ProcedureSteps.h"

#include "BackupGenerations.h"
#include "Exception.h"
#include "FileOperations.h"
#include "LogicTexts.h"
#include "RecordCounts.h"
#include "RestoreCheck.h"
#include "Run.h"
#include "VerificationRecord.h"

#include <QDateTime>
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

} // namespace

void BackupInto(Run& run, const QString& file)
{
    // A backup holds all the database holds: no other account may read it, while the
    // server writes it either, whatever the server's umask.
    if (const auto failure = CreateForServer(run.Backup.Database, file))
        throw Exception(BackupFileNotCreatedText(file, *failure));
    RemovingOnFailure(file, [&run] { run.Backup.Backup(); });
    // Where the file system keeps no record, a later restore is measured otherwise.
    KeepRecordCounts(file, run.Estimate().BackupCounts());
}

void RestoreKeeping(Run& run, const QString& database)
{
    DatabaseSafetyCopy& safety = run.KeepSafetyCopy(database);
    try {
        RestoreAndCheck(run.Restore);
        // A restore that ended before the stop could reach it is undone all the same.
        if (run.StopRequested()) throw Exception(kStoppedAfterJob);
    } catch (const Exception& failure) {
        throw Exception(failure.Message() + safety.Recover());
    }
    safety.Discard();
}

void VerifyBackup(Run& run, const QString& backupFile)
{
    const QString scratch = run.Names().Scratch();
    FbRestore restore; // creates, never replaces
    run.Configure(restore, scratch, backupFile);
    const QDateTime when = QDateTime::currentDateTimeUtc();
    try {
        RemovingOnFailure(scratch, [&] {
            RestoreAndCheck(restore);
            if (run.StopRequested()) throw Exception(kStoppedAfterJob);
        });
    } catch (const Exception& failure) {
        // Neither a server that could not be reached nor a stop says anything of the backup.
        if (run.StopRequested()) throw Exception(failure.Message() + kVerificationStopped);
        if (restore.JobStarted()) RecordVerification(backupFile, false, when, failure.Message());
        throw;
    }
    QFile::remove(scratch);
    // Where the file system keeps no record, the backup stays "never verified".
    RecordVerification(backupFile, true, when);
}

void InstallBackup(Run& run, const QString& temporary, const QString& target)
{
    const RunSettings& settings = run.Settings();
    // A backup whose job ended before the stop could reach it replaces nothing.
    if (run.StopRequested()) {
        QFile::remove(temporary);
        throw Exception(kStoppedAfterJob);
    }
    // A backup that does not restore is no backup: the earlier one stays.
    if (settings.verify) {
        try {
            RemovingOnFailure(temporary, [&] { VerifyBackup(run, temporary); });
        } catch (const Exception& failure) {
            if (run.StopRequested()) throw; // the procedure tells what became of the backups
            throw Exception(failure.Message() + NewBackupRejectedText(target, QFileInfo::exists(target)));
        }
    }
    if (settings.keep >= 0) {
        if (const auto failure = KeepAsGeneration(target))
            throw Exception(GenerationNotKeptText(target, *failure, temporary));
    }
    if (const auto failure = MoveReplacing(temporary, target))
        throw Exception(BackupNotMovedText(target, *failure, temporary));
    if (settings.keep >= 0) {
        if (const auto failure = PruneGenerations(target, settings.keep))
            throw Exception(GenerationNotRemovedText(*failure));
    }
}
