/*
 * Asks statx for a file's device, inode and birth time, by path or by open descriptor, through one
 * helper, so that the two kinds of result compare with ==.
 */
#include "files/FileIdentity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

std::optional<FileIdentity> Identity(int folder, const char* path, int flags)
{
    struct statx info = {};
    if (::statx(folder, path, flags, STATX_INO | STATX_BTIME, &info) != 0) return std::nullopt;
    FileIdentity identity;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    // statx sets this bit only when it filled the birth time in; otherwise the born fields stay 0,
    // and two such identities compare by device and inode alone.
    identity.hasBirthTime = (info.stx_mask & STATX_BTIME) != 0;
    if (identity.hasBirthTime) {
        identity.bornSeconds = info.stx_btime.tv_sec;
        identity.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return identity;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    return Identity(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

// With AT_EMPTY_PATH, the empty path stands for the descriptor itself.
std::optional<FileIdentity> IdentityOf(int descriptor) { return Identity(descriptor, "", AT_EMPTY_PATH); }
