#include "files/BackupGenerations.h"

#include "files/FileOperations.h"
#include "names/FolderNames.h"
#include "names/GenerationNames.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QDir>
#include <QFileInfo>

QStringList Generations(const QString& backup)
{
    const QDir folder = QFileInfo(backup).dir();
    QStringList found = GenerationsAmong(backup, folder.entryList(QDir::Files | QDir::Hidden));
    for (QString& name : found) name = folder.filePath(name);
    return found;
}

std::optional<QString> KeepAsGeneration(const QString& backup)
{
    const QFileInfo current(backup);
    if (!current.exists()) return std::nullopt;
    const QDateTime written = current.lastModified();
    // Two backups in one minute: the second's name carries its seconds, and so on.
    QString dated;
    for (const QString& format : GenerationDateFormats()) {
        dated = GenerationName(backup, written, format);
        if (!ExistsIgnoringCase(dated)) return MoveReplacing(backup, dated);
    }
    return AlreadyExistsText(dated);
}

std::optional<QString> PruneGenerations(const QString& backup, int keep)
{
    const QStringList generations = Generations(backup);
    for (qsizetype i = 0; i < generations.size() - keep; ++i) {
        QFile file(generations[i]);
        if (!file.remove()) return QStringLiteral("%1: %2").arg(generations[i], ErrnoText());
    }
    return std::nullopt;
}
