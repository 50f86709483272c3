/*
 * Keeps the last measure of each kind of job for a database in an extended attribute of the
 * database's folder, so replacing the database file does not lose it. The record is a version line
 * followed by one line per job, with fields separated by spaces. Recording reads the existing
 * lines, replaces the one of its job and writes the whole record back.
 */
#include "progress/JobHistory.h"

#include "files/ExtendedAttribute.h"

#include <QFileInfo>
#include <QList>
#include <QUrl>

#include <cmath>

namespace {

constexpr char kHistoryFormat[] = "v3";
// MeasureLine and ParseMeasure must agree on this count and on the order of the numbers; a change
// to either needs a new kHistoryFormat, or old lines would be misread.
constexpr qsizetype kFields = 12; // the job's letter and eleven numbers, then the slowest indexes
// The slowest indexes take at most this much of a line: a folder's attributes share
// about 4 KB among all its databases.
constexpr qsizetype kIndexesRoom = 512;

// Upper case: a restore finds the database it replaces ignoring case.
QByteArray AttributeName(const QString& database)
{
    return "user.utilitario-backup.duracoes." + QFileInfo(database).fileName().toUpper().toUtf8();
}

QString Folder(const QString& database) { return QFileInfo(database).absolutePath(); }

char Letter(Job job) { return job == Job::Backup ? 'B' : 'R'; }

QByteArray MeasureLine(Job job, const JobMeasure& m)
{
    QList<QByteArray> fields{QByteArray(1, Letter(job))};
    // Fractions are stored as scaled integers: a recordMs of 0.0125 is written as 12500 and
    // divided by 1e6 on reading.
    for (const qint64 value : {m.leadMs, m.dataMs, m.restMs, m.records, m.tables, qint64(std::llround(m.tableMs * 1e3)),
                               qint64(std::llround(m.recordMs * 1e6)), m.beforeIndexesMs, m.indexesMs, m.indexes, m.bytes})
        fields << QByteArray::number(value);
    qsizetype room = kIndexesRoom;
    for (const auto& [name, ms] : m.slowestIndexes) {
        // Encoding keeps spaces, colons and line breaks in a name from breaking the format: "IDX
        // A" with 1200 ms becomes "IDX%20A:1200".
        const QByteArray field = QUrl::toPercentEncoding(name) + ':' + QByteArray::number(ms);
        room -= field.size() + 1;
        // Stops at the first entry that does not fit, even if a later one is shorter.
        if (room < 0) break;
        fields << field;
    }
    return fields.join(' ');
}

std::optional<JobMeasure> ParseMeasure(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < kFields) return std::nullopt;
    qint64 values[kFields - 1];
    for (qsizetype i = 1; i < kFields; ++i) {
        bool isNumber = false;
        values[i - 1] = fields[i].toLongLong(&isNumber);
        if (!isNumber || values[i - 1] < 0) return std::nullopt;
    }
    // The empty braces stand for slowestIndexes, filled below; bytes follows it in the struct but
    // is the last number on the line.
    JobMeasure m{values[0],       values[1], values[2], values[3], values[4], values[5] / 1e3,
                 values[6] / 1e6, values[7], values[8], values[9], {}, values[10]};
    for (qsizetype i = kFields; i < fields.size(); ++i) {
        const qsizetype colon = fields[i].lastIndexOf(':');
        bool isNumber = false;
        const qint64 ms = fields[i].mid(colon + 1).toLongLong(&isNumber);
        if (colon <= 0 || !isNumber || ms < 0) return std::nullopt;
        m.slowestIndexes.append({QUrl::fromPercentEncoding(fields[i].left(colon)), ms});
    }
    return m;
}

// The record's lines after its version, one a job.
QList<QByteArray> MeasureLines(const QString& database)
{
    const std::optional<QByteArray> record = ReadAttribute(Folder(database), AttributeName(database));
    if (!record) return {};
    QList<QByteArray> lines = record->split('\n');
    // A record of another version counts as none, so the next recording replaces it entirely,
    // including the other job's line.
    if (lines.first() != kHistoryFormat) return {};
    return lines.mid(1);
}

} // namespace

std::optional<JobMeasure> ReadJobHistory(const QString& database, Job job)
{
    for (const QByteArray& line : MeasureLines(database))
        if (line.startsWith(Letter(job))) return ParseMeasure(line);
    return std::nullopt;
}

void RecordJobHistory(const QString& database, Job job, const JobMeasure& measure)
{
    QList<QByteArray> lines{kHistoryFormat};
    for (const QByteArray& line : MeasureLines(database))
        if (!line.startsWith(Letter(job))) lines << line;
    lines << MeasureLine(job, measure);
    WriteAttribute(Folder(database), AttributeName(database), lines.join('\n'));
}
