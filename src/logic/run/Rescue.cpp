#include "run/Rescue.h"

#include "DatabaseState.h"
#include "Exception.h"
#include "IndexActivation.h"
#include "ServiceJobs.h"
#include "progress/GbakLine.h"
#include "progress/RecordCounts.h"
#include "run/Run.h"
#include "run/RunNames.h"
#include "texts/LogicTexts.h"

#include <QFile>
#include <QMap>

namespace {

// One rescue: its restore, whose output counts the records of each table, and what it found.
class Rescue {
public:
    Rescue(Run& run, const QString& backupFile, const QString& rescued, const RescueDamage* damage,
           const QMap<QString, std::optional<qint64>>& damagedRows)
        : run_(run), backupFile_(backupFile), rescued_(rescued), damage_(damage), damagedRows_(damagedRows)
    {
    }

    void Perform()
    {
        run_.Log(RescueLine(backupFile_, rescued_));
        RestoreData();
        if (run_.StopRequested()) throw Stopped(kStoppedAfterJob);
        DatabaseAddress address = run_.Address();
        address.database = rescued_;
        if (!ReadDatabaseState(run_.Library(), address).Online()) run_.BringOnline(rescued_);
        const QList<RescueIndexFailure> failures = ActivateIndexes(address);
        if (run_.StopRequested()) throw Stopped(kStoppedAfterJob);
        report_ =
            RescueReportText(backupFile_, rescued_, activated_, failures, refusedData_, TableRows(address), damage_);
        for (const QString& line : report_.split(QStringLiteral("\r\n"))) run_.Log(line);
        WriteReport();
    }

private:
    // The backup's data in the new database, its indexes inactive: without validity checks
    // and a table at a time where the server refuses the data as it is.
    void RestoreData()
    {
        JobResult restore;
        if (Restored(restore)) return;
        refusedData_ = restore.restore.Problems();
        if (refusedData_.isEmpty()) refusedData_ << firstFailure_;
        QFile::remove(rescued_);
        run_.Log(kRescueWithoutValidityLine);
        counted_.clear();
        Restore(true, restore);
        refusedData_ << restore.restore.Problems();
    }

    // Each index activated in its own transaction; those the server would not activate.
    QList<RescueIndexFailure> ActivateIndexes(const DatabaseAddress& address)
    {
        QList<RescueIndexFailure> failures;
        for (const InactiveIndex& index : ReadInactiveIndexes(run_.Library(), address)) {
            if (run_.StopRequested()) throw Stopped(kStoppedAfterJob);
            run_.Log(ActivatingIndexLine(index.name));
            const auto reason = ActivateIndex(run_.Library(), address, index.name);
            if (!reason) {
                ++activated_;
                continue;
            }
            const QString constraint = !index.constraintType.isEmpty()
                                           ? index.constraintType + u' ' + index.constraintName
                                       : index.unique ? RescueUniqueIndexText(index.name)
                                                      : QString();
            failures.append({index.name, index.table, constraint, *reason, ActivateStatement(index.name)});
        }
        return failures;
    }

    // The rows of each table of the new database, against the damaged database's count
    // where it was counted; else against the backup's own count where its file keeps one,
    // else the restore's.
    QList<RescueTableRows> TableRows(const DatabaseAddress& address) const
    {
        const std::optional<RecordCounts> kept = ReadRecordCounts(backupFile_);
        QList<RescueTableRows> rows;
        for (const auto& [table, count] : ReadTableRows(run_.Library(), address)) {
            if (damage_) {
                rows.append({table, count, damagedRows_.value(table)});
                continue;
            }
            std::optional<qint64> inBackup;
            if (counted_.contains(table)) inBackup = counted_.value(table);
            if (kept)
                for (const auto& [keptTable, keptCount] : kept->largest)
                    if (keptTable == table) inBackup = keptCount;
            rows.append({table, count, inBackup});
        }
        return rows;
    }

    // Whether a restore with every index inactive took the data as the backup holds it; a
    // failure that is not the data's (a stop, a server that cannot be reached) raises.
    bool Restored(JobResult& restore)
    {
        try {
            Restore(false, restore);
        } catch (const Stopped&) {
            throw;
        } catch (const Exception& failure) {
            if (!restore.started) throw;
            firstFailure_ = failure.Message();
            return false;
        }
        return restore.restore.Problems().isEmpty();
    }

    // A restore of the backup into the new database, whose output counts each table's records.
    void Restore(bool unchecked, JobResult& restore)
    {
        run_.RestoreForRescue(rescued_, backupFile_, unchecked, restore, [this](const QString& line) {
            const GbakLine read = ReadGbakLine(line);
            if (read.kind == GbakLine::TableData) table_ = read.table;
            if (read.kind == GbakLine::Records && !table_.isEmpty()) counted_[table_] = read.count;
        });
    }

    void WriteReport()
    {
        const QString report = RescueReport(rescued_);
        QFile file(report);
        // It shows keys of the data: only those who may read the folder's databases read it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) ||
            file.write(QString(report_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()) < 0 ||
            !file.flush())
            throw Exception(RescueReportNotWrittenText(report, file.errorString()));
    }

    Run& run_;
    const QString backupFile_;
    const QString rescued_;
    const RescueDamage* damage_;
    const QMap<QString, std::optional<qint64>> damagedRows_;
    QString table_; // whose records the restore's output counts now
    QMap<QString, qint64> counted_;
    QString firstFailure_;
    QStringList refusedData_;
    int activated_ = 0;
    QString report_;
};

} // namespace

void RescueFromBackup(Run& run, const QString& backupFile, const QString& rescued, const RescueDamage* damage,
                      const QMap<QString, std::optional<qint64>>& damagedRows)
{
    run.Journal().AddTemporary(rescued);
    run.Journal().AddTemporary(RescueReport(rescued));
    try {
        Rescue(run, backupFile, rescued, damage, damagedRows).Perform();
    } catch (const Exception&) {
        QFile::remove(rescued);
        QFile::remove(RescueReport(rescued));
        throw;
    }
}
