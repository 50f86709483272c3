/*
 * Works out from a destination's file listing alone which name a new copy takes, which copies are
 * good and which files may go. Nothing here touches the destination: the functions return names or
 * list entries for the caller to act on. Age is the order in which GenerationsAmong gives the
 * names, oldest first, not a file time.
 */
#include "copies/CopyGenerations.h"

#include "copies/Checksum.h"
#include "names/GenerationNames.h"

#include <QRegularExpression>

namespace {

QStringList Names(const QList<DestinationFile>& files)
{
    QStringList names;
    for (const DestinationFile& file : files) names << file.name;
    return names;
}

// The copy that a destination's file is, or is the checksum of, or was being written as:
// a copy's partial file, its checksum file's, and a folder's temporary names for either
// ("….parcial.X7K2P9QA").
const QRegularExpression& PartialForm()
{
    // The first group is lazy so that an optional ".md5" stays outside it:
    // "KORV2021.2026-12-15T0300.FBK.md5.parcial.X7K2P9QA" gives "KORV2021.2026-12-15T0300.FBK",
    // the copy's own name.
    static const QRegularExpression partial(QStringLiteral("^(.+?)(?:\\.md5)?\\.parcial(?:\\.[A-Z0-9]{8})?$"));
    return partial;
}

} // namespace

QString PartialName(const QString& copy) { return copy + QStringLiteral(".parcial"); }

QStringList LeftPartials(const QString& backup, const QList<DestinationFile>& files, const QString& copy)
{
    const QRegularExpression& partial = PartialForm();
    QStringList left;
    for (const DestinationFile& file : files) {
        const QRegularExpressionMatch match = partial.match(file.name);
        if (!match.hasMatch()) continue;
        const QString generation = match.captured(1);
        // Older: first of the two in the generations' order.
        if (generation != copy && GenerationsAmong(backup, {generation, copy}) == QStringList{generation, copy})
            left << file.name;
    }
    return left;
}

QString NewCopyName(const QString& backup, const QDateTime& written, const QList<DestinationFile>& files)
{
    const QStringList taken = Names(files);
    QString name;
    for (const QString& format : GenerationDateFormats()) {
        name = GenerationName(backup, written, format);
        // A checksum file left alone also takes the name: GoodCopies would otherwise count the new
        // copy as good because of an old checksum.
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
    // With five good copies and `keep` 2 this is index 3, the fourth; the check above keeps the
    // index in range.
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

QStringList OtherFailedCopies(const QString& backup, const QList<DestinationFile>& files, const QString& copy)
{
    QStringList gone;
    for (const DestinationFile& file : files) {
        QString of = file.name;
        if (const QRegularExpressionMatch partial = PartialForm().match(of); partial.hasMatch())
            of = partial.captured(1);
        else if (of.endsWith(QStringLiteral(".md5")))
            of.chop(4);
        // By now `of` is the copy's own name, whichever of its files this is. An empty `copy`
        // equals no failed backup's name, so none is spared then.
        if (of.compare(copy, Qt::CaseInsensitive) != 0 && !FailedBackupsAmong(backup, {of}).isEmpty())
            gone << file.name;
    }
    return gone;
}
