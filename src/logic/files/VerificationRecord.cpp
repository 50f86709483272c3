/*
 * Keeps the outcome of a backup's verification in an extended attribute of the backup file, as one
 * line of space-separated fields. Writing puts a stamp of the file into that line; reading takes
 * the stamp afresh and believes the line only when the two agree. A record that is absent,
 * malformed or made under another stamp gives a default Verification, not an exception.
 */
#include "files/VerificationRecord.h"

#include "Exception.h"
#include "files/ExtendedAttribute.h"
#include "files/FileStamp.h"
#include "files/OneLineText.h"
#include "texts/ErrnoText.h"

#include <QList>
#include <QStringList>

namespace {

constexpr char kAttribute[] = "user.utilitario-backup.verificacao";
constexpr char kVerificationFormat[] = "v1";
// The reason of a failure is cut to keep the record short.
constexpr qsizetype kReasonLength = 300;

QByteArray VerificationText(bool passed, const QDateTime& when, const QByteArray& stamp, const QString& failure)
{
    QByteArray text = QByteArray(kVerificationFormat) + ' ' + (passed ? "ok" : "falhou") + ' ' +
                      QByteArray::number(when.toSecsSinceEpoch()) + ' ' + stamp;
    const QByteArray reason = passed ? QByteArray() : OneLineText(failure, kReasonLength).toUtf8();
    return reason.isEmpty() ? text : text + ' ' + reason;
}

Verification ParseVerification(const QByteArray& text, const QByteArray& stamp)
{
    const QList<QByteArray> fields = text.split(' ');
    // Six fields are the format, the outcome, the time and the stamp's three; more follow only
    // when a failure has a reason.
    if (fields.size() < 6 || fields[0] != kVerificationFormat || (fields[1] != "ok" && fields[1] != "falhou"))
        return {};
    bool whenIsNumber = false;
    const qint64 when = fields[2].toLongLong(&whenIsNumber);
    if (!whenIsNumber) return {};
    // Only a record made for this very file, as it is now, says anything.
    if (fields.mid(3, 3).join(' ') != stamp) return {};
    if (fields[1] == "ok") return {Verification::Passed, QDateTime::fromSecsSinceEpoch(when), {}};
    // The reason may hold spaces: "disk full" arrives as fields 6 and 7 and is joined again.
    return {Verification::Failed, QDateTime::fromSecsSinceEpoch(when), QString::fromUtf8(fields.mid(6).join(' '))};
}

} // namespace

void RecordVerification(const QString& backup, bool passed, const QDateTime& when, const QString& failure)
{
    // StampInode must match the one in ReadVerification, or the stamps may not compare equal.
    const std::optional<QByteArray> stamp = FileStamp(backup, StampInode::Named);
    if (!stamp) throw Exception(ErrnoText());
    WriteAttribute(backup, kAttribute, VerificationText(passed, when, *stamp, failure));
}

Verification ReadVerification(const QString& backup)
{
    const AttributeLookUp record = LookUpAttribute(backup, kAttribute);
    // Tested first, so that an unreadable record is not reported as an absent one.
    if (!record.unreadable.isEmpty()) return {Verification::Unreadable, {}, record.unreadable};
    const std::optional<QByteArray> stamp = FileStamp(backup, StampInode::Named);
    if (!stamp || !record.value || record.value->isEmpty()) return {};
    return ParseVerification(*record.value, *stamp);
}
