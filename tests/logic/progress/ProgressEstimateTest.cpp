// The estimate on its own: what a run hands it and what it answers, with no file and no
// server (the runs' own, against the private server, are ProgressServerTest's).
#include "QtPrinting.h"
#include "progress/ProgressEstimate.h"

#include <gtest/gtest.h>

namespace {

const QString kClosingBackup = QStringLiteral("gbak:closing file, committing, and finishing. 1024 bytes written");

void NoteAll(ProgressEstimate& estimate, std::initializer_list<const char*> lines)
{
    for (const char* line : lines) estimate.Note(QString::fromLatin1(line));
}

TEST(ProgressEstimate, AFinishedJobsMeasureIsHandedOverOnceAndItsEndIsToldAtOnce)
{
    ProgressEstimate estimate;
    estimate.Plan({Job::Backup, Job::Restore}, {});
    estimate.JobReady(Job::Backup, std::nullopt, 4096);
    estimate.Current(1024);
    NoteAll(estimate, {"gbak:writing table PEDIDOS", "gbak:    writing data for table PEDIDOS",
                       "gbak:20000 records written", "gbak:    writing data for table T", "gbak:1 records written"});
    EXPECT_FALSE(estimate.TakeFinishedJob()) << "no closing line yet";
    estimate.Note(kClosingBackup);

    EXPECT_TRUE(estimate.Due());
    const auto finished = estimate.TakeFinishedJob();
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->first, Job::Backup);
    EXPECT_EQ(finished->second.records, 20001);
    EXPECT_EQ(finished->second.tables, 2);
    EXPECT_FALSE(estimate.TakeFinishedJob()) << "a measure is handed over once";
    EXPECT_EQ(estimate.BackupCounts().total, 20001);
    // Half of the plan is done, and a restore is still to come.
    const Progress progress = estimate.Current();
    ASSERT_TRUE(progress.fraction);
    EXPECT_NEAR(*progress.fraction, 0.495, 1e-9);
}

TEST(ProgressEstimate, ABackupWithNothingElseToMeasureItIsMeasuredByTheBytesWritten)
{
    ProgressEstimate estimate;
    estimate.Plan({Job::Backup}, {});
    estimate.JobReady(Job::Backup, std::nullopt, 1000);
    estimate.Note(QStringLiteral("gbak:writing table PEDIDOS"));

    const Progress quarter = estimate.Current(250);
    ASSERT_TRUE(quarter.fraction);
    EXPECT_NEAR(*quarter.fraction, 0.99 * 0.25, 1e-9);
    EXPECT_FALSE(quarter.secondsLeft) << "no history: no time left";
    estimate.Current(500);
    // A smaller size never takes the bar back.
    EXPECT_NEAR(*estimate.Current(100).fraction, 0.99 * 0.5, 1e-9);
    // Not before the job's own closing line does it reach the end.
    EXPECT_LT(*estimate.Current(5000).fraction, 1);
    estimate.Note(kClosingBackup);
    EXPECT_EQ(estimate.Current(5000).fraction, 1);
}

TEST(ProgressEstimate, WithAHistoryTheTimeLeftIsTheRememberedRunsTime)
{
    JobMeasure restore;
    restore.leadMs = 1000;
    restore.dataMs = 8000;
    restore.restMs = 1000;
    restore.beforeIndexesMs = 1000;
    restore.records = 100;
    restore.tables = 1;
    ProgressEstimate estimate;
    estimate.Plan({Job::Restore}, {std::nullopt, restore, std::nullopt});
    RecordCounts counts;
    counts.total = 100;
    counts.tables = 1;
    estimate.JobReady(Job::Restore, counts, 0);

    const Progress progress = estimate.Current();
    ASSERT_TRUE(progress.secondsLeft);
    // Ten seconds, less what the test itself took since the job began.
    EXPECT_GE(*progress.secondsLeft, 9);
    EXPECT_LE(*progress.secondsLeft, 10);
}

// A remembered run on a file of another size: the records it counted, and its time,
// grow with the file the job now reads (a 15 MB database grown to 270 MB), unless the
// backup a restore reads counted its own.
struct GrowthCase {
    const char* what;
    Job job;
    qint64 rememberedBytes; // 0: not known
    qint64 readBytes;
    bool counted;           // the records of the backup read, or the backup replaced, are known
    qint64 secondsLeft;
};

constexpr qint64 kMegabyte = 1 << 20;

const GrowthCase kGrowthCases[] = {
    {"a backup of a database that grew", Job::Backup, 15 * kMegabyte, 270 * kMegabyte, false, 180},
    {"a backup of a database that grew, the replaced backup's counts known", Job::Backup, 15 * kMegabyte,
     270 * kMegabyte, true, 180},
    {"a backup of a database that shrank", Job::Backup, 270 * kMegabyte, 27 * kMegabyte, false, 1},
    {"a backup of a database of the same size", Job::Backup, 15 * kMegabyte, 15 * kMegabyte, false, 10},
    {"a remembered run whose file size was not known", Job::Backup, 0, 270 * kMegabyte, false, 10},
    {"a restore of a larger backup", Job::Restore, 15 * kMegabyte, 45 * kMegabyte, false, 30},
    {"a restore of a larger backup that counted its records", Job::Restore, 15 * kMegabyte, 45 * kMegabyte, true,
     10},
};

class GrowthTest : public testing::TestWithParam<GrowthCase> {};

TEST_P(GrowthTest, TheRememberedTimeScalesWithTheFileRead)
{
    const GrowthCase& c = GetParam();
    // 1000 records in 10 s, nothing before or after them.
    JobMeasure remembered;
    remembered.dataMs = 10000;
    remembered.records = 1000;
    remembered.tables = 1;
    remembered.recordMs = 10;
    remembered.bytes = c.rememberedBytes;
    RecordCounts counts;
    counts.total = 1000;
    counts.tables = 1;
    RememberedRuns runs;
    (c.job == Job::Backup ? runs.backup : runs.restore) = remembered;
    if (c.counted && c.job == Job::Backup) runs.priorCounts = counts;
    ProgressEstimate estimate;
    estimate.Plan({c.job}, runs);
    estimate.JobReady(c.job, c.counted && c.job == Job::Restore ? std::optional(counts) : std::nullopt, c.readBytes);

    const Progress progress = estimate.Current();
    ASSERT_TRUE(progress.secondsLeft);
    EXPECT_EQ(*progress.secondsLeft, c.secondsLeft);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GrowthTest, testing::ValuesIn(kGrowthCases), NamedByWhat());

} // namespace
