/*
 * Stores a backup's per-table record counts as text in an extended attribute of the backup file
 * and reads them back. The first line holds the format, the file's stamp and the two totals; each
 * later line holds one table's count and name. Writing may leave tables out, so only the totals
 * cover the whole backup. Reading yields nothing if the stamp differs or a line is malformed.
 */
#include "progress/RecordCounts.h"

#include "Exception.h"
#include "files/ExtendedAttribute.h"
#include "files/FileStamp.h"
#include "texts/ErrnoText.h"

#include <algorithm>

namespace {

constexpr char kAttribute[] = "user.utilitario-backup.registros";
constexpr char kCountsFormat[] = "v1";
constexpr qsizetype kRecordLimit = 2048;
// Not the inode: a copy that keeps the times and the attribute (cp -a) has the same records.
constexpr StampInode kStamp = StampInode::Left;

} // namespace

RecordCounts CountsOfTables(const QList<std::pair<QString, qint64>>& tables)
{
    RecordCounts counts;
    counts.tables = tables.size();
    counts.largest = tables;
    for (const auto& table : tables) counts.total += table.second;
    // Stable, so tables with equal counts keep the order they came in.
    std::stable_sort(counts.largest.begin(), counts.largest.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return counts;
}

void KeepRecordCounts(const QString& backup, const RecordCounts& counts)
{
    const std::optional<QByteArray> stamp = FileStamp(backup, kStamp);
    if (!stamp) throw Exception(ErrnoText());
    QByteArray record = QByteArray(kCountsFormat) + ' ' + *stamp + ' ' + QByteArray::number(counts.total) + ' ' +
                        QByteArray::number(counts.tables);
    for (const auto& [name, count] : counts.largest) {
        const QByteArray line = '\n' + QByteArray::number(count) + ' ' + name.toUtf8();
        // A line break in a name would split its entry in two when read back, and spoil the whole
        // record.
        if (name.contains(u'\n')) continue;
        if (record.size() + line.size() > kRecordLimit) break;
        record += line;
    }
    WriteAttribute(backup, kAttribute, record);
}

std::optional<RecordCounts> ReadRecordCounts(const QString& backup)
{
    const std::optional<QByteArray> stamp = FileStamp(backup, kStamp);
    const std::optional<QByteArray> record = ReadAttribute(backup, kAttribute);
    if (!stamp || !record) return std::nullopt;
    const QList<QByteArray> lines = record->split('\n');
    const QList<QByteArray> head = lines.first().split(' ');
    // The stamp itself contains one space, so the five fields are format, two stamp halves, total
    // and tables.
    if (head.size() != 5 || head[0] != kCountsFormat || head[1] + ' ' + head[2] != *stamp) return std::nullopt;
    RecordCounts counts;
    bool totalRead = false, tablesRead = false;
    counts.total = head[3].toLongLong(&totalRead);
    counts.tables = head[4].toLongLong(&tablesRead);
    if (!totalRead || !tablesRead) return std::nullopt;
    for (const QByteArray& line : lines.mid(1)) {
        // Only the first space separates, so "12 MY TABLE" gives 12 and "MY TABLE".
        const qsizetype space = line.indexOf(' ');
        bool isNumber = false;
        const qint64 count = line.left(space).toLongLong(&isNumber);
        if (space <= 0 || !isNumber) return std::nullopt;
        counts.largest.append({QString::fromUtf8(line.mid(space + 1)), count});
    }
    return counts;
}
