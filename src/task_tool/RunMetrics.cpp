/*
 * Merges the results of one run into the text of a Prometheus textfile and replaces the file with
 * it. MetricsText parses the earlier text into a map of family to labels to value, drops the
 * samples this run supersedes, enters the new ones and prints the map in a fixed order of
 * families. WriteRunMetrics surrounds it with the reading and the atomic replacement. Nothing is
 * remembered between runs except in the file, so a last success time survives a failed run only
 * because it is carried over by hand.
 */
#include "RunMetrics.h"

#include "Exception.h"
#include "texts/ErrnoText.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace {

// The name must match the pattern that MetricsText reads back, lower-case letters and underscores
// after the common prefix; a digit in it would make its samples vanish at the next run.
struct Family {
    const char* name;
    const char* help;
};

// Prometheus' conventions: the unit last, in base units, a time as _timestamp_seconds.
const Family kLastRun = {"utilitario_backup_last_run_timestamp_seconds", "Fim da última execução."};
const Family kSuccess = {"utilitario_backup_last_run_success", "1 quando a última execução deu certo, 0 senão."};
const Family kLastSuccess = {"utilitario_backup_last_success_timestamp_seconds",
                             "Fim da última execução que deu certo."};
const Family kDuration = {"utilitario_backup_last_run_duration_seconds", "Duração da última execução."};
const Family kSize = {"utilitario_backup_backup_size_bytes", "Tamanho do backup gravado ou lido na última execução."};
const Family kVerified = {"utilitario_backup_last_run_verified",
                          "1 quando a última execução verificou o backup, 0 senão."};
const Family kCopySuccess = {"utilitario_backup_last_copy_success",
                             "1 quando a cópia do último backup para fora do disco deu certo, 0 senão."};
const Family kCopyLastSuccess = {"utilitario_backup_last_copy_success_timestamp_seconds",
                                 "Fim da última execução cuja cópia para fora do disco deu certo."};
// Of the database, whatever the procedure: labelled banco alone.
const Family kInterrupted = {"utilitario_backup_interrupted_run",
                             "1 enquanto uma execução interrompida deixou o banco de dados por conferir, 0 senão."};
const Family kFailedKept = {"utilitario_backup_failed_backup_kept",
                            "1 enquanto o backup mais novo é um que falhou na verificação e foi mantido, 0 senão."};
const Family kFailedWritten = {"utilitario_backup_failed_backup_timestamp_seconds",
                               "Quando foi gravado o backup mantido que falhou na verificação."};
const Family kValidationErrors = {"utilitario_backup_validation_errors",
                                  "Erros que a última validação do banco de dados encontrou."};
const Family kValidated = {"utilitario_backup_last_validation_timestamp_seconds",
                           "Fim da última validação do banco de dados."};
// Gives the order of the output and also what is kept: a family left out of this list would be
// parsed from the earlier text but never written again.
const Family* const kFamilies[] = {&kLastRun,     &kSuccess,    &kLastSuccess,  &kDuration,
                                   &kSize,        &kVerified,   &kCopySuccess,  &kCopyLastSuccess,
                                   &kInterrupted, &kFailedKept, &kFailedWritten, &kValidationErrors,
                                   &kValidated};

// Backslashes go first: done after the quotes, the pass would double the backslash that escapes a
// quote. The name a"b becomes a\"b.
QString LabelValue(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"));
    return escaped;
}

// Fixed notation with three decimals keeps the milliseconds of a time such as 1765767600.123;
// QString's default of six significant digits would round it to 1.76577e+09.
QString Number(double value) { return QString::number(value, 'f', 3); }

} // namespace

QString MetricsText(const QString& earlier, const RunMetrics& run)
{
    // Both values go into one arg call, so a "%2" inside a database name is not taken for a
    // placeholder.
    const QString labels =
        QStringLiteral("banco=\"%1\",procedimento=\"%2\"").arg(LabelValue(run.database), LabelValue(run.procedure));
    // family -> labels -> value
    QMap<QString, QMap<QString, QString>> samples;
    static const QRegularExpression sample(QStringLiteral("^(utilitario_backup_[a-z_]+)\\{(.*)\\} (\\S+)$"));
    // Lines that don't match, the HELP and TYPE ones among them, are dropped here and made anew
    // below. Labels are kept as their escaped text, so they compare equal to labels built by
    // LabelValue.
    for (const QString& line : earlier.split(u'\n')) {
        const QRegularExpressionMatch match = sample.match(line);
        if (match.hasMatch()) samples[match.captured(1)][match.captured(2)] = match.captured(3);
    }
    // Read before the loop below removes them, for a failed run has to put them back.
    const QString lastSuccess = samples.value(QLatin1String(kLastSuccess.name)).value(labels);
    const QString lastCopy = samples.value(QLatin1String(kCopyLastSuccess.name)).value(labels);
    const QString databaseLabel = QStringLiteral("banco=\"%1\"").arg(LabelValue(run.database));
    // Clears every series of this database and procedure, so that a value this run lacks, such as
    // the backup's size, does not linger from an earlier one.
    for (const Family* family : kFamilies) samples[QLatin1String(family->name)].remove(labels);
    samples[QLatin1String(kInterrupted.name)][databaseLabel] =
        run.interrupted ? QStringLiteral("1") : QStringLiteral("0");
    samples[QLatin1String(kFailedKept.name)][databaseLabel] =
        run.failedBackup ? QStringLiteral("1") : QStringLiteral("0");
    // This series carries the database's label alone, so the loop above did not reach it; without
    // the removal the time would outlive the failed backup.
    samples[QLatin1String(kFailedWritten.name)].remove(databaseLabel);
    if (run.failedBackup)
        samples[QLatin1String(kFailedWritten.name)][databaseLabel] =
            Number(run.failedBackup->toMSecsSinceEpoch() / 1000.0);
    // Without a record the earlier samples stand: another account's run may have made them.
    if (run.validationErrors) {
        samples[QLatin1String(kValidationErrors.name)][databaseLabel] = QString::number(*run.validationErrors);
        samples[QLatin1String(kValidated.name)][databaseLabel] = Number(run.validated.toMSecsSinceEpoch() / 1000.0);
    }

    const double end = run.end.toMSecsSinceEpoch() / 1000.0;
    samples[QLatin1String(kLastRun.name)][labels] = Number(end);
    samples[QLatin1String(kSuccess.name)][labels] = run.succeeded ? QStringLiteral("1") : QStringLiteral("0");
    // A failure restores the earlier time; when there was none the series stays absent, rather
    // than showing a success at time zero.
    if (run.succeeded)
        samples[QLatin1String(kLastSuccess.name)][labels] = Number(end);
    else if (!lastSuccess.isEmpty())
        samples[QLatin1String(kLastSuccess.name)][labels] = lastSuccess;
    samples[QLatin1String(kDuration.name)][labels] = Number(run.seconds);
    if (run.backupSize) samples[QLatin1String(kSize.name)][labels] = QString::number(*run.backupSize);
    samples[QLatin1String(kVerified.name)][labels] = run.verified ? QStringLiteral("1") : QStringLiteral("0");
    // When no copy was asked for, both copy series stay absent for these labels, as the loop above
    // left them.
    if (run.copied) {
        samples[QLatin1String(kCopySuccess.name)][labels] = *run.copied ? QStringLiteral("1") : QStringLiteral("0");
        if (*run.copied)
            samples[QLatin1String(kCopyLastSuccess.name)][labels] = Number(end);
        else if (!lastCopy.isEmpty())
            samples[QLatin1String(kCopyLastSuccess.name)][labels] = lastCopy;
    }

    QString text;
    for (const Family* family : kFamilies) {
        const QMap<QString, QString>& series = samples[QLatin1String(family->name)];
        // A family without samples gets no HELP and TYPE lines either.
        if (series.isEmpty()) continue;
        text += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n")
                    .arg(QLatin1String(family->name), QString::fromUtf8(family->help));
        for (auto it = series.cbegin(); it != series.cend(); ++it)
            text += QStringLiteral("%1{%2} %3\n").arg(QLatin1String(family->name), it.key(), it.value());
    }
    return text;
}

void WriteRunMetrics(const QString& file, const RunMetrics& run)
{
    // A file that does not exist yet, or cannot be read, counts as empty, so the first run starts
    // the text from nothing.
    QString earlier;
    QFile current(file);
    if (current.open(QIODevice::ReadOnly)) earlier = QString::fromUtf8(current.readAll());
    // Until commit the data is in a temporary file; an exception before it leaves the earlier
    // metrics in place.
    QSaveFile out(file);
    // The system's words, in Portuguese under any locale, as the other failures' are.
    if (!out.open(QIODevice::WriteOnly)) throw Exception(ErrnoText());
    // The result needs no check here: QSaveFile remembers a write error and commit then fails.
    out.write(MetricsText(earlier, run).toUtf8());
    // Read by the collector, which runs as another user.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    if (!out.commit()) throw Exception(ErrnoText());
}
