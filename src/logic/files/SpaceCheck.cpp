#include "files/SpaceCheck.h"

#include "Exception.h"
#include "files/FileIdentity.h"
#include "texts/LogicTexts.h"
#include "texts/SizeText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <sys/statvfs.h>

namespace {

qint64 Scaled(qint64 bytes, double factor) { return qint64(std::ceil(double(bytes) * factor)); }

std::optional<qint64> SizeOf(const QString& file)
{
    const QFileInfo info(file);
    return info.isFile() ? std::optional<qint64>(info.size()) : std::nullopt;
}

// Where the file system keeps no birth times, the safety copy holds the old database open.
bool HeldOpen(const QString& database)
{
    const auto identity = IdentityOf(database);
    return identity && !identity->hasBirthTime;
}

void Require(const QString& fileBeside, qint64 needed)
{
    const QString folder = QFileInfo(fileBeside).absolutePath();
    const auto free = FreeSpace(folder);
    if (!free) return;
    RequireRoom(folder, needed, *free);
}

} // namespace

qint64 BackupEstimate(std::optional<qint64> lastBackup, qint64 database)
{
    return lastBackup ? *lastBackup : Scaled(database, kBackupPerDatabase);
}

qint64 RestoredEstimate(qint64 backup) { return kEmptyDatabase + Scaled(backup, kDatabasePerBackup); }

qint64 BackupNeed(std::optional<qint64> lastBackup, qint64 database, bool verify)
{
    const qint64 backup = BackupEstimate(lastBackup, database);
    // The scratch database is restored from the new backup while that is still there.
    return backup + (verify ? VerifyNeed(backup) : 0);
}

qint64 RestoreNeed(std::optional<qint64> database, qint64 backup, bool heldOpen)
{
    const qint64 restored = RestoredEstimate(backup);
    if (!database) return restored;
    // The safety copy comes first; then the server drops the old database, whose
    // blocks come back unless they are held, and writes the new one in their place.
    return heldOpen ? *database + restored : std::max(*database, restored);
}

qint64 ReindexNeed(std::optional<qint64> lastBackup, qint64 database, bool heldOpen)
{
    const qint64 backup = BackupEstimate(lastBackup, database);
    // The temporary backup stays until the restore half has ended.
    return backup + RestoreNeed(database, backup, heldOpen);
}

qint64 VerifyNeed(qint64 backup) { return RestoredEstimate(backup); }

qint64 DamagedRescueNeed(qint64 database)
{
    const qint64 backup = BackupEstimate(std::nullopt, database);
    return backup + std::max(database, RestoredEstimate(backup));
}

void RequireRoom(const QString& folder, qint64 needed, qint64 free)
{
    if (needed <= free) return;
    // Needed rounded up and free rounded down, so that the two never read the same.
    throw Exception(InsufficientSpaceText(folder, SizeText(needed, Rounding::Up), SizeText(free, Rounding::Down)));
}

void CheckBackupSpace(const QString& database, const QString& backup, bool verify)
{
    Require(backup, BackupNeed(SizeOf(backup), SizeOf(database).value_or(0), verify));
}

void CheckRestoreSpace(const QString& backup, const QString& database)
{
    Require(database, RestoreNeed(SizeOf(database), SizeOf(backup).value_or(0), HeldOpen(database)));
}

void CheckReindexSpace(const QString& database, const QString& lastBackup, bool copyFirst)
{
    const qint64 size = SizeOf(database).value_or(0);
    Require(database, (copyFirst ? size : 0) + ReindexNeed(SizeOf(lastBackup), size, HeldOpen(database)));
}

void CheckVerifySpace(const QString& backup) { Require(backup, VerifyNeed(SizeOf(backup).value_or(0))); }

void CheckDamagedRescueSpace(const QString& database)
{
    Require(database, DamagedRescueNeed(SizeOf(database).value_or(0)));
}

void CheckFetchSpace(const QString& database, qint64 copy)
{
    Require(database, copy + RestoreNeed(SizeOf(database), copy, HeldOpen(database)));
}

std::optional<qint64> FreeSpace(const QString& folder)
{
    struct statvfs figures = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &figures) != 0) return std::nullopt;
    return qint64(figures.f_bavail) * qint64(figures.f_frsize);
}
