// The procedures (backup, restore, reindex, verification) and the elapsed time:
// members of MaintenanceLogic, declared in MaintenanceLogic.h.
#include "MaintenanceLogic.h"

#include "BackupGenerations.h"
#include "DatabaseLock.h"
#include "DatabaseSafetyCopy.h"
#include "ElapsedTime.h"
#include "Exception.h"
#include "FileOperations.h"
#include "IntegerText.h"
#include "LogicTexts.h"
#include "PathTexts.h"
#include "SpaceCheck.h"
#include "VerificationRecord.h"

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

void MaintenanceLogic::GerarBackup()
{
    state_.dirbkp = DirectoryPart(DialogPath());
    RunSingleJob(kBackupSuccess, kBackupErrorHeading, [&] {
        const QString target = OutputName(QStringLiteral(".FBK"));
        CheckBackupSpace(DirBancoText(), target, backupExtras.verify);
        // The server writes beside the earlier backup, which is replaced only by a complete one.
        const QString temporary = UnusedFileName(BuiltName(QStringLiteral(".BACKUP-")), QStringLiteral(".FBK"));
        Configure(Backup, DirBancoText(), temporary);
        StartClock();
        BackupInto(temporary);
        InstallBackup(temporary, target);
    });
}

void MaintenanceLogic::GerearRestore()
{
    state_.dirbkp = DirectoryPart(DialogPath());
    RunSingleJob(kRestoreSuccess, kRestoreErrorHeading, [&] {
        const QString target = OutputName(QStringLiteral(".FDB"));
        CheckRestoreSpace(DirBancoText(), target);
        Configure(Restore, target, DirBancoText());
        StartClock();
        RestoreKeeping(target);
    });
}

void MaintenanceLogic::Reindexa()
{
    state_.dirbkp = DirectoryPart(DialogPath());
    // Taken before the buttons change, so the time covers the whole reindex.
    StartClock();
    // The temporary backup gets a name of its own, so that no backup of the user's is lost.
    const QString temporary = UnusedFileName(BuiltName(QStringLiteral(".REINDEX-")), QStringLiteral(".FBK"));
    const auto keptBackupNote = [&temporary] {
        // After a failed restore it may be the only copy of the data, under a name nobody knows.
        return QFileInfo::exists(temporary) ? KeptReindexBackupText(temporary) : QString();
    };
    RunProtected(kReindexErrorHeading, keptBackupNote, [&] {
        HabilitaBotoes(false);
        Restore.BackupFiles.clear();
        // The rebuilt database goes back over the one backed up.
        const QString database = DirBancoText();
        CheckReindexSpace(database, OutputName(QStringLiteral(".FBK")), false);
        Configure(Backup, database, temporary);
        BackupInto(temporary);
        if (StopRequested()) {
            // The database is untouched yet: leave it so, and the backup has no use.
            QFile::remove(temporary);
            HabilitaBotoes(true);
            EndAfterStop(kReindexErrorHeading + QStringLiteral("\r\n") + kReindexStopped, false);
            return;
        }
        Backup.BackupFiles.clear();
        Configure(Restore, database, temporary);
        RestoreKeeping(database);
        ReportSuccess(kReindexSuccess);
        QFile::remove(temporary);
        AppendClosingLines();
        HabilitaBotoes(true);
    });
}

void MaintenanceLogic::Verifica()
{
    state_.dirbkp = DirectoryPart(DialogPath());
    RunProtected(kVerifyErrorHeading, {}, [&] {
        HabilitaBotoes(false);
        CheckVerifySpace(DirBancoText());
        StartClock();
        VerifyBackup(DirBancoText());
        ReportSuccess(kVerifySuccess);
        AppendClosingLines();
        HabilitaBotoes(true);
    });
}

QString MaintenanceLogic::CalculaTempo(qint64 Segundos) const { return LongTimeText(Segundos); }

void MaintenanceLogic::BackupInto(const QString& file)
{
    RemovingOnFailure(file, [this] { Backup.Backup(); });
}

void MaintenanceLogic::RestoreKeeping(const QString& database)
{
    DatabaseSafetyCopy safety(database);
    try {
        Restore.Restore();
    } catch (const Exception& failure) {
        throw Exception(failure.Message() + safety.Recover());
    }
    safety.Discard();
}

void MaintenanceLogic::VerifyBackup(const QString& backupFile)
{
    const QString scratch = UnusedFileName(BuiltName(QStringLiteral(".VERIFICA-")), QStringLiteral(".FDB"));
    FbRestore restore; // creates, never replaces
    FbStatistics statistics;
    for (FbService* service : {static_cast<FbService*>(&restore), static_cast<FbService*>(&statistics)}) {
        service->OnProgress = Restore.OnProgress;
        service->Cursor = Restore.Cursor;
    }
    Configure(restore, scratch, backupFile);
    Configure(statistics, scratch, QString());
    const QDateTime when = QDateTime::currentDateTimeUtc();
    try {
        RemovingOnFailure(scratch, [&] {
            restore.Restore();
            statistics.Statistics();
        });
    } catch (const Exception&) {
        // A server that could not be reached says nothing of the backup.
        if (restore.JobStarted()) RecordVerification(backupFile, false, when);
        throw;
    }
    QFile::remove(scratch);
    // Where the file system keeps no record, the backup stays "never verified".
    RecordVerification(backupFile, true, when);
}

void MaintenanceLogic::InstallBackup(const QString& temporary, const QString& target)
{
    // A backup that does not restore is no backup: the earlier one stays.
    if (backupExtras.verify) RemovingOnFailure(temporary, [&] { VerifyBackup(temporary); });
    if (backupExtras.keep >= 0) {
        if (const auto failure = KeepAsGeneration(target))
            throw Exception(GenerationNotKeptText(target, *failure, temporary));
    }
    if (const auto failure = MoveReplacing(temporary, target))
        throw Exception(BackupNotMovedText(target, *failure, temporary));
    if (backupExtras.keep >= 0) {
        if (const auto failure = PruneGenerations(target, backupExtras.keep))
            throw Exception(GenerationNotRemovedText(*failure));
    }
}

void MaintenanceLogic::RunSingleJob(const QString& successText, const QString& errorHeading,
                                    const std::function<void()>& job)
{
    RunProtected(errorHeading, {}, [&] {
        HabilitaBotoes(false);
        job();
        ReportSuccess(successText);
        AppendClosingLines();
        HabilitaBotoes(true);
    });
}

void MaintenanceLogic::RunProtected(const QString& errorHeading, const std::function<QString()>& failureNote,
                                    const std::function<void()>& block)
{
    try {
        // Once a stop is asked for, no procedure starts.
        if (!StopRequested()) block();
    } catch (const Exception& failure) {
        HabilitaBotoes(true);
        ShowFailure(errorHeading + QStringLiteral("\r\n") + failure.Message() +
                    (failureNote ? failureNote() : QString()));
    }
    state_.nomeBanco.clear();
    state_.exer.clear();
    // The names are gone, so the next run needs a new identification.
    identifiedPath_.clear();
}

void MaintenanceLogic::ReleaseRunLock()
{
    if (runLock_) runLock_->Release();
}

void MaintenanceLogic::ShowFailure(const QString& text)
{
    ReleaseRunLock();
    if (StopRequested())
        EndAfterStop(text, false);
    else
        ShowError(text);
}

void MaintenanceLogic::Configure(FbService& service, const QString& database, const QString& backupFile)
{
    service.BackupFiles.clear();
    service.UserName = state_.usuario;
    service.Password = state_.senha;
    service.SetHost(QStringLiteral("localhost"));
    service.Port = StrToInt(PortText());
    service.Protocol = ipTCPIP;
    service.Verbose = true;
    service.Database = database;
    if (!backupFile.isNull()) service.BackupFiles.append(backupFile);
}

void MaintenanceLogic::StartClock()
{
    state_.hIni = TimeOfDayText(QTime::currentTime());
    runClock_.Start();
}

void MaintenanceLogic::ReportSuccess(const QString& successText)
{
    ReleaseRunLock();
    state_.hFim = TimeOfDayText(QTime::currentTime());
    const QString elapsed = CalculaTempo(runClock_.Seconds());
    const QString text = successText + QStringLiteral("\r\rTempo Gasto: ") + elapsed;
    if (StopRequested())
        EndAfterStop(text, true);
    else
        ShowInformation(text);
}

void MaintenanceLogic::AppendClosingLines()
{
    AppendLog(QString());
    AppendLog(QString());
    AppendLog(kClosingLine);
}
