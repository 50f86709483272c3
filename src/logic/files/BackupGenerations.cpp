/*
 * Keeps, lists and removes the dated and the failed backups in the current backup's folder. Each
 * listing reads the folder anew, and names alone decide what belongs to a backup and in which
 * order. File times only date a backup and tell whether a failed one is newer.
 */
#include "files/BackupGenerations.h"

#include "Exception.h"
#include "files/FileOperations.h"
#include "names/FolderNames.h"
#include "names/GenerationNames.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The paths of the files in `backup`'s folder that `among` picks from their names.
QStringList PickedInFolder(const QString& backup, QStringList (*among)(const QString&, const QStringList&))
{
    const QDir folder = QFileInfo(backup).dir();
    QStringList found = among(backup, folder.entryList(QDir::Files | QDir::Hidden));
    for (QString& name : found) name = folder.filePath(name);
    return found;
}

void Remove(const QString& path)
{
    QFile file(path);
    if (!file.remove()) throw Exception(QStringLiteral("%1: %2").arg(path, ErrnoText()));
}

} // namespace

QStringList Generations(const QString& backup) { return PickedInFolder(backup, GenerationsAmong); }

void KeepAsGeneration(const QString& backup)
{
    const QFileInfo current(backup);
    if (!current.exists()) return;
    const QDateTime written = current.lastModified();
    // Two backups in one minute: the second's name carries its seconds, and so on.
    QString dated;
    for (const QString& format : GenerationDateFormats()) {
        dated = GenerationName(backup, written, format);
        // A finer format is tried only while some file has the name, in whatever case.
        if (!ExistsIgnoringCase(dated)) return MoveReplacing(backup, dated);
    }
    throw Exception(AlreadyExistsText(dated));
}

void PruneGenerations(const QString& backup, int keep)
{
    const QStringList generations = Generations(backup);
    // The list is oldest first: of five with `keep` 2 the first three go. With no more than `keep`
    // the bound is zero or less and nothing does.
    for (qsizetype i = 0; i < generations.size() - keep; ++i) Remove(generations[i]);
}

QStringList FailedBackups(const QString& backup) { return PickedInFolder(backup, FailedBackupsAmong); }

void RemoveFailedBackups(const QString& backup, const QString& except)
{
    // Only file names are compared, so the folder part of `except` need not be written as in the
    // listed paths.
    const QString kept = QFileInfo(except).fileName();
    for (const QString& failed : FailedBackups(backup))
        if (except.isEmpty() || QFileInfo(failed).fileName() != kept) Remove(failed);
}

std::optional<QString> NewerFailedBackup(const QString& backup)
{
    const QStringList failed = FailedBackups(backup);
    if (failed.isEmpty()) return std::nullopt;
    const QFileInfo current(backup);
    // Equal times count as not newer. The names chose the last failed backup, but modification
    // times decide here.
    if (current.isFile() && QFileInfo(failed.last()).lastModified() <= current.lastModified()) return std::nullopt;
    return failed.last();
}
