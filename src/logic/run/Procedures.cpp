#include "run/Procedures.h"

#include "Exception.h"
#include "ValidationFindings.h"
#include "files/SpaceCheck.h"
#include "run/DamagedRescue.h"
#include "run/FrontEnd.h"
#include "run/ProcedureSteps.h"
#include "run/Rescue.h"
#include "run/RestoreCheck.h"
#include "run/Run.h"
#include "texts/LogicTexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// The validation that a backup may ask for first; true when it found damage. A damaged
// database's backup may still hold most of its data, so the backup goes on whatever it
// found, and when it could not validate (a 2.5 server).
bool DamageFoundBeforeBackup(Run& run)
{
    run.Log(kValidationBeforeBackupHeading);
    try {
        const QString found = ValidateDatabase(run, run.Request().path);
        if (found.isEmpty()) return false;
        run.Log(BackupAfterDamageText(found));
        return true;
    } catch (const Stopped&) {
        throw;
    } catch (const Exception& failure) {
        run.Log(failure.Message());
        return false;
    }
}

// A backup of `database` into `file`; one that fails because the server cannot read the
// database's pages names its rescue, which the window then offers.
void BackUpNamingRescue(Run& run, const QString& database, const QString& file)
{
    try {
        BackupInto(run, database, file);
    } catch (const Exception& failure) {
        if (IsStop(failure) || !TellsDamage(failure.Message())) throw;
        run.MarkRescuable(database);
        RethrowWithMessage(failure,
                           failure.Message() + DamagedBackupHintText(database, QString::number(run.Request().port)));
    }
}

} // namespace

void GerarBackup(Run& run)
{
    bool installed = false;
    Run::Ending ending;
    if (run.Settings().verify) ending.successNote = kBackupVerifiedNote;
    ending.failureNote = [&run, &installed](bool stopped) {
        // What became of the backups after a stop; an installed one stays, and its copy says so.
        const QString& target = run.Files().backupFile;
        return stopped && !installed ? BackupStoppedText(target, QFileInfo::exists(target)) : QString();
    };
    run.Perform(
        [&run, &installed, &ending] {
            const QString target = run.Names().Backup();
            run.Files().backupFile = target;
            run.PlanProgress(run.Request().path,
                             run.Settings().verify ? std::vector{Job::Backup, Job::Restore} : std::vector{Job::Backup},
                             target);
            CheckBackupSpace(run.Request().path, target, run.Settings().verify);
            // The server writes beside the earlier backup, which is replaced only by a complete one.
            const QString temporary = run.Names().NewBackup();
            run.StartClock();
            if (run.Settings().validate && DamageFoundBeforeBackup(run)) ending.successNote += kBackupAfterDamageNote;
            BackUpNamingRescue(run, run.Request().path, temporary);
            InstallBackup(run, temporary, target);
            installed = true;
            // The backup in place goes off the disk; one that failed its verification went under its own name.
            if (!run.Settings().copies.isEmpty()) CopyOffDisk(run, target);
        },
        ending);
}

void GerearRestore(Run& run)
{
    run.Perform([&run] {
        // The database that the run's lock guards, named beside the backup.
        const QString& target = run.Files().database;
        run.PlanProgress(target, {Job::Restore});
        CheckRestoreSpace(run.Request().path, target);
        run.StartClock();
        RestoreKeeping(run, target, run.Request().path);
    });
}

void Reindexa(Run& run)
{
    // Taken before the buttons change, so the time covers the whole reindex.
    run.StartClock();
    // The temporary backup gets a name of its own, so that no backup of the user's is lost.
    const QString temporary = run.Names().ReindexBackup();
    Run::Ending ending;
    ending.afterSuccess = [&temporary] { QFile::remove(temporary); };
    ending.failureNote = [&run, &temporary](bool stopped) {
        // A stop leaves no file behind once the database is as it was, and says so.
        if (stopped && run.DatabaseAsItWas()) {
            QFile::remove(temporary);
            return kReindexStoppedNote;
        }
        // After a failed restore it may be the only copy of the data, under a name nobody knows.
        return QFileInfo::exists(temporary) ? KeptReindexBackupText(temporary) : QString();
    };
    run.Perform(
        [&] {
            // The rebuilt database goes back over the one backed up.
            const QString database = run.Request().path;
            run.PlanProgress(database, {Job::Backup, Job::Restore}, run.Names().Backup());
            CheckReindexSpace(database, run.Names().Backup(), false);
            BackUpNamingRescue(run, database, temporary);
            if (run.StopRequested()) {
                // The database is untouched yet: leave it so, and the backup has no use.
                QFile::remove(temporary);
                throw Stopped(kStoppedAfterJob);
            }
            RestoreKeeping(run, database, temporary);
        },
        ending);
}

void Verifica(Run& run)
{
    run.Perform([&run] {
        CheckVerifySpace(run.Request().path);
        run.PlanProgress(run.Files().database, {Job::Restore});
        run.StartClock();
        try {
            VerifyBackup(run, run.Request().path);
        } catch (const BackupDataRefused& refused) {
            throw Exception(refused.Message() +
                            RescueHintText(run.Request().path, QString::number(run.Request().port)));
        }
    });
}

void Recupera(Run& run)
{
    QString fetched;
    Run::Ending ending;
    // A copy brought back and checked stays, whatever became of its restore.
    ending.failureNote = [&fetched](bool) {
        return !fetched.isEmpty() && QFileInfo::exists(fetched) ? RecoveredBackupKeptText(fetched) : QString();
    };
    run.Perform(
        [&run, &fetched] {
            const QString& database = run.Files().database;
            run.StartClock();
            fetched = FetchBackupCopy(run, database);
            run.Files().backupFile = fetched;
            run.PlanProgress(database, {Job::Restore});
            CheckRestoreSpace(fetched, database);
            RestoreKeeping(run, database, fetched);
        },
        ending);
}

void Resgata(Run& run)
{
    Run::Ending ending;
    run.Perform(
        [&run, &ending] {
            const QString& given = run.Request().path;
            const QString rescued = run.Names().Rescue(QDateTime::currentDateTime());
            const bool damaged = !ReadsABackup(Procedure::Resgatar, given);
            if (damaged)
                CheckDamagedRescueSpace(given);
            else
                CheckVerifySpace(given);
            // Measured by the working database's restores; a restore without its indexes keeps no measure.
            run.PlanProgress(run.Files().database,
                             damaged ? std::vector{Job::Backup, Job::Restore} : std::vector{Job::Restore}, {}, false);
            run.StartClock();
            if (damaged)
                RescueDamagedDatabase(run, given, rescued);
            else
                RescueFromBackup(run, given, rescued);
            ending.successNote = RescuedNote(rescued, RescueReport(rescued));
        },
        ending);
}

void Valida(Run& run)
{
    run.Perform([&run] {
        run.StartClock();
        if (const QString found = ValidateDatabase(run, run.Request().path); !found.isEmpty()) throw Exception(found);
    });
}
