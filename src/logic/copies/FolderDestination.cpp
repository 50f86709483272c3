#include "copies/FolderDestination.h"

#include "Exception.h"
#include "copies/Checksum.h"
#include "files/Descriptor.h"
#include "files/FileOperations.h"
#include "files/SpaceCheck.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder's entries on the disk, after a rename or a removal in it.
void SyncFolder(const QString& folder)
{
    // Syncing a file does not cover its entry in the folder, hence a descriptor on the folder
    // itself. A failure here is passed over.
    const Descriptor directory(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) (void)::fsync(directory.get());
}

// The name of the account this program runs as, or its number.
QString AccountName()
{
    const passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
}

// What keeps this program from writing in `folder`, and how to mend it; empty when
// nothing there does.
QString WriteRefusedHint(const QString& folder)
{
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) return {};
    if (errno == EROFS) return ReadOnlyFolderHint(folder);
    if (errno == EACCES || errno == EPERM) return FolderNotWritableHint(AccountName(), folder);
    return {};
}

} // namespace

FolderDestination::FolderDestination(const QString& folder) : folder_(QDir::cleanPath(folder))
{
    // Checked once, at construction; a folder that disappears later shows up as a failure of the
    // operation that meets it.
    if (!QFileInfo(folder_).isDir()) throw Exception(DestinationFolderMissingText(folder_));
}

QString FolderDestination::Where(const QString& name) const { return folder_ + u'/' + name; }

QList<DestinationFile> FolderDestination::List()
{
    QDir folder(folder_);
    // An unreadable folder would otherwise list as empty and look like one without copies.
    if (!folder.isReadable()) throw Exception(Because(DestinationNotListedText(folder_), kNotReadableText));
    QList<DestinationFile> files;
    // Hidden adds names that begin with a dot, which would otherwise be left out; subfolders are
    // not listed.
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden))
        files << DestinationFile{file.fileName(), file.size()};
    return files;
}

// The leading :: reaches the free function, which the member of the same name hides.
std::optional<qint64> FolderDestination::FreeSpace() { return ::FreeSpace(folder_); }

// Compares the device numbers of the file systems that hold the two paths. When either cannot be
// examined the answer is false, and SendCopy goes on to its next steps.
bool FolderDestination::SharesDiskWith(const QString& local) const
{
    struct stat here = {}, there = {};
    return ::stat(QFile::encodeName(local).constData(), &here) == 0 &&
           ::stat(QFile::encodeName(folder_).constData(), &there) == 0 && here.st_dev == there.st_dev;
}

void FolderDestination::Send(const QString& local, const QString& name)
{
    // On the disk before it takes its name, with the backup's mode.
    try {
        CopyFileReplacing(local, Where(name));
    } catch (const Exception& failure) {
        throw Exception(Because(CopyNotWrittenText(Where(name)), failure.Message()) + WriteRefusedHint(folder_));
    }
    SyncFolder(folder_);
}

void FolderDestination::Fetch(const QString& name, const QString& local)
{
    try {
        CopyFileReplacing(Where(name), local);
    } catch (const Exception& failure) {
        throw Exception(Because(CopyNotFetchedText(Where(name)), failure.Message()));
    }
}

QString FolderDestination::Md5(const QString& name)
{
    const Descriptor in(::open(QFile::encodeName(Where(name)).constData(), O_RDONLY | O_CLOEXEC));
    std::optional<QString> hash;
    if (in.get() >= 0) {
        // What was written is on the disk (Send synced it): its cached pages go, so
        // that the hash is of what the disk gives back.
        (void)::posix_fadvise(in.get(), 0, 0, POSIX_FADV_DONTNEED);
        // Hashing starts at offset 0 because the descriptor was opened just above and not yet
        // read.
        hash = Md5OfDescriptor(in.get());
    }
    // The errno of the failed open or read is still in place: posix_fadvise returns its error and
    // leaves errno alone.
    if (!hash) throw Exception(Because(FileNotReadText(Where(name)), ErrnoText()));
    return *hash;
}

void FolderDestination::Rename(const QString& from, const QString& to)
{
    try {
        MoveReplacing(Where(from), Where(to));
    } catch (const Exception& failure) {
        throw Exception(Because(CopyNotRenamedText(Where(from), Where(to)), failure.Message()));
    }
    SyncFolder(folder_);
}

void FolderDestination::Remove(const QString& name)
{
    // A missing file counts as removed, so SendCopy can clean up a checksum file that was perhaps
    // never written.
    if (::unlink(QFile::encodeName(Where(name)).constData()) != 0 && errno != ENOENT)
        throw Exception(Because(CopyNotRemovedText(Where(name)), ErrnoText()));
    SyncFolder(folder_);
}

void FolderDestination::Write(const QString& name, const QByteArray& content)
{
    QSaveFile file(Where(name));
    // The system's words, taken before anything else may change errno.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Exception(Because(CopyNotWrittenText(Where(name)), ErrnoText()) + WriteRefusedHint(folder_));
    SyncFolder(folder_);
}

QByteArray FolderDestination::Read(const QString& name)
{
    QFile file(Where(name));
    if (!file.open(QIODevice::ReadOnly)) throw Exception(Because(FileNotReadText(Where(name)), ErrnoText()));
    return file.readAll();
}
