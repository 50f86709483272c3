#include "progress/ProgressEstimate.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// How often, at most, the front end is told of a progress that is not the end.
constexpr qint64 kShowEveryMs = 250;
// The fraction stays below this until the last job's closing line.
constexpr double kBelowEnd = 0.99;
// The weight, in the data's predicted time, that holds the speed of a run to its
// history's until the data shows its own.
constexpr double kSpeedPrior = 0.1;

// The data's time as the history's costs predict it for `tables` and `records`.
double PredictedDataMs(const JobMeasure& history, qint64 tables, qint64 records)
{
    // With costs of 20 ms a table and 0.1 ms a record, 10 tables and 5000 records predict 200 +
    // 500 = 700 ms. Without costs, the old data time is scaled by the records, or taken as it is
    // when there were none.
    if (history.tableMs > 0 || history.recordMs > 0) return history.tableMs * tables + history.recordMs * records;
    if (history.records > 0) return double(history.dataMs) * records / history.records;
    return double(history.dataMs);
}

// How a restore's deferred indexes grow from the history's records to `records`; the
// other steps of the rest do not grow with them.
double IndexScale(Job job, const JobMeasure& history, qint64 records)
{
    // A history of 1000000 records against 1500000 now gives 1.5. A backup, or a zero count on
    // either side, leaves the indexes' time as it was.
    if (job == Job::Restore && history.records > 0 && records > 0) return double(records) / history.records;
    return 1;
}

double PredictedRestMs(Job job, const JobMeasure& history, qint64 records)
{
    return history.beforeIndexesMs + history.indexesMs * IndexScale(job, history, records) + history.AfterIndexesMs();
}

// Records still expected of a job that is reading its tables, by the counts of its
// backup: the listed tables not yet done, and the rest of the total.
qint64 RecordsLeft(const RecordCounts& counts, const JobTimeline& job)
{
    // The counts may name only some of the tables, so the unnamed ones share what the total
    // leaves. With a total of 1000 and only A listed, at 600, an unlisted table of 100 records
    // brings the unlisted part from 400 to 300.
    QHash<QString, qint64> listed;
    qint64 listedLeft = 0;
    for (const auto& [name, count] : counts.largest) {
        listed.insert(name, count);
        listedLeft += count;
    }
    qint64 unlistedLeft = counts.total - listedLeft;
    const auto take = [&](const QString& table, qint64 records) {
        const auto found = listed.constFind(table);
        if (found == listed.cend())
            unlistedLeft -= records;
        else
            listedLeft -= std::min(records, *found);
    };
    for (const auto& [name, records] : job.FinishedTables()) take(name, records);
    if (!job.CurrentTable().isNull()) take(job.CurrentTable(), job.CurrentRecords());
    // Each part stops at 0 by itself, so an excess of unlisted records doesn't hide listed ones
    // still to come.
    return std::max<qint64>(listedLeft, 0) + std::max<qint64>(unlistedLeft, 0);
}

// `counts` grown by `growth`, table by table.
RecordCounts Scaled(RecordCounts counts, double growth)
{
    counts.total = std::llround(counts.total * growth);
    for (auto& table : counts.largest) table.second = std::llround(table.second * growth);
    return counts;
}

} // namespace

void ProgressEstimate::Plan(const std::vector<Job>& jobs, RememberedRuns remembered)
{
    plan_ = jobs;
    backupHistory_ = std::move(remembered.backup);
    restoreHistory_ = std::move(remembered.restore);
    indexCosts_.clear();
    unlistedIndexMs_ = 0;
    if (restoreHistory_) {
        qint64 listedMs = 0;
        for (const auto& [name, ms] : restoreHistory_->slowestIndexes) {
            indexCosts_.insert(name, ms);
            listedMs += ms;
        }
        // Indexes the history counts but doesn't name share the time left over: 12 indexes in
        // 50000 ms, 10 of them named with 46000 ms, give 2000 ms for each of the other two.
        const qint64 unlisted = restoreHistory_->indexes - restoreHistory_->slowestIndexes.size();
        if (unlisted > 0)
            unlistedIndexMs_ = double(std::max<qint64>(restoreHistory_->indexesMs - listedMs, 0)) / unlisted;
    }
    priorCounts_ = std::move(remembered.priorCounts);
}

void ProgressEstimate::JobReady(Job job, std::optional<RecordCounts> readCounts, qint64 readBytes)
{
    const qint64 now = clock_.elapsed();
    if (job_) ++jobIndex_;
    if (jobIndex_ >= plan_.size()) plan_.push_back(job);
    plan_[jobIndex_] = job;
    // A restore of this run's backup reads what the backup counted as it wrote it.
    if (job == Job::Restore)
        restoredCounts_ = lastBackup_ ? CountsOfTables(lastBackup_->FinishedTables()) : std::move(readCounts);
    else
        databaseSize_ = readBytes;
    readBytes_ = readBytes;
    job_.emplace(job, now);
    rest_ = RestFollowed{};
    if (firstJobMs_ < 0) firstJobMs_ = now;
}

void ProgressEstimate::Note(const QString& line)
{
    if (!job_ || line.isEmpty() || job_->CurrentPhase() == JobTimeline::Done) return;
    job_->Note(ReadGbakLine(line), clock_.elapsed());
    if (job_->CurrentPhase() == JobTimeline::Rest) FollowRest();
    if (job_->CurrentPhase() != JobTimeline::Done) return;
    JobMeasure measure = job_->Measure();
    measure.bytes = readBytes_;
    if (const std::optional<JobMeasure>& history = HistoryOf(job_->Kind())) {
        const double predicted = history->leadMs + PredictedDataMs(*history, measure.tables, measure.records) +
                                 PredictedRestMs(job_->Kind(), *history, measure.records);
        if (predicted > 0) speed_ = (measure.leadMs + measure.dataMs + measure.restMs) / predicted;
    }
    if (job_->Kind() == Job::Backup) lastBackup_ = job_;
    finishedJob_.emplace(job_->Kind(), measure);
    finished_ = jobIndex_ + 1 >= plan_.size();
    jobJustDone_ = true;
}

bool ProgressEstimate::Due() const
{
    // Stays true until Current() is called, which records the time and clears the flag.
    return jobJustDone_ || lastShownMs_ < 0 || clock_.elapsed() - lastShownMs_ >= kShowEveryMs;
}

std::optional<std::pair<Job, JobMeasure>> ProgressEstimate::TakeFinishedJob()
{
    // The exchange empties the member, so a second call gets nothing until another job closes.
    return std::exchange(finishedJob_, std::nullopt);
}

double ProgressEstimate::IndexCost(const QString& index) const { return indexCosts_.value(index, unlistedIndexMs_); }

// Adds what has been completed since the last call to the sums RestLeftMs() reads. The flag and
// indexesSeen keep a step from being counted twice, however many lines come.
void ProgressEstimate::FollowRest()
{
    const JobTimeline& job = *job_;
    const std::optional<JobMeasure>& history = HistoryOf(job.Kind());
    if (!history) return;
    if (!rest_.beforeCounted && job.CurrentRestPart() != JobTimeline::BeforeIndexes) {
        rest_.beforeCounted = true;
        rest_.doneHistoryMs += history->beforeIndexesMs;
        rest_.doneMs += job.BeforeIndexesMs();
    }
    const QList<std::pair<QString, qint64>>& built = job.BuiltIndexes();
    for (; rest_.indexesSeen < built.size(); ++rest_.indexesSeen) {
        // Kept unscaled, because the scale follows the expected records and is applied in
        // RestLeftMs().
        rest_.builtHistoryMs += IndexCost(built[rest_.indexesSeen].first);
        rest_.doneMs += built[rest_.indexesSeen].second;
    }
    if (job.CurrentIndex() != rest_.index) {
        rest_.index = job.CurrentIndex();
        rest_.indexHistoryMs = rest_.index.isNull() ? 0 : IndexCost(rest_.index);
    }
}

double ProgressEstimate::RestLeftMs(const JobMeasure& history, double scale, double speed, qint64 nowMs) const
{
    const JobTimeline& job = *job_;
    const double indexes = history.indexesMs * scale, after = history.AfterIndexesMs();
    // The run's own speed in the rest, from the parts done against the history's.
    const double prior = kSpeedPrior * (history.beforeIndexesMs + indexes + after) + 1;
    const double done = rest_.doneHistoryMs + rest_.builtHistoryMs * scale;
    // Starts at the speed handed in and moves to the rest's own as parts are completed. With a
    // history rest of 10000 ms and a scale of 1, the prior is 1001; 4000 ms of it done in 6000 at
    // speed 1 gives 7001 / 5001, about 1.4.
    const double restSpeed = (rest_.doneMs + prior * speed) / (done + prior);
    const qint64 elapsed = job.RestPartElapsed(nowMs);
    switch (job.CurrentRestPart()) {
    case JobTimeline::BeforeIndexes:
        // Only the current part is reduced by the time spent in it, and not below 0, so a part
        // that overruns takes nothing from those after it.
        return std::max(history.beforeIndexesMs * restSpeed - elapsed, 0.0) + (indexes + after) * restSpeed;
    case JobTimeline::Indexes:
        // Three terms: the index being built, the indexes not yet begun, which are the total less
        // the built and the current one, and the steps after them.
        return std::max(rest_.indexHistoryMs * scale * restSpeed - elapsed, 0.0) +
               std::max(indexes - (rest_.builtHistoryMs + rest_.indexHistoryMs) * scale, 0.0) * restSpeed +
               after * restSpeed;
    case JobTimeline::AfterIndexes:
        break;
    }
    return std::max(after * restSpeed - elapsed, 0.0);
}

const std::optional<JobMeasure>& ProgressEstimate::HistoryOf(Job job) const
{
    return job == Job::Backup ? backupHistory_ : restoreHistory_;
}

// How much larger the running job's file is than the one its history read: the records
// that earlier runs counted grow with it.
double ProgressEstimate::Growth() const
{
    const std::optional<JobMeasure>& history = HistoryOf(job_->Kind());
    if (!history || history->bytes <= 0 || readBytes_ <= 0) return 1;
    return double(readBytes_) / history->bytes;
}

ProgressEstimate::Expected ProgressEstimate::ExpectedData(std::size_t index) const
{
    const Job kind = plan_[index];
    const bool running = job_ && index == jobIndex_;
    if (running && job_->CurrentPhase() >= JobTimeline::Rest)
        return {job_->RecordsDone(), qint64(job_->FinishedTables().size())};
    // A restore after this run's backup reads what that backup wrote.
    if (kind == Job::Restore && !running && index > 0 && plan_[index - 1] == Job::Backup)
        return ExpectedData(index - 1);
    const std::optional<RecordCounts>& counts = kind == Job::Backup ? priorCounts_ : restoredCounts_;
    const std::optional<JobMeasure>& history = HistoryOf(kind);
    // A restore's counts are those of the backup it reads; the others were counted on a
    // file that may have grown since.
    const double growth = running ? Growth() : 1;
    Expected expected;
    if (counts && (kind == Job::Backup || running)) {
        const RecordCounts grown = kind == Job::Backup ? Scaled(*counts, growth) : *counts;
        expected.records = running ? job_->RecordsDone() + RecordsLeft(grown, *job_) : grown.total;
        expected.tables = counts->tables;
    } else if (history) {
        expected.records =
            std::max(std::llround(history->records * growth), running ? job_->RecordsDone() : qint64(0));
        expected.tables = history->tables;
    }
    if (running && job_->TablesDeclared() > 0) expected.tables = job_->TablesDeclared();
    return expected;
}

std::optional<qint64> ProgressEstimate::RemainingMs(qint64 nowMs) const
{
    if (finished_) return 0;
    // A working copy: RunningLeftMs() changes it to the speed the data shows, so it has to run
    // before QueuedLeftMs(), which uses the result. speed_ itself changes at closing lines.
    double speed = speed_;
    const std::optional<double> running = job_ ? RunningLeftMs(nowMs, speed) : 0.0;
    // Before the first job nothing is running and the whole plan is queued, from index 0.
    const std::optional<double> queued = QueuedLeftMs(job_ ? jobIndex_ + 1 : 0, speed);
    if (!running || !queued) return std::nullopt;
    return std::llround(*running + *queued);
}

std::optional<double> ProgressEstimate::RunningLeftMs(qint64 nowMs, double& speed) const
{
    const JobTimeline& job = *job_;
    if (job.CurrentPhase() == JobTimeline::Done) return 0.0;
    const std::optional<JobMeasure>& history = HistoryOf(job.Kind());
    if (!history) return std::nullopt;
    const Expected expected = ExpectedData(jobIndex_);
    if (job.CurrentPhase() == JobTimeline::Lead) {
        const qint64 records = expected.records.value_or(history->records);
        // Only the lead's own time shrinks with the clock; the speed stays as given, since there
        // is no data yet to correct it.
        return std::max(history->leadMs * speed - job.PhaseElapsed(nowMs), 0.0) +
               (PredictedDataMs(*history, expected.tables, records) + PredictedRestMs(job.Kind(), *history, records)) *
                   speed;
    }
    return DataLeftMs(*history, expected, nowMs, speed);
}

// From the first table's data on: the run's own speed, from its data against the
// history's costs, then what is left of the data and of the steps after it.
double ProgressEstimate::DataLeftMs(const JobMeasure& history, const Expected& expected, qint64 nowMs,
                                    double& speed) const
{
    const JobTimeline& job = *job_;
    const qint64 records = expected.records.value_or(history.records);
    const double data = PredictedDataMs(history, expected.tables, records);
    const double rest = PredictedRestMs(job.Kind(), history, records);
    const qint64 tablesDone = job.FinishedTables().size();
    // The history's time for the work done so far, by its costs or, without them, by the share of
    // the records read.
    const double done = history.tableMs > 0 || history.recordMs > 0
                            ? history.tableMs * tablesDone + history.recordMs * job.RecordsDone()
                            : (records > 0 ? data * job.RecordsDone() / records : 0);
    const double prior = kSpeedPrior * data + 1;
    // With 60000 ms of predicted data the prior is 6001. If 12000 ms of it took 18000 at speed 1,
    // the result is 24001 / 18001, about 1.33.
    speed = (job.DataElapsed() + prior * speed) / (done + prior);
    if (job.CurrentPhase() == JobTimeline::Rest)
        return RestLeftMs(history, IndexScale(job.Kind(), history, records), speed, nowMs);
    // Since the data's last line, the time goes to what is left of the data, or once
    // every record is in, to the steps that follow it.
    const qint64 since = job.SinceDataMs(nowMs);
    const bool complete = expected.records && job.RecordsDone() >= *expected.records;
    const double before = history.beforeIndexesMs * speed;
    // When the data is complete, the wait is taken from the steps before the indexes: with a rest
    // of 10000 ms, 2000 of them before the indexes, 500 ms of silence leave 9500 and 3000 leave
    // 8000.
    return complete ? std::max(before - since, 0.0) + rest * speed - before
                    : std::max((data - done) * speed - since, 0.0) + rest * speed;
}

// Adds up the whole predicted time of the jobs from `from` on. One job without a history makes the
// sum unknown; an empty queue gives 0.
std::optional<double> ProgressEstimate::QueuedLeftMs(std::size_t from, double speed) const
{
    double left = 0;
    for (std::size_t index = from; index < plan_.size(); ++index) {
        const std::optional<JobMeasure>& history = HistoryOf(plan_[index]);
        if (!history) return std::nullopt;
        const Expected expected = ExpectedData(index);
        const qint64 records = expected.records.value_or(history->records);
        left += (history->leadMs + PredictedDataMs(*history, expected.tables, records) +
                 PredictedRestMs(plan_[index], *history, records)) *
                speed;
    }
    return left;
}

// The fraction when the time left can't be told: the jobs get equal shares, and the running one
// fills its own by records, by tables or by bytes written.
std::optional<double> ProgressEstimate::ShareFraction(qint64 backupBytes) const
{
    if (!job_ || plan_.empty()) return std::nullopt;
    const JobTimeline& job = *job_;
    std::optional<double> ofJob;
    const Expected expected = ExpectedData(jobIndex_);
    const bool bySize = job.Kind() == Job::Backup && databaseSize_ > 0;
    const bool counted = (job.Kind() == Job::Backup ? priorCounts_ : restoredCounts_) || HistoryOf(job.Kind());
    if (!counted && !bySize) return std::nullopt; // nothing measures this job
    // The steps after the data can't be measured here, so the job's share counts as full from then
    // on.
    if (job.CurrentPhase() == JobTimeline::Done || job.CurrentPhase() == JobTimeline::Rest)
        ofJob = 1;
    else if (expected.records && *expected.records > 0)
        ofJob = double(job.RecordsDone()) / *expected.records;
    else if (expected.records && expected.tables > 0)
        ofJob = double(job.FinishedTables().size()) / expected.tables;
    else if (bySize)
        ofJob = double(backupBytes) / databaseSize_;
    if (!ofJob) return std::nullopt;
    // Halfway through the second of two jobs this gives (1 + 0.99 * 0.5) / 2, about 0.75. The cap
    // holds the share when there is more data than expected.
    return (jobIndex_ + kBelowEnd * std::min(*ofJob, 1.0)) / plan_.size();
}

Progress ProgressEstimate::Current(qint64 backupBytes)
{
    const qint64 now = clock_.elapsed();
    // A call counts as telling the front end: both marks that Due() reads are reset here.
    lastShownMs_ = now;
    jobJustDone_ = false;
    const std::optional<qint64> remaining = RemainingMs(now);
    std::optional<double> fraction;
    if (finished_)
        fraction = 1;
    else if (remaining && firstJobMs_ >= 0) {
        const double elapsed = double(now - firstJobMs_);
        // With 30 s gone since the first job began and 90 s left, the fraction is 0.25.
        fraction = elapsed + *remaining > 0 ? elapsed / (elapsed + *remaining) : 0;
    } else
        fraction = ShareFraction(backupBytes);
    // A longer estimate may raise the seconds left, but the fraction doesn't fall below what was
    // last shown, nor reach 1 before the last job closes.
    if (fraction && !finished_) fraction = std::min(std::max(*fraction, shown_.value_or(0)), kBelowEnd);
    if (fraction) shown_ = fraction;
    Progress progress{shown_, std::nullopt};
    // Rounded up, so that 1 ms left still shows 1 second and 0 means nothing is left.
    if (remaining) progress.secondsLeft = (*remaining + 999) / 1000;
    return progress;
}

RecordCounts ProgressEstimate::BackupCounts() const
{
    // lastBackup_ is set at a backup's closing line, so the counts stay empty until one has
    // completed.
    return lastBackup_ ? CountsOfTables(lastBackup_->FinishedTables()) : RecordCounts{};
}
