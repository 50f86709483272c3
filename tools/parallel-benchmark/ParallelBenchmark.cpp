// Times, on a private Firebird 5.0 server (FIREBIRD_VERSION=5.0) whose MaxParallelWorkers
// lets every processor work, the command's backup and restore with parallel workers
// against without, and its restore with workers against fbsvcmgr's restore with its
// defaults: alternating pairs, each pair started by either in turn; prints each pair's
// ratio, then their median and spread.
//
//   FIREBIRD_VERSION=5.0 parallel-benchmark [--tables N] [--rows N] [--runs N]
//   (--tables small empty tables beside six large ones sharing --rows rows)
#include "BenchmarkFigures.h"
#include "BenchmarkOptions.h"
#include "BenchmarkSchemas.h"
#include "PrivateFirebird.h"
#include "passwords/OwnerOnlyFile.h"
#include "run/ParallelWorkers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLargeTables = 6;

struct Pairs {
    const char* what;
    std::vector<double> a, b, ratios;
};

// A against B, `runs` times, each pair started by either in turn.
Pairs Compare(const char* what, int runs, const std::function<double()>& a, const std::function<double()>& b)
{
    Pairs pairs{what, {}, {}, {}};
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) pairs.a.push_back(a());
        pairs.b.push_back(b());
        if (run % 2 != 0) pairs.a.push_back(a());
        pairs.ratios.push_back(pairs.a.back() / pairs.b.back());
        std::printf("%s, pair %d: %.3f s / %.3f s = %.3f\n", what, run + 1, pairs.a.back(), pairs.b.back(),
                    pairs.ratios.back());
        std::fflush(stdout);
    }
    return pairs;
}

void Report(const Pairs& pairs)
{
    const auto [low, high] = std::minmax_element(pairs.ratios.begin(), pairs.ratios.end());
    std::printf("%-44s median %7.3f s / %7.3f s | ratio median %.3f (min %.3f, max %.3f)\n", pairs.what,
                Median(pairs.a), Median(pairs.b), Median(pairs.ratios), *low, *high);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const BenchmarkOptions options = ParseBenchmarkOptions(application.arguments());
    PrivateFirebird server;
    if (server.Version().toDouble() < 5) {
        std::fprintf(stderr, "parallel-benchmark needs a Firebird 5.0 server: run it with FIREBIRD_VERSION=5.0\n");
        return 2;
    }
    const QString account = QStringLiteral("QMTDUV");
    const QString database = QDir(server.DataDir()).filePath(QStringLiteral("DUV.FDB"));
    const QString backup = QDir(server.DataDir()).filePath(QStringLiteral("DUV.FBK"));
    std::printf("Firebird %s, %d processors; %d tables, %d rows in %d of them\n", qPrintable(server.Version()),
                QThread::idealThreadCount(), options.tables + kLargeTables, options.rows, kLargeTables);
    std::fflush(stdout);
    server.CreateDatabase(account, database,
                          FewLargeAndManySmallSql(kLargeTables, options.rows / kLargeTables, options.tables, 0));

    QTemporaryDir config;
    WriteOwnerOnlyFile(config.filePath(QStringLiteral("utilitario-backup/senhas")),
                       (account + u'=' + server.Password(account) + u'\n').toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QString port = QString::number(server.Port());
    // Every processor: the most this machine can show of them.
    const QString workers = QString::number(QThread::idealThreadCount());
    const auto command = [&](const QString& procedure, const QString& file, const QString& parallel) {
        return [&, procedure, file, parallel] {
            return RunProgram(QStringLiteral(TASK_TOOL),
                              {procedure, file, QStringLiteral("--porta"), port, QStringLiteral("--paralelo"), parallel},
                              nullptr, environment);
        };
    };
    // fbsvcmgr as its users call it: the server's own tool, verbose, reading the file itself.
    const QString fbsvcmgr = QDir(server.DataDir()).filePath(QStringLiteral("../bin/fbsvcmgr"));
    const auto fbsvcmgrRestore = [&] {
        return RunProgram(fbsvcmgr, {QStringLiteral("localhost/%1:service_mgr").arg(port), QStringLiteral("user"),
                                     account, QStringLiteral("password"), server.Password(account),
                                     QStringLiteral("action_restore"), QStringLiteral("bkp_file"), backup,
                                     QStringLiteral("dbname"), database, QStringLiteral("res_replace"),
                                     QStringLiteral("verbose")});
    };
    command(QStringLiteral("backup"), database, QStringLiteral("1"))(); // the backup every restore reads

    const std::vector<Pairs> results{
        Compare("backup, workers against none", options.runs, command(QStringLiteral("backup"), database, workers),
                command(QStringLiteral("backup"), database, QStringLiteral("1"))),
        Compare("restore, workers against none", options.runs, command(QStringLiteral("restaurar"), backup, workers),
                command(QStringLiteral("restaurar"), backup, QStringLiteral("1"))),
        Compare("restore with workers against fbsvcmgr's", options.runs,
                command(QStringLiteral("restaurar"), backup, workers), fbsvcmgrRestore),
    };
    std::printf("\n%s parallel workers asked (--paralelo %s)\n", qPrintable(workers), qPrintable(workers));
    for (const Pairs& pairs : results) Report(pairs);
    return 0;
}
