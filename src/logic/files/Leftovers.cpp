/*
 * Clears away what an interrupted run left in a folder, and tells whether another process has a
 * database file open. The removal works by name: the listed temporaries go first, then the
 * siblings that TemporarySiblings matches by pattern. The open-file question goes first to a lock
 * probe and, when that finds nothing, to the open files listed under /proc.
 */
#include "files/Leftovers.h"

#include "files/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList TemporarySiblings(const QString& folder, const QString& name)
{
    // The name is escaped and the pattern anchored: for "A.FDB", "A.FDB.K3XW90QZ" matches, but
    // "A.FDB.old" and "AXFDB.K3XW90QZ" do not.
    const QRegularExpression sibling(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(name) + QStringLiteral("\\.[A-Z0-9]{8}")));
    QStringList found;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (sibling.match(entry).hasMatch()) found << QDir(folder).filePath(entry);
    return found;
}

QStringList RemoveLeftovers(const QString& folder, const QStringList& temporaries, const QStringList& writing)
{
    QStringList removed;
    const auto remove = [&removed](const QString& path) {
        const QFileInfo entry(path);
        // A link to a folder is removed as a link; going into it would delete files that lie
        // elsewhere.
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (gone) removed << path;
    };
    for (const QString& name : temporaries) {
        const QString path = QDir(folder).filePath(name);
        // exists() follows links and is false for a dangling one, hence the second question.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) remove(path);
    }
    // For `writing` just the siblings go: the file of that name itself is finished content and
    // stays.
    for (const QString& name : temporaries + writing)
        for (const QString& sibling : TemporarySiblings(folder, name)) remove(sibling);
    return removed;
}

namespace {

// Whether a process other than this one has the file of `device` and `inode` open, among
// those whose open files this process may read.
bool OpenInAnotherProcess(dev_t device, ino_t inode)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> processes(::opendir("/proc"), ::closedir);
    if (!processes) return false;
    const std::string self = std::to_string(::getpid());
    while (const dirent* process = ::readdir(processes.get())) {
        // Process folders have numeric names. This process is passed over because the caller has
        // the file open for its own probe and would find itself.
        if (!std::isdigit(static_cast<unsigned char>(process->d_name[0])) || self == process->d_name) continue;
        const std::string fds = std::string("/proc/") + process->d_name + "/fd";
        const std::unique_ptr<DIR, int (*)(DIR*)> open(::opendir(fds.c_str()), ::closedir);
        if (!open) continue; // another user's, or gone
        while (const dirent* fd = ::readdir(open.get())) {
            struct stat file {};
            // stat follows the descriptor's link to the open file, so device and inode identify it
            // whatever path it was opened by.
            if (fd->d_name[0] != '.' && ::stat((fds + '/' + fd->d_name).c_str(), &file) == 0 &&
                file.st_dev == device && file.st_ino == inode)
                return true;
        }
    }
    return false;
}

} // namespace

bool HeldOpenByServer(const QString& path)
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) return false;
    // LOCK_NB makes a conflicting lock come back at once as EWOULDBLOCK, which means held; another
    // failure counts as not held.
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    // Closing the file lets the probe go.
    struct stat held {};
    return ::fstat(file.get(), &held) == 0 && OpenInAnotherProcess(held.st_dev, held.st_ino);
}
