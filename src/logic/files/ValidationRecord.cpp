#include "files/ValidationRecord.h"

#include "Exception.h"
#include "files/DatabaseHeader.h"
#include "files/ExtendedAttribute.h"
#include "files/FileIdentity.h"
#include "files/OneLineText.h"
#include "texts/ErrnoText.h"

#include <QList>

namespace {

constexpr char kValidationAttribute[] = "user.utilitario-backup.validacao";
constexpr char kValidationFormat[] = "v1";
// The summary is cut to keep the record short: the server's full report is in the run's output.
constexpr qsizetype kSummaryLength = 300;

// "<device> <inode> <born s.ns> <created>": the file's identity, then the creation stamp
// in its database header, since a restore over a database the server cannot open writes
// the new one into the same file. "-" for what the file system or the header lacks.
std::optional<QByteArray> IdentityStamp(const QString& database)
{
    const std::optional<FileIdentity> identity = IdentityOf(database);
    if (!identity) return std::nullopt;
    const QByteArray born = identity->hasBirthTime ? QByteArray::number(identity->bornSeconds) + '.' +
                                                         QByteArray::number(identity->bornNanoseconds)
                                                   : QByteArray("-");
    const std::optional<DatabaseHeader> header = ReadDatabaseHeader(database);
    const QByteArray created = header ? QByteArray::number(header->created) : QByteArray("-");
    return QByteArray::number(identity->device) + ' ' + QByteArray::number(identity->inode) + ' ' + born + ' ' +
           created;
}

} // namespace

void RecordValidation(const QString& database, const QDateTime& when, int errors, const QString& summary)
{
    const std::optional<QByteArray> stamp = IdentityStamp(database);
    if (!stamp) throw Exception(ErrnoText());
    QByteArray text = QByteArray(kValidationFormat) + ' ' + QByteArray::number(errors) + ' ' +
                      QByteArray::number(when.toSecsSinceEpoch()) + ' ' + *stamp;
    const QByteArray line = errors > 0 ? OneLineText(summary, kSummaryLength).toUtf8() : QByteArray();
    if (!line.isEmpty()) text += ' ' + line;
    WriteAttribute(database, kValidationAttribute, text);
}

Validation ReadValidation(const QString& database)
{
    const AttributeLookUp record = LookUpAttribute(database, kValidationAttribute);
    if (!record.unreadable.isEmpty()) return {Validation::Unreadable, {}, 0, record.unreadable};
    const std::optional<QByteArray> stamp = IdentityStamp(database);
    if (!stamp || !record.value) return {};
    const QList<QByteArray> fields = record.value->split(' ');
    if (fields.size() < 7 || fields[0] != kValidationFormat) return {};
    bool numbers = false;
    const int errors = fields[1].toInt(&numbers);
    if (!numbers || errors < 0) return {};
    const qint64 when = fields[2].toLongLong(&numbers);
    if (!numbers) return {};
    // A record made for another file of the same name says nothing of this one.
    if (fields.mid(3, 4).join(' ') != *stamp) return {};
    return {errors > 0 ? Validation::Damaged : Validation::Clean, QDateTime::fromSecsSinceEpoch(when), errors,
            QString::fromUtf8(fields.mid(7).join(' '))};
}
