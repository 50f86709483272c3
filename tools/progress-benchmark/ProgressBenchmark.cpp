// What the progress estimate costs and how well it tells the time left, on a private
// server: (a) the same verbose backup and restore with and without the estimate, in
// pairs that alternate which goes first, their medians and the pairs' ratios, and the
// time spent in the estimate's own calls as a share of the run, which no noise hides;
// (b) on two shapes of database, a first run that leaves its history, then repeated
// runs whose time left, as the user is shown it (whole seconds) at 25 %, 50 % and 75 % of the run, is
// set against the time each really had left, with the median error of the runs.
//
//   progress-benchmark [--tables N] [--rows N] [--runs N] [--lines FILE]
//
// With the default million rows a run lasts a few seconds, where a second of the
// machine's noise is a quarter of the time left; --rows 10000000 --runs 3 gives runs of
// 13 to 43 s.
//
// --lines writes each line of the accuracy runs to FILE with the milliseconds since
// the job began and the time left the estimate told then.
#include "BenchmarkFigures.h"
#include "BenchmarkOptions.h"
#include "BenchmarkSchemas.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "JobObserver.h"
#include "PrivateFirebird.h"
#include "ServiceClient.h"
#include "progress/JobHistory.h"
#include "progress/ProgressEstimate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The time left that the estimate told, sampled as the job ran.
struct Sample {
    double atSeconds;
    std::optional<qint64> leftMs;
};

// The time left as the user is shown it, in whole seconds.
std::optional<qint64> MillisecondsShown(ProgressEstimate& estimate)
{
    const std::optional<qint64> seconds = estimate.Current().secondsLeft;
    return seconds ? std::optional<qint64>(*seconds * 1000) : std::nullopt;
}

// Where the accuracy runs' lines go with their times, when --lines names a file.
QFile* linesFile = nullptr;
bool tracing = false;

// A backup and a restore of one database, as a run calls them.
class Jobs {
public:
    Jobs(PrivateFirebird& server, const QString& account, const QString& database)
        : database_(database), backupFile_(database.left(database.size() - 4) + QStringLiteral(".FBK")),
          restored_(database.left(database.size() - 4) + QStringLiteral("-R.FDB")),
          client_(FbClientLibrary::Instance(),
                  {QStringLiteral("localhost"), server.Port(), {}, account, server.Password(account)}),
          backup_{database, {backupFile_}}, restore_{{backupFile_}, restored_, roReplace}
    {
    }

    // Wall time of a job with the lines only counted, as without an estimate.
    double Bare(Job job)
    {
        long lines = 0;
        return Timed(job, [&lines](const QString&) { ++lines; });
    }

    // Wall time of a job followed by an estimate as a run follows it; `samples`, when
    // given, gets the time left every tenth of a second; `ownSeconds`, the time spent
    // in the estimate's calls.
    double Estimated(Job job, std::vector<Sample>* samples = nullptr, double* ownSeconds = nullptr)
    {
        QElapsedTimer own;
        qint64 ownNs = 0;
        own.start();
        ProgressEstimate estimate;
        const QString database = job == Job::Backup ? database_ : restored_;
        estimate.Plan({job}, {ReadJobHistory(database, Job::Backup), ReadJobHistory(database, Job::Restore), {}});
        if (job == Job::Restore)
            estimate.JobReady(job, ReadRecordCounts(backupFile_), 0);
        else
            estimate.JobReady(job, std::nullopt, QFileInfo(database).size());
        ownNs += own.nsecsElapsed();
        QElapsedTimer clock;
        clock.start();
        qint64 sampledMs = -100;
        long shown = 0;
        const double seconds = Timed(job, [&](const QString& line) {
            own.restart();
            estimate.Note(line);
            // As a run keeps them; a folder that keeps no record takes nothing from the timing.
            if (const auto finished = estimate.TakeFinishedJob()) {
                try {
                    RecordJobHistory(database, finished->first, finished->second);
                } catch (const Exception&) {
                }
            }
            if (estimate.Due())
                shown += estimate.Current(job == Job::Backup ? QFileInfo(backupFile_).size() : 0).fraction.has_value();
            ownNs += own.nsecsElapsed();
            if (tracing && linesFile && !line.isEmpty()) {
                const std::optional<qint64> left = MillisecondsShown(estimate);
                linesFile->write(QStringLiteral("%1 %2 %3\n")
                                     .arg(clock.elapsed(), 7)
                                     .arg(left ? QString::number(*left) : QStringLiteral("-"), 7)
                                     .arg(line)
                                     .toUtf8());
            }
            if (samples && clock.elapsed() - sampledMs >= 100) {
                sampledMs = clock.elapsed();
                samples->push_back({sampledMs / 1e3, MillisecondsShown(estimate)});
            }
        });
        own.restart();
        try {
            if (job == Job::Backup) KeepRecordCounts(backupFile_, estimate.BackupCounts());
        } catch (const Exception&) {
            // Likewise: a restore is then measured without them.
        }
        ownNs += own.nsecsElapsed();
        if (ownSeconds) *ownSeconds = ownNs / 1e9;
        return seconds;
    }

private:
    double Timed(Job job, const std::function<void(const QString&)>& onLine)
    {
        LineObserver observer(onLine);
        JobResult result;
        QElapsedTimer timer;
        timer.start();
        if (job == Job::Backup)
            client_.Run(backup_, observer, result);
        else
            client_.Run(restore_, observer, result);
        return timer.nsecsElapsed() / 1e9;
    }

    QString database_, backupFile_, restored_;
    ServiceClient client_;
    BackupJob backup_;
    RestoreJob restore_;
};

const char* JobName(Job job) { return job == Job::Backup ? "backup" : "restore"; }

// The cost as pairs of runs, one with the estimate and one without, in turn first:
// the median of the pairs' ratios, and their middle half, the noise that hides
// anything narrower.
void CostOfProgress(Jobs& jobs, int runs)
{
    for (const Job job : {Job::Backup, Job::Restore}) {
        std::vector<double> with, without, ratios, shares;
        for (int run = 0; run < runs; ++run) {
            double own = 0;
            // Alternate which goes first, so that neither always meets a warm cache.
            if (run % 2 == 0) with.push_back(jobs.Estimated(job, nullptr, &own));
            without.push_back(jobs.Bare(job));
            if (run % 2 != 0) with.push_back(jobs.Estimated(job, nullptr, &own));
            ratios.push_back(with.back() / without.back());
            shares.push_back(own / with.back());
        }
        std::sort(ratios.begin(), ratios.end());
        const double low = ratios[ratios.size() / 4], high = ratios[(ratios.size() * 3) / 4];
        std::printf("cost %-7s with estimate median %7.3f s | without %7.3f s | %zu pairs, ratio median %.4f, "
                    "middle half %.4f..%.4f%s\n",
                    JobName(job), Median(with), Median(without), ratios.size(), Median(ratios), low, high,
                    high - low > 0.02 ? " (the noise hides 1 %)" : "");
        std::printf("cost %-7s the estimate's own calls: median %.4f %% of the run, at most %.4f %%\n", JobName(job),
                    Median(shares) * 100, *std::max_element(shares.begin(), shares.end()) * 100);
        std::fflush(stdout);
    }
}

constexpr double kShares[] = {0.25, 0.50, 0.75};

// A repeated run's time left told at each share of its time, against the real one;
// returns the errors in per cent, NaN where nothing was told.
std::vector<double> ReportAccuracy(const char* shape, Job job, const std::vector<Sample>& samples, double total)
{
    std::vector<double> errors;
    std::printf("%-24s %-7s run %6.2f s |", shape, JobName(job), total);
    for (const double share : kShares) {
        const Sample* nearest = nullptr;
        for (const Sample& sample : samples)
            if (!nearest || std::abs(sample.atSeconds - share * total) < std::abs(nearest->atSeconds - share * total))
                nearest = &sample;
        if (!nearest || !nearest->leftMs) {
            std::printf(" %2.0f%%: no estimate |", share * 100);
            errors.push_back(std::nan(""));
            continue;
        }
        const double real = total - nearest->atSeconds;
        const double told = *nearest->leftMs / 1e3;
        errors.push_back((told - real) / real * 100);
        std::printf(" %2.0f%%: told %6.2f s, real %6.2f s, error %+6.1f%% |", share * 100, told, real, errors.back());
    }
    std::printf("\n");
    std::fflush(stdout);
    return errors;
}

// A first run that leaves the history, then `runs` repeated runs; the median of their
// errors at each share, which one run's noise does not move.
void Accuracy(Jobs& jobs, const char* shape, int runs)
{
    for (const Job job : {Job::Backup, Job::Restore}) {
        tracing = true;
        if (linesFile)
            linesFile->write(
                QStringLiteral("== %1 %2 first\n").arg(QLatin1String(shape), QLatin1String(JobName(job))).toUtf8());
        jobs.Estimated(job);
        std::vector<std::vector<double>> errors(std::size(kShares));
        for (int run = 0; run < runs; ++run) {
            std::vector<Sample> samples;
            if (linesFile)
                linesFile->write(QStringLiteral("== %1 %2 repeated\n")
                                     .arg(QLatin1String(shape), QLatin1String(JobName(job)))
                                     .toUtf8());
            const double total = jobs.Estimated(job, &samples);
            const std::vector<double> runErrors = ReportAccuracy(shape, job, samples, total);
            for (std::size_t at = 0; at < runErrors.size(); ++at)
                if (!std::isnan(runErrors[at])) errors[at].push_back(runErrors[at]);
        }
        tracing = false;
        std::printf("%-24s %-7s median of %d runs |", shape, JobName(job), runs);
        for (std::size_t at = 0; at < errors.size(); ++at) {
            if (errors[at].empty())
                std::printf(" %2.0f%%: no estimate |", kShares[at] * 100);
            else
                std::printf(" %2.0f%%: error %+6.1f%% |", kShares[at] * 100, Median(errors[at]));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    setlocale(LC_ALL, "");
    QCoreApplication app(argc, argv);
    const BenchmarkOptions options = ParseBenchmarkOptions(app.arguments());
    QFile lines;
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--lines"));
        at > 0 && at + 1 < app.arguments().size()) {
        lines.setFileName(app.arguments()[at + 1]);
        if (lines.open(QIODevice::WriteOnly | QIODevice::Truncate)) linesFile = &lines;
    }

    PrivateFirebird server;
    const QString account = QStringLiteral("MKLHEUR2");
    const QString manyTables = server.DataDir() + QStringLiteral("/KORV2021.FDB");
    const QString fewLarge = server.DataDir() + QStringLiteral("/DUV.FDB");
    std::printf("building a database of %d tables and one of %d rows, and one of 4 tables of %d rows and %d of "
                "200...\n",
                options.tables, options.rows, options.rows / 4, options.tables / 3);
    std::fflush(stdout);
    server.CreateDatabase(account, manyTables, ManyTablesAndOneBigSql(options.tables, options.rows));
    server.CreateDatabase(account, fewLarge, FewLargeAndManySmallSql(4, options.rows / 4, options.tables / 3, 200));

    Jobs many(server, account, manyTables);
    Jobs few(server, account, fewLarge);
    CostOfProgress(many, options.runs);
    Accuracy(many, "many tables + one big", options.runs);
    Accuracy(few, "few large + many small", options.runs);
    return 0;
}
