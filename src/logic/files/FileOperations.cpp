#include "files/FileOperations.h"

#include "files/Descriptor.h"
#include "names/PathTexts.h"
#include "texts/ErrnoText.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the open file `out` the owner and group of `like` where this user may give
// them, else the group alone, else neither; then `mode`. Done before the file has its
// final name, so that no other account may read it meanwhile.
std::optional<QString> TakeOwnershipAndMode(int out, const struct stat& like, mode_t mode)
{
    if (::fchown(out, like.st_uid, like.st_gid) != 0) (void)::fchown(out, uid_t(-1), like.st_gid);
    if (::fchmod(out, mode) != 0) return ErrnoText();
    return std::nullopt;
}

// The copy goes to `temporary` and takes the target's name only when complete.
// `created` tells whether `temporary` is this call's file, to be removed after a failure.
std::optional<QString> CopyInto(int in, const QString& temporary, const QString& target, CopyWay& way, bool& created)
{
    struct stat info = {};
    if (::fstat(in, &info) != 0) return ErrnoText();
    Descriptor out(::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) return ErrnoText();
    created = true;
    if (const auto failure = CopyContent(in, out.get(), way)) return failure;
    if (const auto failure = TakeOwnershipAndMode(out.get(), info, info.st_mode & 07777)) return failure;
    if (::fsync(out.get()) != 0 || !out.Close()) return ErrnoText();
    return MoveReplacing(temporary, target);
}

QString RandomPart()
{
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < 8; ++i)
        text += QChar(kAlphabet[QRandomGenerator::global()->bounded(int(std::size(kAlphabet) - 1))]);
    return text;
}

} // namespace

std::optional<QString> CopyFileReplacing(const QString& source, const QString& target, CopyWay* way)
{
    const Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return ErrnoText();
    const QString temporary = UnusedFileName(target + u'.', QString());
    CopyWay used = CopyWay::ReadWrite;
    bool created = false;
    const auto failure = CopyInto(in.get(), temporary, target, used, created);
    if (failure && created) QFile::remove(temporary);
    if (way) *way = used;
    return failure;
}

std::optional<QString> CreateForServer(const QString& like, const QString& path)
{
    struct stat info = {};
    // Without the database, the server has the job fail and tells why, in its own words.
    if (::stat(QFile::encodeName(like).constData(), &info) != 0) return std::nullopt;
    Descriptor out(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) return ErrnoText();
    // The server, when it is not this user, writes through the group.
    const mode_t mode = (info.st_mode & 0666) | 0600 | (info.st_uid == ::geteuid() ? 0 : 0060);
    auto failure = TakeOwnershipAndMode(out.get(), info, mode);
    if (!failure && !out.Close()) failure = ErrnoText();
    if (failure) QFile::remove(path);
    return failure;
}

std::optional<QString> GiveToFolder(const QString& file)
{
    struct stat folder = {};
    if (::stat(QFile::encodeName(DirectoryPart(file)).constData(), &folder) != 0) return ErrnoText();
    const Descriptor out(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    if (out.get() < 0) return ErrnoText();
    return TakeOwnershipAndMode(out.get(), folder, 0640);
}

std::optional<QString> MakePrivateFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) return ErrnoText();
    return std::nullopt;
}

std::optional<QString> MoveReplacing(const QString& source, const QString& target)
{
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return std::nullopt;
    return qt_error_string(errno);
}

QString UnusedFileName(const QString& prefix, const QString& suffix)
{
    for (;;) {
        const QString name = prefix + RandomPart() + suffix;
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink()) return name;
    }
}
