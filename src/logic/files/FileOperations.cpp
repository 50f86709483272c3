#include "files/FileOperations.h"

#include "Exception.h"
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
void TakeOwnershipAndMode(int out, const struct stat& like, mode_t mode)
{
    if (::fchown(out, like.st_uid, like.st_gid) != 0) (void)::fchown(out, uid_t(-1), like.st_gid);
    if (::fchmod(out, mode) != 0) throw Exception(ErrnoText());
}

// The copy goes to `temporary` and takes the target's name only when complete.
// `created` tells whether `temporary` is this call's file, to be removed after a failure.
void CopyInto(int in, const QString& temporary, const QString& target, CopyWay& way, bool& created)
{
    struct stat info = {};
    if (::fstat(in, &info) != 0) throw Exception(ErrnoText());
    Descriptor out(::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) throw Exception(ErrnoText());
    created = true;
    CopyContent(in, out.get(), way);
    TakeOwnershipAndMode(out.get(), info, info.st_mode & 07777);
    if (::fsync(out.get()) != 0 || !out.Close()) throw Exception(ErrnoText());
    MoveReplacing(temporary, target);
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

void CopyFileReplacing(const QString& source, const QString& target, CopyWay* way)
{
    const Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) throw Exception(ErrnoText());
    const QString temporary = UnusedFileName(target + u'.', QString());
    CopyWay used = CopyWay::ReadWrite;
    bool created = false;
    try {
        CopyInto(in.get(), temporary, target, used, created);
    } catch (const Exception&) {
        if (created) QFile::remove(temporary);
        if (way) *way = used;
        throw;
    }
    if (way) *way = used;
}

void CreateForServer(const QString& like, const QString& path)
{
    struct stat info = {};
    // Without the database, the server has the job fail and tells why, in its own words.
    if (::stat(QFile::encodeName(like).constData(), &info) != 0) return;
    Descriptor out(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) throw Exception(ErrnoText());
    // The server, when it is not this user, writes through the group.
    const mode_t mode = (info.st_mode & 0666) | 0600 | (info.st_uid == ::geteuid() ? 0 : 0060);
    try {
        TakeOwnershipAndMode(out.get(), info, mode);
        if (!out.Close()) throw Exception(ErrnoText());
    } catch (const Exception&) {
        QFile::remove(path);
        throw;
    }
}

void GiveToFolder(const QString& file)
{
    struct stat folder = {};
    if (::stat(QFile::encodeName(DirectoryPart(file)).constData(), &folder) != 0) throw Exception(ErrnoText());
    const Descriptor out(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    if (out.get() < 0) throw Exception(ErrnoText());
    TakeOwnershipAndMode(out.get(), folder, 0640);
}

void MakePrivateFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) throw Exception(ErrnoText());
}

void MoveReplacing(const QString& source, const QString& target)
{
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw Exception(qt_error_string(errno));
}

QString UnusedFileName(const QString& prefix, const QString& suffix)
{
    for (;;) {
        const QString name = prefix + RandomPart() + suffix;
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink()) return name;
    }
}
