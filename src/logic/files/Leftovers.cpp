#include "Leftovers.h"

#include "Descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

QStringList TemporarySiblings(const QString& folder, const QString& name)
{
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
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (gone) removed << path;
    };
    for (const QString& name : temporaries) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) remove(path);
    }
    for (const QString& name : temporaries + writing)
        for (const QString& sibling : TemporarySiblings(folder, name)) remove(sibling);
    return removed;
}

bool HeldOpenByServer(const QString& path)
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) return false;
    if (::flock(file.get(), LOCK_SH | LOCK_NB) == 0) return false; // closing the file lets the probe go
    return errno == EWOULDBLOCK;
}
