/*
 * Reads a file only when its mode grants nothing to group or others, and replaces it whole in mode
 * 0600. Reading checks the opened descriptor before taking content; writing fills a temporary file
 * and renames it over the target last, so an earlier failure leaves the old content in place.
 */
#include "passwords/OwnerOnlyFile.h"

#include "Exception.h"
#include "files/Descriptor.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

// A write may take fewer bytes than asked: with 10 bytes and a first write of 6, the next starts
// at offset 6 and asks for 4.
bool WriteAll(int fd, const QByteArray& content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += n;
    }
    return true;
}

// The last failed call's reason, about `path`.
Exception FailureOf(const QString& path) { return Exception(QStringLiteral("%1: %2").arg(path, ErrnoText())); }

void MakeOwnerOnlyFolders(const QString& folder)
{
    // Climbs to the nearest existing folder, prepending so that parents are created before their
    // children.
    QStringList missing;
    for (QDir dir(folder); !dir.exists(); dir.setPath(QFileInfo(dir.path()).path())) missing.prepend(dir.path());
    for (const QString& path : missing)
        if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) throw FailureOf(path);
}

} // namespace

OwnerOnlyRead ReadOwnerOnlyFile(const QString& path)
{
    // Non-blocking so that a FIFO in the file's place cannot hang the program.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return {OwnerOnlyRead::Missing, {}};
        throw Exception(ErrnoText());
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw Exception(ErrnoText());
    if (!S_ISREG(info.st_mode)) throw Exception(kNotARegularFile);
    // Taken from the descriptor, the mode belongs to the very file read below: 0600 passes, 0640
    // does not.
    if (info.st_mode & kGroupAndOthers) return {OwnerOnlyRead::OpenToOthers, {}};

    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Exception(ErrnoText());
        if (n == 0) break;
        content.append(buffer, n);
    }
    return {OwnerOnlyRead::Read, content};
}

void WriteOwnerOnlyFile(const QString& path, const QByteArray& content)
{
    const QFileInfo target(path);
    MakeOwnerOnlyFolders(target.path());

    // Beside the target because rename cannot cross file systems; mkstemp puts the real name into
    // this buffer.
    QByteArray temporary =
        QFile::encodeName(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) throw FailureOf(target.path());
    // Stops at the first failure; fsync precedes rename so that the name never moves to content
    // not yet flushed.
    const bool written = ::fchmod(fd.get(), S_IRUSR | S_IWUSR) == 0 && WriteAll(fd.get(), content) &&
                         ::fsync(fd.get()) == 0 && fd.Close() &&
                         ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
    if (written) return;
    // Built before unlink, which may overwrite errno.
    const Exception failure = FailureOf(path);
    ::unlink(temporary.constData());
    throw failure;
}
