#include "files/BackupGenerations.h"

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

std::optional<QString> Remove(const QString& path)
{
    QFile file(path);
    if (!file.remove()) return QStringLiteral("%1: %2").arg(path, ErrnoText());
    return std::nullopt;
}

} // namespace

QStringList Generations(const QString& backup) { return PickedInFolder(backup, GenerationsAmong); }

std::optional<QString> KeepAsGeneration(const QString& backup)
{
    const QFileInfo current(backup);
    if (!current.exists()) return std::nullopt;
    const QDateTime written = current.lastModified();
    // Two backups in one minute: the second's name carries its seconds, and so on.
    QString dated;
    for (const QString& format : GenerationDateFormats()) {
        dated = GenerationName(backup, written, format);
        if (!ExistsIgnoringCase(dated)) {
            MoveReplacing(backup, dated);
            return std::nullopt;
        }
    }
    return AlreadyExistsText(dated);
}

std::optional<QString> PruneGenerations(const QString& backup, int keep)
{
    const QStringList generations = Generations(backup);
    for (qsizetype i = 0; i < generations.size() - keep; ++i)
        if (auto failure = Remove(generations[i])) return failure;
    return std::nullopt;
}

QStringList FailedBackups(const QString& backup) { return PickedInFolder(backup, FailedBackupsAmong); }

std::optional<QString> RemoveFailedBackups(const QString& backup, const QString& except)
{
    const QString kept = QFileInfo(except).fileName();
    for (const QString& failed : FailedBackups(backup))
        if (except.isEmpty() || QFileInfo(failed).fileName() != kept)
            if (auto failure = Remove(failed)) return failure;
    return std::nullopt;
}

std::optional<QString> NewerFailedBackup(const QString& backup)
{
    const QStringList failed = FailedBackups(backup);
    if (failed.isEmpty()) return std::nullopt;
    const QFileInfo current(backup);
    if (current.isFile() && QFileInfo(failed.last()).lastModified() <= current.lastModified()) return std::nullopt;
    return failed.last();
}
