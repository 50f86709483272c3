#include "copies/BackupCopy.h"

#include "Exception.h"
#include "copies/Checksum.h"
#include "copies/CopyGenerations.h"
#include "files/SpaceCheck.h"
#include "names/PathTexts.h"
#include "texts/LogicTexts.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Best effort: after a failure, what the failed call left is of no use; the failure
// itself is what the user is told.
void RemoveQuietly(CopyDestination& destination, const QString& name)
{
    try {
        destination.Remove(name);
    } catch (const Exception&) {
    }
}

// For "KORV2021.FBK" and "KORV2021.2026-12-15T0300.FBK" it skips 8 + 1 characters and keeps the
// text up to the next dot, "2026-12-15T0300". The copy has to be one of this backup's dated names.
QString DateOf(const QString& backup, const QString& copy)
{
    // What the dated name adds after the base name and its dot.
    return copy.mid(SplitFileType(backup).stem.size() + 1).section(u'.', 0, 0);
}

} // namespace

namespace {

// Sends the local `backup` as `copy`, visible only once complete and read back equal,
// with its checksum file beside it. Returns its MD5.
QString SendAs(CopyDestination& destination, const QString& backup, const QString& copy)
{
    const QString hash = Md5OfFile(backup);
    const QString partial = PartialName(copy);
    bool named = false;
    try {
        destination.Send(backup, partial);
        const QString readBack = destination.Md5(partial);
        if (readBack != hash) throw Exception(CopyMismatchText(destination.Where(partial), hash, readBack));
        destination.Rename(partial, copy);
        named = true;
        const QByteArray checksum = ChecksumText(hash, copy);
        destination.Write(ChecksumName(copy), checksum);
        if (destination.Read(ChecksumName(copy)) != checksum)
            throw Exception(ChecksumNotKeptText(destination.Where(ChecksumName(copy))));
    } catch (const Exception&) {
        // The earlier copies were not touched; this one is not good, and goes.
        if (named) {
            RemoveQuietly(destination, ChecksumName(copy));
            RemoveQuietly(destination, copy);
        } else {
            RemoveQuietly(destination, partial);
        }
        throw;
    }
    return hash;
}

// The checks before a copy of `backup` is sent; returns what the destination holds.
QList<DestinationFile> CheckedDestination(CopyDestination& destination, const QString& backup)
{
    if (destination.SharesDiskWith(backup)) throw Exception(SameDiskText(destination.Describe(), backup));
    const QList<DestinationFile> files = destination.List();
    if (const auto free = destination.FreeSpace()) RequireRoom(destination.Describe(), QFileInfo(backup).size(), *free);
    return files;
}

void RemoveOld(CopyDestination& destination, const QStringList& old, const QString& copy)
{
    for (const QString& name : old) {
        try {
            destination.Remove(name);
        } catch (const Exception& failure) {
            throw Exception(OldCopyNotRemovedText(destination.Where(copy), failure.Message()));
        }
    }
}

} // namespace

SentCopy SendCopy(CopyDestination& destination, const QString& backup, int keep)
{
    const QFileInfo local(backup);
    const QString copy = NewCopyName(local.fileName(), local.lastModified(), CheckedDestination(destination, backup));
    const QString hash = SendAs(destination, backup, copy);
    const QList<DestinationFile> after = destination.List();
    // A failed backup's copy is of no more use once a newer good one is there.
    RemoveOld(destination,
              CopiesToPrune(local.fileName(), after, keep) + LeftPartials(local.fileName(), after, copy) +
                  OtherFailedCopies(local.fileName(), after, QString()),
              copy);
    return {destination.Where(copy), hash};
}

SentCopy SendFailedCopy(CopyDestination& destination, const QString& failed, const QString& backup)
{
    CheckedDestination(destination, failed);
    const QString copy = QFileInfo(failed).fileName();
    const QString hash = SendAs(destination, failed, copy);
    RemoveOld(destination, OtherFailedCopies(QFileInfo(backup).fileName(), destination.List(), copy), copy);
    return {destination.Where(copy), hash};
}

QList<DestinationFile> ChooseCopies(CopyDestination& destination, const QString& backup, const QString& date)
{
    const QList<DestinationFile> good = GoodCopies(backup, destination.List());
    if (good.isEmpty()) throw Exception(NoGoodCopyText(destination.Describe(), backup));
    if (date.isEmpty()) return {good.crbegin(), good.crend()};
    QStringList dates;
    for (const DestinationFile& copy : good) {
        if (DateOf(backup, copy.name) == date) return {copy};
        dates << DateOf(backup, copy.name);
    }
    throw Exception(NoCopyOfDateText(destination.Describe(), date, dates));
}

QString FetchCopy(CopyDestination& destination, const QString& copy, const QString& local)
{
    const std::optional<QString> expected = ChecksumFrom(destination.Read(ChecksumName(copy)), copy);
    if (!expected) throw DamagedCopy(BadChecksumFileText(destination.Where(ChecksumName(copy))));
    try {
        destination.Fetch(copy, local);
        const QString hash = Md5OfFile(local);
        if (hash != *expected) throw DamagedCopy(CopyMismatchText(destination.Where(copy), *expected, hash));
    } catch (const Exception&) {
        QFile::remove(local);
        throw;
    }
    return *expected;
}
