/*
 * Copies and renames files so that a target name holds either its earlier content or a complete
 * new one. CopyFileReplacing opens the source, picks an unused name beside the target and has
 * CopyInto fill that file and rename it. The temporary name extends the target's own path because
 * rename works only within one file system.
 */
#include "FileOperations.h"

#include "Descriptor.h"
#include "ErrnoText.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The copy goes to `temporary` and takes the target's name only when complete.
// `created` tells whether `temporary` is this call's file, to be removed after a failure.
std::optional<QString> CopyInto(int in, const QString& temporary, const QString& target, CopyWay& way, bool& created)
{
    struct stat info = {};
    if (::fstat(in, &info) != 0) return ErrnoText();
    // O_EXCL makes the open fail if another process took the name meanwhile; `created` is then
    // still false, and the caller leaves that file alone. Mode 0600 keeps the content private
    // until the copy is complete.
    Descriptor out(::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) return ErrnoText();
    created = true;
    if (const auto failure = CopyContent(in, out.get(), way)) return failure;
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on an incomplete file. Close is checked too, as a write error may show only there.
    if (::fchmod(out.get(), info.st_mode & 07777) != 0 || ::fsync(out.get()) != 0 || !out.Close()) return ErrnoText();
    return MoveReplacing(temporary, target);
}

QString RandomPart()
{
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    // The array's size counts its closing null, hence the - 1: indexes run from 0 to 35.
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
    // Set after a failed copy too, but left untouched when the source could not be opened.
    if (way) *way = used;
    return failure;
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
        // exists() follows links and is false for a broken one, so links are tested separately.
        // The name is only checked, not reserved.
        if (!info.exists() && !info.isSymLink()) return name;
    }
}
