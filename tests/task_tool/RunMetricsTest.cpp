// The metrics file in node_exporter's textfile format: each run's series replaced,
// the others kept, a failure keeping the last success.
#include "RunMetrics.h"
#include "QtPrinting.h"
#include "TextfileFormat.h"

#include <gtest/gtest.h>

namespace {

// Builds the run each test starts from. Verification follows the outcome and only a success has a
// size, while the fields for a copy, an interruption, a kept failed backup and a validation stay
// at their defaults, so a test sets just the one it is about.
RunMetrics ARun(const QString& procedure, bool succeeded, qint64 endSeconds)
{
    RunMetrics run;
    // The quotes and the accented letters are there on purpose: they put the escaping of label
    // values to the test in each series.
    run.database = QStringLiteral("/dados/Gestão \"Clínica\"/KORV2021.FDB");
    run.procedure = procedure;
    run.end = QDateTime::fromSecsSinceEpoch(endSeconds);
    run.succeeded = succeeded;
    run.seconds = 12.5;
    if (succeeded) run.backupSize = 1288490188;
    run.verified = succeeded;
    return run;
}

// The label as it must stand in the file, each quote of the path preceded by a backslash. Series
// that belong to the database as a whole carry this label alone.
const QString kDatabaseLabel = QStringLiteral("banco=\"/dados/Gestão \\\"Clínica\\\"/KORV2021.FDB\"");
// Series kept for each procedure carry both labels. The tests look samples up by the exact text of
// the key, so the order of the labels matters too.
const QString kLabels = QStringLiteral("banco=\"/dados/Gestão \\\"Clínica\\\"/KORV2021.FDB\",procedimento=\"backup\"");

// An empty previous text stands for a first run, so whatever is in the result comes from this run
// alone.
TEST(RunMetrics, ASuccessfulRunGivesEverySeries)
{
    const QString text = MetricsText({}, ARun(QStringLiteral("backup"), true, 1797300000));
    const auto samples = ParseTextfile(text);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    // Times and durations are written with three decimals (12.5 becomes 12.500), flags and sizes
    // as whole numbers.
    const QMap<QString, QString> expected = {
        {QStringLiteral("utilitario_backup_last_run_timestamp_seconds{") + kLabels + u'}',
         QStringLiteral("1797300000.000")},
        {QStringLiteral("utilitario_backup_last_run_success{") + kLabels + u'}', QStringLiteral("1")},
        {QStringLiteral("utilitario_backup_last_success_timestamp_seconds{") + kLabels + u'}',
         QStringLiteral("1797300000.000")},
        {QStringLiteral("utilitario_backup_last_run_duration_seconds{") + kLabels + u'}', QStringLiteral("12.500")},
        {QStringLiteral("utilitario_backup_backup_size_bytes{") + kLabels + u'}', QStringLiteral("1288490188")},
        {QStringLiteral("utilitario_backup_last_run_verified{") + kLabels + u'}', QStringLiteral("1")},
        {QStringLiteral("utilitario_backup_interrupted_run{") + kDatabaseLabel + u'}', QStringLiteral("0")},
        {QStringLiteral("utilitario_backup_failed_backup_kept{") + kDatabaseLabel + u'}', QStringLiteral("0")},
    };
    // The whole maps are compared, so a series too many fails as well: a run without a copy, a
    // validation or a kept failed backup must add none of their series, apart from the 0 that says
    // no failed backup is kept.
    EXPECT_EQ(*samples, expected);
}

// A kept failed backup is the database's too, with when it was written, until a run finds none.
TEST(RunMetrics, AKeptFailedBackupIsTheDatabasesUntilItGoes)
{
    RunMetrics failed = ARun(QStringLiteral("backup"), false, 1797300000);
    // Written 1000 seconds before the run's end, so that the two times cannot be taken for each
    // other.
    failed.failedBackup = QDateTime::fromSecsSinceEpoch(1797299000);
    QString text = MetricsText({}, failed);
    const QString kept = QStringLiteral("utilitario_backup_failed_backup_kept{") + kDatabaseLabel + u'}';
    const QString written =
        QStringLiteral("utilitario_backup_failed_backup_timestamp_seconds{") + kDatabaseLabel + u'}';
    auto samples = ParseTextfile(text);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    EXPECT_EQ(samples->value(kept), QStringLiteral("1"));
    EXPECT_EQ(samples->value(written), QStringLiteral("1797299000.000"));

    // The next run, a day later, is given the previous text and has no failed backup: the flag is
    // written as 0, but its time has no value any more and must go.
    text = MetricsText(text, ARun(QStringLiteral("backup"), true, 1797386400));
    samples = ParseTextfile(text);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    EXPECT_EQ(samples->value(kept), QStringLiteral("0"));
    EXPECT_FALSE(samples->contains(written)) << text.toStdString();
}

// A dead run's record is the database's, whichever procedure last ran there.
TEST(RunMetrics, AnInterruptedRunIsOneSeriesOfTheDatabase)
{
    RunMetrics failed = ARun(QStringLiteral("backup"), false, 1797300000);
    failed.interrupted = true;
    QString text = MetricsText({}, failed);
    const QString series = QStringLiteral("utilitario_backup_interrupted_run{") + kDatabaseLabel + u'}';
    EXPECT_EQ(ParseTextfile(text)->value(series), QStringLiteral("1"));
    // Another procedure on purpose: were the series labelled by procedure, the backup's 1 would
    // stay beside the new 0, and the count below would be 2.
    text = MetricsText(text, ARun(QStringLiteral("restaurar"), true, 1797300100));
    const auto samples = ParseTextfile(text);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    EXPECT_EQ(samples->value(series), QStringLiteral("0"));
    EXPECT_EQ(samples->keys().filter(QStringLiteral("utilitario_backup_interrupted_run")).size(), 1);
}

// The last validation is the database's too; a run on a file with no record of one (a
// backup's, another account's) leaves the series as they were.
TEST(RunMetrics, TheLastValidationIsTheDatabasesAndStaysWithoutARecord)
{
    RunMetrics validated = ARun(QStringLiteral("validar"), false, 1797300000);
    validated.validationErrors = 10;
    // Ten seconds before the run's end, which shows that the validation's own time is the one
    // written.
    validated.validated = QDateTime::fromSecsSinceEpoch(1797299990);
    QString text = MetricsText({}, validated);
    // This run carries no validation, so the 10 errors and their time can only come from the text
    // handed over.
    text = MetricsText(text, ARun(QStringLiteral("backup"), true, 1797300100));
    const auto samples = ParseTextfile(text);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    EXPECT_EQ(samples->value(QStringLiteral("utilitario_backup_validation_errors{") + kDatabaseLabel + u'}'),
              QStringLiteral("10"));
    EXPECT_EQ(
        samples->value(QStringLiteral("utilitario_backup_last_validation_timestamp_seconds{") + kDatabaseLabel + u'}'),
        QStringLiteral("1797299990.000"));
}

TEST(RunMetrics, AFailureKeepsTheLastSuccessAndOtherSeriesStay)
{
    // Each call takes the text the last one returned, as successive runs would: a backup that
    // succeeds, a verification 100 seconds later, and a backup that fails a day after the first.
    QString text = MetricsText({}, ARun(QStringLiteral("backup"), true, 1797300000));
    text = MetricsText(text, ARun(QStringLiteral("verificar"), true, 1797300100));
    text = MetricsText(text, ARun(QStringLiteral("backup"), false, 1797386400));
    const auto samples = ParseTextfile(text);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    // A missing series gives an empty string here, which equals none of the expected values, so
    // its absence fails the comparison.
    const auto value = [&](const char* metric, const QString& labels) {
        return samples->value(QString::fromLatin1(metric) + u'{' + labels + u'}');
    };
    EXPECT_EQ(value("utilitario_backup_last_run_success", kLabels), QStringLiteral("0"));
    EXPECT_EQ(value("utilitario_backup_last_run_timestamp_seconds", kLabels), QStringLiteral("1797386400.000"));
    // The failed run knows nothing of an earlier success: this time, a day older than the last
    // run's, has to be carried over from the previous text.
    EXPECT_EQ(value("utilitario_backup_last_success_timestamp_seconds", kLabels), QStringLiteral("1797300000.000"));
    EXPECT_EQ(value("utilitario_backup_last_run_verified", kLabels), QStringLiteral("0"));
    // Unlike the last success, the size is not carried over: the first run's 1288490188 must not
    // pass for the failed run's.
    EXPECT_FALSE(samples->contains(QStringLiteral("utilitario_backup_backup_size_bytes{") + kLabels + u'}'))
        << "a failed run has no backup to measure";
    QString verifyLabels = kLabels;
    // The quotes are part of the match, so only the procedure's value is replaced and the path
    // stays as it is.
    verifyLabels.replace(QStringLiteral("\"backup\""), QStringLiteral("\"verificar\""));
    EXPECT_EQ(value("utilitario_backup_last_run_success", verifyLabels), QStringLiteral("1"));
    EXPECT_EQ(value("utilitario_backup_last_success_timestamp_seconds", verifyLabels),
              QStringLiteral("1797300100.000"));
}

TEST(RunMetrics, ACopysOutcomeAndItsLastSuccessFollowTheRunsOnlyWhenOneWasAsked)
{
    RunMetrics copied = ARun(QStringLiteral("backup"), true, 1797300000);
    copied.copied = true;
    RunMetrics failed = ARun(QStringLiteral("backup"), false, 1797386400);
    // False is not the same as unset: it says a copy was asked for and not made, which writes a 0,
    // whereas the unset field below writes no series.
    failed.copied = false;
    QString text = MetricsText({}, copied);
    text = MetricsText(text, failed);
    const auto samples = ParseTextfile(text);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    EXPECT_EQ(samples->value(QStringLiteral("utilitario_backup_last_copy_success{") + kLabels + u'}'),
              QStringLiteral("0"));
    EXPECT_EQ(samples->value(QStringLiteral("utilitario_backup_last_copy_success_timestamp_seconds{") + kLabels + u'}'),
              QStringLiteral("1797300000.000"));

    const auto without = ParseTextfile(MetricsText({}, ARun(QStringLiteral("backup"), true, 1797300000)));
    ASSERT_TRUE(without);
    // Neither the path nor the procedure holds this word, so a match can only come from a metric's
    // name.
    for (const QString& key : without->keys()) EXPECT_FALSE(key.contains(QStringLiteral("copy"))) << key.toStdString();
}

} // namespace
