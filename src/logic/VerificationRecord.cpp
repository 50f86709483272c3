/*
 * Keeps the outcome of a backup's verification in an extended attribute of the backup file itself.
 * RecordVerification writes the outcome and its time together with the file's size, modification
 * time and inode; ReadVerification takes these from the file again and accepts the record only
 * when they are equal. A backup rewritten or copied elsewhere therefore does not pass on an old
 * result.
 */
#include "VerificationRecord.h"

#include "ErrnoText.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr char kAttribute[] = "user.utilitario-backup.verificacao";
constexpr char kVersion[] = "v1";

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
    // The nanoseconds are not padded, so 100 s and 5 ns give "100.5". That is enough because this
    // text is compared whole and never read back as a number.
    return QByteArray::number(file.size) + ' ' + QByteArray::number(file.mtimeSeconds) + '.' +
           QByteArray::number(file.mtimeNanoseconds) + ' ' + QByteArray::number(file.inode);
}

// Makes six fields parted by single spaces, such as "v1 ok 1700000000 4096 100.5 77";
// ParseVerification counts on that number and order.
QByteArray VerificationText(bool passed, const QDateTime& when, const FileState& file)
{
    return QByteArray(kVersion) + ' ' + (passed ? "ok" : "falhou") + ' ' + QByteArray::number(when.toSecsSinceEpoch()) +
           ' ' + FileText(file);
}

// Gives an empty Verification for a record of another version, a malformed one or one made for
// another state of the file.
Verification ParseVerification(const QByteArray& text, const FileState& file)
{
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() != 6 || fields[0] != kVersion || (fields[1] != "ok" && fields[1] != "falhou")) return {};
    bool whenIsNumber = false;
    const qint64 when = fields[2].toLongLong(&whenIsNumber);
    if (!whenIsNumber) return {};
    // Only a record made for this very file, as it is now, says anything.
    if (fields.mid(3).join(' ') != FileText(file)) return {};
    return {fields[1] == "ok" ? Verification::Passed : Verification::Failed, QDateTime::fromSecsSinceEpoch(when)};
}

} // namespace

std::optional<QString> RecordVerification(const QString& backup, bool passed, const QDateTime& when)
{
    const QByteArray path = QFile::encodeName(backup);
    const std::optional<FileState> file = StateOf(path);
    if (!file) return ErrnoText();
    const QByteArray text = VerificationText(passed, when, *file);
    // Flags of 0 create the attribute or replace an earlier one. Setting it leaves the
    // modification time alone, so the state just recorded still holds.
    if (::setxattr(path.constData(), kAttribute, text.constData(), static_cast<size_t>(text.size()), 0) != 0)
        return ErrnoText();
    return std::nullopt;
}

Verification ReadVerification(const QString& backup)
{
    const QByteArray path = QFile::encodeName(backup);
    const std::optional<FileState> file = StateOf(path);
    if (!file) return {};
    char buffer[256];
    // A value longer than the buffer makes the call fail, and counts as no record. The records
    // written here stay well below 256 bytes.
    const ssize_t size = ::getxattr(path.constData(), kAttribute, buffer, sizeof buffer);
    if (size <= 0) return {};
    // The attribute has no terminating zero, so the length has to be passed.
    return ParseVerification(QByteArray(buffer, size), *file);
}
