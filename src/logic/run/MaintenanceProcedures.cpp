// The procedures (backup, restore, reindex, verification) and the elapsed time:
// members of MaintenanceLogic, declared in MaintenanceLogic.h.
#include "MaintenanceLogic.h"

#include "BackupGenerations.h"
#include "DatabaseLock.h"
#include "DatabaseSafetyCopy.h"
#include "ElapsedTime.h"
#include "Exception.h"
#include "FileOperations.h"
#include "FrontEnd.h"
#include "IntegerText.h"
#include "LogicTexts.h"
#include "PathTexts.h"
#include "RestoreCheck.h"
#include "RunNames.h"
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
    RunSingleJob([&] {
        const RunNames names = Names();
        const QString target = names.Backup();
        lastRun_.backupFile = target;
        CheckBackupSpace(request_.path, target, backupExtras.verify);
        // The server writes beside the earlier backup, which is replaced only by a complete one.
        const QString temporary = names.NewBackup();
        Configure(Backup, request_.path, temporary);
        StartClock();
        BackupInto(temporary);
        InstallBackup(temporary, target);
    });
}

void MaintenanceLogic::GerearRestore()
{
    RunSingleJob([&] {
        const QString target = Names().Database();
        CheckRestoreSpace(request_.path, target);
        Configure(Restore, target, request_.path);
        StartClock();
        RestoreKeeping(target);
    });
}

void MaintenanceLogic::Reindexa()
{
    // Taken before the buttons change, so the time covers the whole reindex.
    StartClock();
    // The temporary backup gets a name of its own, so that no backup of the user's is lost.
    const QString temporary = Names().ReindexBackup();
    const auto keptBackupNote = [&temporary] {
        // After a failed restore it may be the only copy of the data, under a name nobody knows.
        return QFileInfo::exists(temporary) ? KeptReindexBackupText(temporary) : QString();
    };
    RunProtected(keptBackupNote, [&] {
        frontEnd_.SetActivity(Activity::Working);
        Restore.BackupFiles.clear();
        // The rebuilt database goes back over the one backed up.
        const QString database = request_.path;
        CheckReindexSpace(database, Names().Backup(), false);
        Configure(Backup, database, temporary);
        BackupInto(temporary);
        if (frontEnd_.StopRequested()) {
            // The database is untouched yet: leave it so, and the backup has no use.
            QFile::remove(temporary);
            frontEnd_.SetActivity(Activity::Idle);
            ShowFailure(kReindexStopped);
            return;
        }
        Backup.BackupFiles.clear();
        Configure(Restore, database, temporary);
        RestoreKeeping(database);
        ReportSuccess();
        QFile::remove(temporary);
        AppendClosingLines();
        frontEnd_.SetActivity(Activity::Idle);
    });
}

void MaintenanceLogic::Verifica()
{
    RunSingleJob([&] {
        CheckVerifySpace(request_.path);
        StartClock();
        VerifyBackup(request_.path);
    });
}

QString MaintenanceLogic::CalculaTempo(qint64 Segundos) const { return LongTimeText(Segundos); }

void MaintenanceLogic::BackupInto(const QString& file)
{
    // A backup holds all the database holds: no other account may read it, while the
    // server writes it either, whatever the server's umask.
    if (const auto failure = CreateForServer(Backup.Database, file))
        throw Exception(BackupFileNotCreatedText(file, *failure));
    RemovingOnFailure(file, [this] { Backup.Backup(); });
}

void MaintenanceLogic::RestoreKeeping(const QString& database)
{
    DatabaseSafetyCopy safety(database);
    try {
        RestoreAndCheck(Restore);
    } catch (const Exception& failure) {
        throw Exception(failure.Message() + safety.Recover());
    }
    safety.Discard();
}

void MaintenanceLogic::VerifyBackup(const QString& backupFile)
{
    const QString scratch = Names().Scratch();
    FbRestore restore; // creates, never replaces
    restore.OnProgress = Restore.OnProgress;
    restore.Cursor = Restore.Cursor;
    Configure(restore, scratch, backupFile);
    const QDateTime when = QDateTime::currentDateTimeUtc();
    try {
        RemovingOnFailure(scratch, [&] { RestoreAndCheck(restore); });
    } catch (const Exception& failure) {
        // A server that could not be reached says nothing of the backup.
        if (restore.JobStarted()) RecordVerification(backupFile, false, when, failure.Message());
        throw;
    }
    QFile::remove(scratch);
    // Where the file system keeps no record, the backup stays "never verified".
    RecordVerification(backupFile, true, when);
}

void MaintenanceLogic::InstallBackup(const QString& temporary, const QString& target)
{
    // A backup that does not restore is no backup: the earlier one stays.
    if (backupExtras.verify) {
        // A stop lets the backup's job finish but starts no verification, and an
        // unverified backup replaces no verified one.
        if (frontEnd_.StopRequested()) {
            QFile::remove(temporary);
            throw Exception(BackupStoppedText(target, QFileInfo::exists(target)));
        }
        try {
            RemovingOnFailure(temporary, [&] { VerifyBackup(temporary); });
        } catch (const Exception& failure) {
            throw Exception(failure.Message() + NewBackupRejectedText(target, QFileInfo::exists(target)));
        }
    }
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

void MaintenanceLogic::RunSingleJob(const std::function<void()>& job)
{
    RunProtected({}, [&] {
        frontEnd_.SetActivity(Activity::Working);
        job();
        ReportSuccess();
        AppendClosingLines();
        frontEnd_.SetActivity(Activity::Idle);
    });
}

void MaintenanceLogic::RunProtected(const std::function<QString()>& failureNote, const std::function<void()>& block)
{
    try {
        // Once a stop is asked for, no procedure starts.
        if (!frontEnd_.StopRequested()) block();
    } catch (const Exception& failure) {
        frontEnd_.SetActivity(Activity::Idle);
        ShowFailure(failure.Message() + (failureNote ? failureNote() : QString()));
    }
    ForgetSelection();
}

void MaintenanceLogic::ForgetSelection()
{
    state_.nomeBanco.clear();
    state_.exer.clear();
    identifiedPath_.clear();
}

void MaintenanceLogic::ReleaseRunLock()
{
    if (runLock_) runLock_->Release();
}

void MaintenanceLogic::ShowFailure(const QString& reason)
{
    ReleaseRunLock();
    const QString text = RowOf(request_.procedure).errorHeading + QStringLiteral("\r\n") + reason;
    frontEnd_.Show({Outcome::Failure, text, frontEnd_.StopRequested()});
}

void MaintenanceLogic::Configure(FbService& service, const QString& database, const QString& backupFile)
{
    service.BackupFiles.clear();
    service.UserName = state_.usuario;
    service.Password = state_.senha;
    service.SetHost(QStringLiteral("localhost"));
    service.Port = StrToInt(request_.port);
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

void MaintenanceLogic::ReportSuccess()
{
    ReleaseRunLock();
    state_.hFim = TimeOfDayText(QTime::currentTime());
    const QString elapsed = CalculaTempo(runClock_.Seconds());
    const QString text = RowOf(request_.procedure).successText + QStringLiteral("\r\rTempo Gasto: ") + elapsed;
    frontEnd_.Show({Outcome::Success, text, frontEnd_.StopRequested()});
}

void MaintenanceLogic::AppendClosingLines()
{
    Log(QString());
    Log(QString());
    Log(kClosingLine);
}
