// Times verbose backups and restores through the service client against fbsvcmgr on
// a private server, alternating the two, and prints the medians and their ratio; then
// the same jobs through the unattended command against the service client alone, the
// command's backup against fbsvcmgr's in pairs that alternate which goes first, and
// what the command's verification adds to a backup; and the peak extra space of a
// restore with its safety copy, as the window runs it.
//
//   service-benchmark [--tables N] [--rows N] [--runs N]
#include "BenchmarkFigures.h"
#include "BenchmarkOptions.h"
#include "BenchmarkSchemas.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "FreeSpaceLow.h"
#include "JobObserver.h"
#include "PrivateFirebird.h"
#include "ServiceClient.h"
#include "files/DatabaseSafetyCopy.h"
#include "files/FileOperations.h"
#include "passwords/OwnerOnlyFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// Wall time of one call; its processor time is added to `cpu`.
template <typename Call>
double TimeClient(Call call, double& cpu)
{
    // The processor reading is taken outside the timed span, so its own system call adds nothing
    // to the wall time. RUSAGE_SELF counts every thread of this process, including those a client
    // library may start, but no child process and nothing of the server.
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    call();
    const double wall = timer.nsecsElapsed() / 1e9;
    // Added rather than assigned, so one variable can gather all the runs of a job; a caller that
    // wants one run's figure passes a variable that starts at zero.
    cpu += CpuSeconds(RUSAGE_SELF) - cpuBefore;
    return wall;
}

// `cpu` is the sum over all the client's runs while `lines` is the count of a single run, so the
// division by client.size() must come first: 0.6 s over 3 runs of 20000 lines is 0.2 s a run, or
// 10 us a line. Both vectors need at least one run.
void Report(const char* job, const std::vector<double>& client, const std::vector<double>& fbsvcmgr, long lines,
            double cpu)
{
    const double c = Median(client);
    const double f = Median(fbsvcmgr);
    std::printf("%-8s client median %7.3f s | fbsvcmgr median %7.3f s | ratio %.3f | %ld lines | "
                "client processor time %.1f us a line\n",
                job, c, f, c / f, lines, cpu / client.size() / lines * 1e6);
}

// How the file system of `file` lets it be copied.
const char* CopyWayName(const QString& file)
{
    // The copy goes beside the file, so that it stays on the same file system and the way reported
    // is the one a copy made there would get. This is a full copy of the file, removed again
    // below.
    const QString copy = file + QStringLiteral(".copia");
    CopyWay way = CopyWay::ReadWrite;
    bool copied = true;
    try {
        CopyFileReplacing(file, copy, &way);
    } catch (const Exception&) {
        copied = false;
    }
    // Removed after a failure too, since a copy that broke off may have left part of the file
    // behind; when there is nothing to remove, the call just returns false.
    QFile::remove(copy);
    if (!copied) return "copy failed";
    switch (way) {
    case CopyWay::SharedBlocks:
        return "FICLONE";
    case CopyWay::KernelCopy:
        return "copy_file_range";
    case CopyWay::ReadWrite:
        break;
    }
    return "read and write";
}

// The extra space that the window's restore takes at its peak (safety copy, restore
// over the database, copy discarded), over what the database and its backup take,
// once a run. On a tmpfs of its own when root, so that nothing else moves the figure.
std::vector<double> PeakExtraSpace(PrivateFirebird& server, ServiceClient& client, RestoreJob restore,
                                   const QString& backupFile, int runs)
{
    const QString folder = server.DataDir() + QStringLiteral("/space");
    QDir().mkpath(folder);
    // Room for the database, its backup, the safety copy and the restored database together, with
    // a margin: a 100 MiB database with a 60 MiB backup gets 4 * 160 + 64 = 704 MiB. The size is
    // read from the database that `restore` names on entry, so that file must already exist.
    const qint64 room = 4 * (QFileInfo(restore.database).size() + QFileInfo(backupFile).size()) + (64 << 20);
    const QByteArray options = "size=" + QByteArray::number(room);
    const bool mounted =
        geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!mounted) std::printf("peak space measured on the data folder's own file system (no tmpfs)\n");
    const QString database = folder + QStringLiteral("/KORV2021.FDB");
    const QString backup = folder + QStringLiteral("/KORV2021.FBK");
    // The backup must be copied after the mount, because a mount hides whatever the folder held
    // before. `restore` is the caller's job passed by value, so the new paths set below stay
    // within this function.
    QFile::copy(backupFile, backup);
    restore.database = database;
    restore.backupFiles = QStringList{backup};
    LineObserver quiet([](const QString&) {});
    JobResult result;
    // The first restore is not measured: it only creates the database that the measured runs then
    // copy and replace.
    client.Run(restore, quiet, result);
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const qint64 size = QFileInfo(database).size();
        // Polling starts with the database and its backup already in place, so the starting figure
        // has them taken off and any further drop is extra space.
        FreeSpaceLow low(folder);
        {
            // The inner block ends the safety copy's life before polling stops, so the whole
            // sequence of copy, restore and discard falls within the measured time.
            DatabaseSafetyCopy safety(database);
            client.Run(restore, quiet, result);
            safety.Discard();
        }
        low.Stop();
        // Read only after Stop(), when the lowest figure no longer moves. With 1000 MiB free at
        // the start, 780 MiB at the lowest and a 200 MiB database, the ratio is 220 / 200 = 1.1.
        // The cast keeps the division from being done in integers.
        ratios.push_back(double(low.AtStart() - low.Lowest()) / size);
        std::printf("space run %d: peak extra %.1f MiB over a %.1f MiB database, ratio %.3f\n", run + 1,
                    (low.AtStart() - low.Lowest()) / 1048576.0, size / 1048576.0, ratios.back());
        std::fflush(stdout);
    }
    QFile::remove(database);
    QFile::remove(backup);
    // MNT_DETACH takes the mount out of the tree at once even if some process still has a file
    // open there; a plain unmount would then fail as busy.
    if (mounted) ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    return ratios;
}

} // namespace

// The command run with `arguments`, SIGTERM sent on its first output line that holds
// `line`: the seconds from the signal to the command's end, when all is as it was.
double StopSeconds(const QStringList& arguments, const QProcessEnvironment& environment, const char* line)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Errors go straight to the benchmark's own error output, so only standard output is searched
    // for `line`.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(TASK_TOOL), arguments);
    // All the output is kept, not just the last piece, because a read can end in the middle of a
    // line and split the text that is looked for.
    QByteArray seen;
    while (!seen.contains(line) && process.waitForReadyRead(600000)) seen += process.readAllStandardOutput();
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(process.processId()), SIGTERM);
    while (!process.waitForFinished(600000)) {}
    // A process ended by a signal is by convention reported as 128 plus the signal's number, here
    // 128 + 15 = 143. Another code is only printed; the time is still returned and counted.
    if (process.exitCode() != 128 + SIGTERM) std::printf("(the stopped run exited with %d)\n", process.exitCode());
    return timer.nsecsElapsed() / 1e9;
}

// The stages run in a fixed order because each uses what the one before left: the first loop makes
// the backup file and the restored database, the peak space stage measures with both, the second
// loop sets the command against the client, and the stops come last. The medians are printed only
// at the end, once all the series are complete.
int main(int argc, char** argv)
{
    setlocale(LC_ALL, "");
    QCoreApplication app(argc, argv);
    const BenchmarkOptions options = ParseBenchmarkOptions(app.arguments());

    // Declared before the client and everything else that uses it, so it is destroyed after them.
    PrivateFirebird server;
    const QString account = QStringLiteral("MKLHEUR2");
    const QString password = server.Password(account);
    const QString database = server.DataDir() + QStringLiteral("/KORV2021.FDB");
    const QString backupFile = server.DataDir() + QStringLiteral("/KORV2021.FBK");
    const QString restored = server.DataDir() + QStringLiteral("/RESTAURADO.FDB");
    const QString serviceManager = QStringLiteral("localhost/%1:service_mgr").arg(server.Port());

    std::printf("building a database of %d tables and one of %d rows...\n", options.tables, options.rows);
    std::fflush(stdout);
    server.CreateDatabase(account, database, ManyTablesAndOneBigSql(options.tables, options.rows));

    // One counter serves both jobs through `counted`, so it is set to zero before each job and its
    // value saved right after.
    long lines = 0;
    ServiceClient client(FbClientLibrary::Instance(),
                         {QStringLiteral("localhost"), server.Port(), {}, account, password});
    LineObserver counted([&lines](const QString&) { ++lines; });
    JobResult result;
    const BackupJob backupJob{database, {backupFile}};
    // roReplace lets each run restore over the database that the previous run left; fbsvcmgr is
    // given res_replace below for the same reason.
    RestoreJob restoreJob{{backupFile}, restored, roReplace};
    const auto backup = [&] { client.Run(backupJob, counted, result); };
    // The job is captured by reference, so a later change to restoreJob.database changes what this
    // call restores. The second loop depends on that.
    const auto restore = [&] { client.Run(restoreJob, counted, result); };

    const QStringList login{serviceManager, QStringLiteral("user"), account, QStringLiteral("password"), password};
    // The same database, backup file and verbose output as backupJob, so that both sides are asked
    // for the same work.
    const QStringList fbsvcmgrBackup =
        login +
        QStringList{
            QStringLiteral("action_backup"), QStringLiteral("dbname"), database, QStringLiteral("bkp_file"), backupFile,
            QStringLiteral("verbose")};
    const QStringList fbsvcmgrRestore = login + QStringList{QStringLiteral("action_restore"),
                                                            QStringLiteral("bkp_file"),
                                                            backupFile,
                                                            QStringLiteral("dbname"),
                                                            restored,
                                                            QStringLiteral("res_replace"),
                                                            QStringLiteral("verbose")};

    std::vector<double> clientBackup, toolBackup, clientRestore, toolRestore, safetyCopy;
    long backupLines = 0, restoreLines = 0;
    double backupCpu = 0, restoreCpu = 0;
    for (int run = 0; run < options.runs; ++run) {
        // Alternate which goes first, so that neither always meets a warm cache.
        const bool clientFirst = run % 2 == 0;
        lines = 0;
        if (clientFirst) clientBackup.push_back(TimeClient(backup, backupCpu));
        toolBackup.push_back(RunFbsvcmgr(fbsvcmgrBackup));
        if (!clientFirst) clientBackup.push_back(TimeClient(backup, backupCpu));
        // Only the client's run raises the counter, whichever side went first. Each run overwrites
        // the figure, so the report gets the last run's count and not a sum.
        backupLines = lines;

        lines = 0;
        // Both restores read the file that the later of the two backups above wrote: fbsvcmgr's
        // when the client went first, the client's otherwise.
        if (clientFirst) clientRestore.push_back(TimeClient(restore, restoreCpu));
        toolRestore.push_back(RunFbsvcmgr(fbsvcmgrRestore));
        if (!clientFirst) clientRestore.push_back(TimeClient(restore, restoreCpu));
        restoreLines = lines;

        // What the window's restore adds to keep the database it replaces.
        QElapsedTimer timer;
        timer.start();
        // The temporary is made, discarded and destroyed within this one statement, so the time
        // covers the copy's whole life. It needs the database that the restores above have just
        // left.
        DatabaseSafetyCopy(restored).Discard();
        safetyCopy.push_back(timer.nsecsElapsed() / 1e9);
        std::printf("run %d: backup %.3f / %.3f s, restore %.3f / %.3f s, safety copy %.3f s\n", run + 1,
                    clientBackup.back(), toolBackup.back(), clientRestore.back(), toolRestore.back(),
                    safetyCopy.back());
        std::fflush(stdout);
    }

    // This must come before restoreJob.database is changed below, since the function sizes its
    // file system by the database the job names.
    const std::vector<double> peakSpace = PeakExtraSpace(server, client, restoreJob, backupFile, options.runs);

    // The unattended command, which reaches the server through the same client.
    QTemporaryDir config;
    // The password file holds one line of the form account=password. It lives in a temporary
    // folder that is deleted when `config` goes out of scope, so `config` has to outlive every run
    // of the command.
    WriteOwnerOnlyFile(config.filePath(QStringLiteral("utilitario-backup/senhas")),
                       (account + u'=' + password + u'\n').toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited; only the configuration folder is changed, which
    // leads the command to the password file written above and away from the user's own settings.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QString port = QString::number(server.Port());
    const auto command = [&](const QStringList& arguments) {
        return RunProgram(QStringLiteral(TASK_TOOL), arguments + QStringList{QStringLiteral("--porta"), port}, nullptr,
                          environment);
    };
    std::vector<double> commandBackup, commandRestore, commandVerified, aloneBackup, aloneRestore;
    // The command's backup against fbsvcmgr's, pair by pair, each pair in turn started by either.
    std::vector<double> pairedCommand, pairedFbsvcmgr, pairRatios;
    // Processor time is what the command adds of its own; wall time also carries the
    // disk's and the server's ups and downs.
    std::vector<double> commandBackupCpu, aloneBackupCpu;
    // `restore` sees this change through its reference, so from here the client alone and the
    // command replace the same database. The first loop and the peak space stage must be done by
    // now, as they work with `restored`.
    restoreJob.database = database; // the command restores over the database its backup names
    for (int run = 0; run < options.runs; ++run) {
        double unused = 0;
        // A new zero is added and passed by reference, so TimeClient's addition leaves this run's
        // processor time alone in its slot, ready for a median.
        aloneBackupCpu.push_back(0);
        aloneBackup.push_back(TimeClient(backup, aloneBackupCpu.back()));
        // RUSAGE_CHILDREN is a running total over children that have ended and been waited for.
        // The difference is this one command's time only as long as no other child, such as
        // fbsvcmgr, is run between the two readings.
        const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
        commandBackup.push_back(command({QStringLiteral("backup"), database}));
        commandBackupCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - childrenBefore);
        if (run % 2 == 0) pairedFbsvcmgr.push_back(RunFbsvcmgr(fbsvcmgrBackup));
        pairedCommand.push_back(command({QStringLiteral("backup"), database}));
        if (run % 2 != 0) pairedFbsvcmgr.push_back(RunFbsvcmgr(fbsvcmgrBackup));
        // Above 1 the command was the slower of the pair: 10.5 s against 10.0 s gives 1.05.
        pairRatios.push_back(pairedCommand.back() / pairedFbsvcmgr.back());
        commandVerified.push_back(command({QStringLiteral("backup"), database, QStringLiteral("--verificar")}));
        // The processor time is not reported for restores, so it goes to a variable nobody reads.
        aloneRestore.push_back(TimeClient(restore, unused));
        commandRestore.push_back(command({QStringLiteral("restaurar"), backupFile}));
        std::printf("command run %d: backup %.3f / client %.3f s, with verification %.3f s, restore %.3f / client "
                    "%.3f s\n",
                    run + 1, commandBackup.back(), aloneBackup.back(), commandVerified.back(), commandRestore.back(),
                    aloneRestore.back());
        std::fflush(stdout);
    }

    // How long a stop takes to leave everything as it was, at several points of each procedure.
    struct StopPoint {
        const char* name;
        QStringList arguments;
        // Text to look for in the command's output; its first appearance marks the point at which
        // the signal is sent.
        const char* line;
    };
    const QStringList portOption{QStringLiteral("--porta"), port};
    // The entries run from top to bottom on the same database and backup file, so each relies on
    // the stopped run before it having left both as they were. The text also picks the phase: for
    // reindexar, "records written" falls in its backup and "records restored" in the restore that
    // follows.
    const StopPoint stops[] = {
        {"backup, in the data", QStringList{QStringLiteral("backup"), database} + portOption, "records written"},
        {"backup --verificar, in the verification", QStringList{QStringLiteral("backup"), database,
                                                                QStringLiteral("--verificar")} + portOption,
         "records restored"},
        {"restaurar, in the data", QStringList{QStringLiteral("restaurar"), backupFile} + portOption,
         "records restored"},
        {"restaurar, in the indexes", QStringList{QStringLiteral("restaurar"), backupFile} + portOption,
         "creating indexes"},
        {"reindexar, in the backup", QStringList{QStringLiteral("reindexar"), database} + portOption,
         "records written"},
        {"reindexar, in the restore", QStringList{QStringLiteral("reindexar"), database} + portOption,
         "records restored"},
        {"verificar, in the data", QStringList{QStringLiteral("verificar"), backupFile} + portOption,
         "records restored"},
    };
    std::vector<std::pair<const char*, double>> stopTimes;
    for (const StopPoint& stop : stops) stopTimes.emplace_back(stop.name, StopSeconds(stop.arguments, environment, stop.line));

    Report("backup", clientBackup, toolBackup, backupLines, backupCpu);
    Report("restore", clientRestore, toolRestore, restoreLines, restoreCpu);
    // CopyWayName makes one more real copy of the database here, after the timed runs, so it does
    // not touch the medians. A 0.4 s copy beside an 8 s restore gives a ratio of 0.05.
    std::printf("safety copy (%s) of a %.1f MiB database: median %.3f s, ratio to the restore alone %.3f\n",
                CopyWayName(restored), QFileInfo(restored).size() / 1048576.0, Median(safetyCopy),
                Median(safetyCopy) / Median(clientRestore));
    std::printf("peak extra space of a restore with its safety copy: median %.3f, highest %.3f times the database\n",
                Median(peakSpace), *std::max_element(peakSpace.begin(), peakSpace.end()));
    // Both medians come from the second loop, where the two ran one after the other in each run,
    // and not from the client's times against fbsvcmgr in the first.
    std::printf("command backup  median %7.3f s | client alone %7.3f s | ratio %.3f\n", Median(commandBackup),
                Median(aloneBackup), Median(commandBackup) / Median(aloneBackup));
    // The ratio is the median of the pairs' ratios, not the ratio of the two medians, so a slow
    // spell that covers a whole pair cancels out: 10 s against 8 s and 20 s against 16 s are both
    // 1.25.
    std::printf("command backup  median %7.3f s | fbsvcmgr %7.3f s | %zu pairs in turn, ratio median %.3f "
                "(lowest %.3f, highest %.3f)\n",
                Median(pairedCommand), Median(pairedFbsvcmgr), pairRatios.size(), Median(pairRatios),
                *std::min_element(pairRatios.begin(), pairRatios.end()),
                *std::max_element(pairRatios.begin(), pairRatios.end()));
    // The client's work is part of the command's, so the difference is what the command adds: 0.9
    // s less 0.6 s leaves 0.3 s.
    std::printf("command backup processor time median %.3f s | client alone %.3f s | the command's own %.3f s\n",
                Median(commandBackupCpu), Median(aloneBackupCpu), Median(commandBackupCpu) - Median(aloneBackupCpu));
    std::printf("command restore median %7.3f s | client alone %7.3f s | ratio %.3f (with its safety copy)\n",
                Median(commandRestore), Median(aloneRestore), Median(commandRestore) / Median(aloneRestore));
    // Set against the command's own backup without the option, so the excess over 1 is the
    // verification: 1.8 means it adds 80 % to the time.
    std::printf("backup --verificar median %7.3f s | ratio to the backup alone %.3f\n", Median(commandVerified),
                Median(commandVerified) / Median(commandBackup));
    for (const auto& [name, seconds] : stopTimes)
        std::printf("stop: %-40s %6.3f s from SIGTERM to all as it was\n", name, seconds);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 204800 prints as 200.0 MiB. It is the highest value over
    // the whole life of this process, and the commands run as children are not in it.
    std::printf("client peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
