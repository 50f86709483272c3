#include "VerificationRecord.h"

#include "ErrnoText.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr char kAttribute[] = "user.utilitario-backup.verificacao";
constexpr char kVersion[] = "v1";

struct FileIdentity {
    qint64 size;
    qint64 mtimeSeconds;
    qint64 mtimeNanoseconds;
    quint64 inode;
};

std::optional<FileIdentity> Identity(const QByteArray& path)
{
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ino};
}

} // namespace

QByteArray VerificationText(bool passed, const QDateTime& when, qint64 size, qint64 mtimeSeconds,
                            qint64 mtimeNanoseconds, quint64 inode)
{
    return QByteArray(kVersion) + ' ' + (passed ? "ok" : "falhou") + ' ' + QByteArray::number(when.toSecsSinceEpoch()) +
           ' ' + QByteArray::number(size) + ' ' + QByteArray::number(mtimeSeconds) + '.' +
           QByteArray::number(mtimeNanoseconds) + ' ' + QByteArray::number(inode);
}

Verification ParseVerification(const QByteArray& text, qint64 size, qint64 mtimeSeconds, qint64 mtimeNanoseconds,
                               quint64 inode)
{
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() != 6 || fields[0] != kVersion || (fields[1] != "ok" && fields[1] != "falhou")) return {};
    bool whenIsNumber = false;
    const qint64 when = fields[2].toLongLong(&whenIsNumber);
    if (!whenIsNumber) return {};
    // Only a record made for this very file, as it is now, says anything.
    const bool sameFile = fields[3] == QByteArray::number(size) &&
                          fields[4] == QByteArray::number(mtimeSeconds) + '.' + QByteArray::number(mtimeNanoseconds) &&
                          fields[5] == QByteArray::number(inode);
    if (!sameFile) return {};
    return {fields[1] == "ok" ? Verification::Passed : Verification::Failed, QDateTime::fromSecsSinceEpoch(when)};
}

std::optional<QString> RecordVerification(const QString& backup, bool passed, const QDateTime& when)
{
    const QByteArray path = QFile::encodeName(backup);
    const std::optional<FileIdentity> file = Identity(path);
    if (!file) return ErrnoText();
    const QByteArray text =
        VerificationText(passed, when, file->size, file->mtimeSeconds, file->mtimeNanoseconds, file->inode);
    if (::setxattr(path.constData(), kAttribute, text.constData(), static_cast<size_t>(text.size()), 0) != 0)
        return ErrnoText();
    return std::nullopt;
}

Verification ReadVerification(const QString& backup)
{
    const QByteArray path = QFile::encodeName(backup);
    const std::optional<FileIdentity> file = Identity(path);
    if (!file) return {};
    char buffer[256];
    const ssize_t size = ::getxattr(path.constData(), kAttribute, buffer, sizeof buffer);
    if (size <= 0) return {};
    return ParseVerification(QByteArray(buffer, size), file->size, file->mtimeSeconds, file->mtimeNanoseconds,
                             file->inode);
}
