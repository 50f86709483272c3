#include "CopyGenerations.h"

#include "Checksum.h"
#include "GenerationNames.h"

namespace {

QStringList Names(const QList<DestinationFile>& files)
{
    QStringList names;
    for (const DestinationFile& file : files) names << file.name;
    return names;
}

} // namespace

QString PartialName(const QString& copy) { return copy + QStringLiteral(".parcial"); }

QString NewCopyName(const QString& backup, const QDateTime& written, const QList<DestinationFile>& files)
{
    const QStringList taken = Names(files);
    QString name;
    for (const QString& format : GenerationDateFormats()) {
        name = GenerationName(backup, written, format);
        if (!taken.contains(name, Qt::CaseInsensitive) && !taken.contains(ChecksumName(name), Qt::CaseInsensitive))
            break;
    }
    return name;
}

QList<DestinationFile> GoodCopies(const QString& backup, const QList<DestinationFile>& files)
{
    const QStringList names = Names(files);
    QList<DestinationFile> good;
    for (const QString& copy : GenerationsAmong(backup, names))
        if (names.contains(ChecksumName(copy))) good << files[names.indexOf(copy)];
    return good;
}

QStringList CopiesToPrune(const QString& backup, const QList<DestinationFile>& files, int keep)
{
    const QList<DestinationFile> good = GoodCopies(backup, files);
    if (keep <= 0 || good.size() <= keep) return {};
    const QString oldestKept = good[good.size() - keep].name;
    const QStringList names = Names(files);
    QStringList gone;
    for (const QString& copy : GenerationsAmong(backup, names)) {
        if (copy == oldestKept) break;
        gone << copy;
        if (names.contains(ChecksumName(copy))) gone << ChecksumName(copy);
    }
    return gone;
}
