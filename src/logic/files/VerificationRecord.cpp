#include "files/VerificationRecord.h"

#include "texts/ErrnoText.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr char kAttribute[] = "user.utilitario-backup.verificacao";
constexpr char kVersion[] = "v1";
// A record is read into a buffer of this size; the reason of a failure is cut to fit.
constexpr qsizetype kRecordSize = 1024;
constexpr qsizetype kReasonLength = 300;

// What the record names of the file it vouches for.
struct FileState {
    qint64 size;
    qint64 mtimeSeconds;
    qint64 mtimeNanoseconds;
    quint64 inode;
};

std::optional<FileState> StateOf(const QByteArray& path)
{
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0) return std::nullopt;
    return FileState{info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ino};
}

// "<size> <mtime s.ns> <inode>": the part of a record that names the file.
QByteArray FileText(const FileState& file)
{
    return QByteArray::number(file.size) + ' ' + QByteArray::number(file.mtimeSeconds) + '.' +
           QByteArray::number(file.mtimeNanoseconds) + ' ' + QByteArray::number(file.inode);
}

// The reason on one line, its lines joined by "; " (by a space after a colon), and no
// longer than the record allows.
QByteArray ReasonText(const QString& failure)
{
    QString reason;
    for (const QString& line : failure.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
        if (!reason.isEmpty()) reason += reason.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral("; ");
        reason += line.trimmed();
    }
    if (reason.size() > kReasonLength) reason = reason.left(kReasonLength - 1) + u'…';
    return reason.toUtf8();
}

QByteArray VerificationText(bool passed, const QDateTime& when, const FileState& file, const QString& failure)
{
    QByteArray text = QByteArray(kVersion) + ' ' + (passed ? "ok" : "falhou") + ' ' +
                      QByteArray::number(when.toSecsSinceEpoch()) + ' ' + FileText(file);
    const QByteArray reason = passed ? QByteArray() : ReasonText(failure);
    return reason.isEmpty() ? text : text + ' ' + reason;
}

Verification ParseVerification(const QByteArray& text, const FileState& file)
{
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() < 6 || fields[0] != kVersion || (fields[1] != "ok" && fields[1] != "falhou")) return {};
    bool whenIsNumber = false;
    const qint64 when = fields[2].toLongLong(&whenIsNumber);
    if (!whenIsNumber) return {};
    // Only a record made for this very file, as it is now, says anything.
    if (fields.mid(3, 3).join(' ') != FileText(file)) return {};
    if (fields[1] == "ok") return {Verification::Passed, QDateTime::fromSecsSinceEpoch(when), {}};
    return {Verification::Failed, QDateTime::fromSecsSinceEpoch(when), QString::fromUtf8(fields.mid(6).join(' '))};
}

} // namespace

std::optional<QString> RecordVerification(const QString& backup, bool passed, const QDateTime& when,
                                          const QString& failure)
{
    const QByteArray path = QFile::encodeName(backup);
    const std::optional<FileState> file = StateOf(path);
    if (!file) return ErrnoText();
    const QByteArray text = VerificationText(passed, when, *file, failure);
    if (::setxattr(path.constData(), kAttribute, text.constData(), static_cast<size_t>(text.size()), 0) != 0)
        return ErrnoText();
    return std::nullopt;
}

Verification ReadVerification(const QString& backup)
{
    const QByteArray path = QFile::encodeName(backup);
    const std::optional<FileState> file = StateOf(path);
    if (!file) return {};
    char buffer[kRecordSize];
    const ssize_t size = ::getxattr(path.constData(), kAttribute, buffer, sizeof buffer);
    if (size <= 0) return {};
    return ParseVerification(QByteArray(buffer, size), *file);
}
