// What a monitoring system sees of a database on the real server: the status check for
// each state its backups may be in, the verification record that tells a verified
// backup, and the metrics file of each run.
#include "FolderEntries.h"
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "SmallDisk.h"
#include "TaskFixture.h"
#include "TextfileFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Common ground of the monitoring tests. The helpers are public because the functions in
// `kStatuses` are not members and call Age() through a reference to the fixture.
class MonitoringTest : public TaskToolTest {
public:
    CommandRun Status(const QStringList& more = {}) const { return Task(Arguments("estado", kDuvDatabase, more)); }
    // Moves the file's modification time back from now, which is how a test gets an old backup
    // without waiting. The file has to be open for setFileTime() to work. A fatal assertion here
    // ends only this helper, not the test that called it.
    void Age(const QString& name, qint64 seconds) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
    // The long output's line of a backup file.
    static QString LineOf(const CommandRun& run, const QString& name)
    {
        // The prefix is a full path, so the first line, which opens with the state's word, is not
        // taken for it, nor is `DUV.FBK` mixed up with `DUV.2026-...`. With no such line the
        // result is empty, and the callers' contains() and endsWith() checks fail.
        for (const QString& line : run.out.split(u'\n'))
            if (line.startsWith(name)) return line;
        return {};
    }
};

struct StatusCase {
    const char* what;
    // A plain function pointer, so the lambdas given for it cannot capture anything: what they
    // need comes through the fixture.
    void (*prepare)(MonitoringTest& test);
    const char* warning; // --aviso, when given
    // The exit statuses of a monitoring plugin: 0 for OK, 1 for WARNING, 2 for CRITICAL and 3 for
    // UNKNOWN.
    int status;
    const char* firstLine; // a regular expression
};

// Without `--aviso` the age limits are 86400 s (24 h) for the warning and 93600 s (26 h) for
// critical, the two numbers after `idade=`. A backup aged 30 h is 108000 s old; the pattern
// `108\d\d\ds` accepts up to 108999, leaving room for the time the test itself takes.
const StatusCase kStatuses[] = {
    {"a fresh verified backup",
     [](MonitoringTest& t) {
         ASSERT_EQ(t.Task(t.On("backup", kDuvDatabase, {QStringLiteral("--verificar")})).status, 0);
     },
     nullptr, 0, "^OK - .*/DUV\\.FBK de .* verificado em .* \\| idade=\\d+s;86400;93600 tamanho=\\d+B livre=\\d+B$"},
    {"an old backup",
     [](MonitoringTest& t) {
         ASSERT_EQ(t.Task(t.On("backup", kDuvDatabase)).status, 0);
         // This backup is both too old and never verified. The graver finding decides the status
         // and comes first, and the other follows after a semicolon.
         t.Age(kDuvBackup, 30 * 3600);
     },
     nullptr, 2,
     "^CRITICAL - o backup tem 30 h, mais que o máximo de 26 h; o backup nunca foi verificado \\| idade=108\\d\\d\\ds"},
    {"a backup older than the warning",
     [](MonitoringTest& t) {
         ASSERT_EQ(t.Task(t.On("backup", kDuvDatabase, {QStringLiteral("--verificar")})).status, 0);
         // The expected line has a single digit for the age, so the backup must also be less than
         // ten seconds old when the check runs.
         QThread::sleep(2); // older than the warning of one second
     },
     "1s", 1, "^WARNING - o backup tem \\d s, mais que o aviso de 1 s \\| idade=\\ds;1;93600"},
    {"no backup", [](MonitoringTest&) {}, nullptr, 2, "^CRITICAL - não há backup .*/DUV\\.FBK \\| livre="},
    {"a backup never verified", [](MonitoringTest& t) { ASSERT_EQ(t.Task(t.On("backup", kDuvDatabase)).status, 0); },
     nullptr, 1, "^WARNING - o backup nunca foi verificado \\| idade="},
    {"a backup that failed its verification",
     [](MonitoringTest& t) {
         ASSERT_EQ(t.Task(t.On("backup", kDuvDatabase)).status, 0);
         QFile backup(t.Path(kDuvBackup));
         // The file is cut before `verificar` runs, so the failure on record belongs to the file
         // as it now is. Cutting it after a verification would give "never verified" instead, as a
         // later test shows.
         ASSERT_TRUE(backup.resize(backup.size() / 2));
         ASSERT_EQ(t.Task(t.On("verificar", kDuvBackup)).status, 1);
     },
     // The reason follows, on the same line: here, the server's words on the backup cut short
     // (2.5, which reads the file itself, says nothing: the missing closing line tells).
     nullptr, 2,
     "^CRITICAL - o backup falhou na verificação de \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d: "
     "\\[FireDAC\\]\\[Phys\\]\\[FB\\](Unexpected I/O error while reading from backup file|O servidor encerrou "
     "o trabalho antes do fim)[^|]* \\| idade="},
};

class StatusTest : public MonitoringTest, public testing::WithParamInterface<StatusCase> {};

// Prepares the case's backups, runs the check once and looks at what a monitoring system takes
// from it: the exit status and the first line.
TEST_P(StatusTest, FirstLineAndExitStatusAsAPlugin)
{
    CreateDatabase(kDuvDatabase, QStringLiteral("dados"), 2000);
    GetParam().prepare(*this);
    const CommandRun run =
        Status(GetParam().warning ? QStringList{QStringLiteral("--aviso"), QString::fromLatin1(GetParam().warning)}
                                  : QStringList{});
    EXPECT_EQ(run.status, GetParam().status) << run.out.toStdString();
    const QString firstLine = run.out.split(u'\n').first();
    // match() searches anywhere in the line, so the `^` in each pattern ties it to the start.
    // Patterns without a closing `$` leave the rest of the line open.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(GetParam().firstLine)).match(firstLine).hasMatch())
        << firstLine.toStdString();
    // Even a critical result is the check's normal answer and goes to standard output; nothing may
    // appear as an error.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backups, StatusTest, testing::ValuesIn(kStatuses), NamedByWhat());

TEST_F(MonitoringTest, AFolderWithoutRoomForTheNextBackupIsAWarning)
{
    const QString disk = Path(QStringLiteral("disco"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // A file system of 8 MiB (8 << 20 is 8388608 bytes) on the folder, which must exist before it
    // is mounted. It lets the test run out of room without filling the real disk.
    const SmallDisk small(disk, 8 << 20);
    ASSERT_TRUE(small.mounted());
    const QString database = QStringLiteral("disco/") + kDuvDatabase;
    CreateDatabase(database, QStringLiteral("dados"), 2000);
    // The backup is fresh and verified, so the lack of room is the only thing left to warn about.
    ASSERT_EQ(Task(On("backup", database, {QStringLiteral("--verificar")})).status, 0);
    // Room for less than the next backup and its verification.
    ASSERT_TRUE(small.LeaveFree(QFileInfo(Path(QStringLiteral("disco/DUV.FBK"))).size() / 2));

    const CommandRun run = Task(Arguments("estado", database));
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("WARNING - Espaço insuficiente em %1/: são necessários ").arg(disk)))
        << run.out.toStdString();
}

// The folders above `folder` made searchable by others while it lives (the tests' private
// folders are root's alone), as /home or /srv are.
class SearchableParents {
public:
    // Walks from the folder's parent up to just below the root: for `/tmp/a/b` it visits `/tmp/a`
    // and `/tmp`, and leaves `/tmp/a/b` itself alone. Folders that others can already search, or
    // whose mode cannot be read, are passed over and not recorded.
    explicit SearchableParents(const QString& folder)
    {
        struct stat status {};
        for (QDir parent(folder); parent.cdUp() && !parent.isRoot();) {
            const QByteArray path = QFile::encodeName(parent.path());
            if (::stat(path.constData(), &status) != 0 || (status.st_mode & S_IXOTH)) continue;
            // The mask drops the file type bits from st_mode and keeps the permissions: 040700
            // becomes 0700, and 0701 with the search bit. Others may then pass through the folder
            // but still not list it.
            if (::chmod(path.constData(), (status.st_mode & 07777) | S_IXOTH) == 0)
                changed_.append({path, status.st_mode});
        }
    }
    // Puts back the recorded modes. Being a destructor, it also runs when a fatal assertion leaves
    // the test early.
    ~SearchableParents()
    {
        for (const auto& [path, mode] : changed_) ::chmod(path.constData(), mode & 07777);
    }
    // A copy would restore the modes when it died, while the first object still needed the folders
    // open.
    SearchableParents(const SearchableParents&) = delete;
    SearchableParents& operator=(const SearchableParents&) = delete;

private:
    QList<std::pair<QByteArray, mode_t>> changed_;
};

TEST_F(MonitoringTest, AFolderThatCannotBeReadIsUnknown)
{
    CreateDatabase(kDuvDatabase, QStringLiteral("dados"));
    ASSERT_EQ(Task(On("backup", kDuvDatabase, {QStringLiteral("--verificar")})).status, 0);
    // Root reads every folder: the check runs as nobody on a folder of root's alone.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0700), 0);
    // With the folders above open to others, the folder under test is the only one that can refuse
    // the check, and the message must name it.
    const SearchableParents searchable(Folder());
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(setpriv.isEmpty());
    // setpriv takes its own options first, then the program to run; the tool's arguments are added
    // after it. Clearing the supplementary groups matters, since nobody would otherwise keep those
    // of root.
    const QStringList asNobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), QStringLiteral(TASK_TOOL)};
    const CommandRun run = RunCommand(setpriv, asNobody + Arguments("estado", kDuvDatabase), Environment());
    // A folder that cannot be read says nothing of the backups, so the answer is UNKNOWN and not a
    // missing backup, which would be critical.
    EXPECT_EQ(run.status, 3) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("UNKNOWN - Não foi possível ler a pasta %1/: ").arg(Folder())))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(" Para a verificação, a conta nobody precisa ler a pasta e os backups: "
                                                "inclua-a no grupo root (sudo usermod -a -G root nobody)")))
        << run.out.toStdString();
}

// A verified backup checked by a monitoring account (nobody) that may list the folder:
// without the backup's group it cannot read the verification record, and says so
// rather than "never verified"; in that group it reads it.
struct AccountCase {
    const char* what;
    // The only thing that differs between the two runs: the user and the primary group are the
    // same in both, so the result depends on this option alone.
    const char* groups; // setpriv's supplementary groups
    int status;
    const char* firstLine; // a regular expression
};

const AccountCase kAccounts[] = {
    {"outside the backup's group", "--clear-groups", 3,
     "^UNKNOWN - não foi possível ler a verificação de .*/DUV\\.FBK \\(.+\\); a conta nobody precisa ler a pasta e os "
     "backups: inclua-a no grupo daemon \\(sudo usermod -a -G daemon nobody\\) e reinicie o que roda a verificação \\| idade="},
    {"in the backup's group", "--groups=daemon", 0, "^OK - .*/DUV\\.FBK de .* verificado em "},
};

class AccountTest : public MonitoringTest, public testing::WithParamInterface<AccountCase> {};

TEST_P(AccountTest, TheVerificationIsReadOnlyWithTheBackupsGroup)
{
    CreateDatabase(kDuvDatabase, QStringLiteral("dados"));
    ASSERT_EQ(Task(On("backup", kDuvDatabase, {QStringLiteral("--verificar")})).status, 0);
    // Anyone may list the folder, so the check does find the backup. What it may lack is the right
    // to read the file, which is what the two cases set apart.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    const SearchableParents searchable(Folder());
    const QByteArray backup = QFile::encodeName(Path(kDuvBackup));
    ASSERT_EQ(::chown(backup.constData(), 0, 1), 0); // root:daemon, as firebird:firebird on a server
    // The owner reads and writes, the group reads, others get nothing. The changes of owner and
    // mode come after the verification, and the second case shows that the record outlives them.
    ASSERT_EQ(::chmod(backup.constData(), 0640), 0);
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(setpriv.isEmpty());
    const QStringList asNobody{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QString::fromLatin1(GetParam().groups), QStringLiteral(TASK_TOOL)};
    const CommandRun run = RunCommand(setpriv, asNobody + Arguments("estado", kDuvDatabase), Environment());
    EXPECT_EQ(run.status, GetParam().status) << run.out.toStdString() << run.err.toStdString();
    const QString firstLine = run.out.split(u'\n').first();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(GetParam().firstLine)).match(firstLine).hasMatch())
        << firstLine.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Monitoring, AccountTest, testing::ValuesIn(kAccounts), NamedByWhat());

// A mistyped option must not look like a state of the backups, so it gives 3 and not the 1 or 2
// that would raise a false alarm. The explanation goes to standard output, where a monitoring
// system reads it.
TEST_F(MonitoringTest, BadUsageIsUnknown)
{
    const CommandRun run = Status({QStringLiteral("--aviso"), QStringLiteral("um dia")});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("UNKNOWN - --aviso pede uma duração"))) << run.out.toStdString();
}

// The record goes with the file through the rename into place and the move to a dated
// name, and vouches for nothing else: not for a later backup under the same name, nor
// for a file cut short since.
TEST_F(MonitoringTest, TheVerificationRecordFollowsTheFileAndNothingElse)
{
    CreateDatabase(kDuvDatabase, QStringLiteral("dados"), 2000);
    ASSERT_EQ(Task(On("backup", kDuvDatabase,
                      {QStringLiteral("--verificar"), QStringLiteral("--manter"), QStringLiteral("3")}))
                  .status,
              0);
    CommandRun run = Status();
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_TRUE(LineOf(run, Path(kDuvBackup)).contains(QStringLiteral("  verificado em "))) << run.out.toStdString();

    // This second backup is not verified. It moves the verified one to a dated name and takes the
    // name `DUV.FBK`, so the record has to be found under the new name and not under the old.
    ASSERT_EQ(Task(On("backup", kDuvDatabase, {QStringLiteral("--manter"), QStringLiteral("3")})).status, 0);
    const QStringList generations = Files().filter(QRegularExpression(QStringLiteral("^DUV\\.\\d{4}-.*\\.FBK$")));
    ASSERT_EQ(generations.size(), 1) << Files().join(u' ').toStdString();
    run = Status();
    // A verified generation does not make up for it: the status follows the newest backup, which
    // was never verified.
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    EXPECT_TRUE(LineOf(run, Path(kDuvBackup)).endsWith(QStringLiteral("  nunca verificado"))) << run.out.toStdString();
    EXPECT_TRUE(LineOf(run, Path(generations[0])).contains(QStringLiteral("  verificado em ")))
        << run.out.toStdString();

    QFile generation(Path(generations[0]));
    // One byte less is enough for the record to stop counting. The file then shows as never
    // verified, not as failed, since no verification of it in this form took place.
    ASSERT_TRUE(generation.resize(generation.size() - 1));
    run = Status();
    EXPECT_TRUE(LineOf(run, Path(generations[0])).endsWith(QStringLiteral("  nunca verificado")))
        << run.out.toStdString();
}

// The metrics file of each run, read as node_exporter would: well formed (also for
// promtool, where the test command could fetch it), and telling what the run did.
// Metrics that cannot be written are told, and the run's outcome stands.
TEST_F(MonitoringTest, MetricsThatCannotBeWrittenAreToldAndTheRunStands)
{
    CreateDatabase(kDuvDatabase, QStringLiteral("dados"));
    const QString metrics = Path(QStringLiteral("sem-pasta/utilitario-backup.prom"));
    // The folder `sem-pasta` is never created, so the metrics file cannot be written while the
    // backup itself has nothing in its way.
    const CommandRun run = Task(On("backup", kDuvDatabase, {QStringLiteral("--metricas"), metrics}));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Não foi possível gravar as métricas em %1: ").arg(metrics)))
        << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path(kDuvBackup)));
}

TEST_F(MonitoringTest, EachRunWritesItsMetrics)
{
    CreateDatabase(kDuvDatabase, QStringLiteral("dados"), 2000);
    const QString metrics = Path(QStringLiteral("metricas/utilitario-backup.prom"));
    // The metrics get a folder of their own, so that the listing near the end can require exactly
    // one file in it.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("metricas"))));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_EQ(
        Task(On("backup", kDuvDatabase, {QStringLiteral("--verificar"), QStringLiteral("--metricas"), metrics})).status,
        0);
    // Whole seconds are cut, not rounded: a run that ends at 100.7 may be followed by a reading of
    // 100. The added second keeps such an end time within the bounds.
    const qint64 after = QDateTime::currentSecsSinceEpoch() + 1;
    const QString labels = QStringLiteral("{banco=\"%1\",procedimento=\"backup\"}").arg(Path(kDuvDatabase));
    const auto Read = [&] {
        QFile file(metrics);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return ParseTextfile(QString::fromUtf8(file.readAll()));
    };
    Textfile parsed = Read();
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    // Looks into `parsed` by reference, so after the second Read() the same calls give the new
    // file's values. `parsed` must hold a parsed file at each call, which is why it is asserted
    // right after each reading.
    const auto Value = [&](const char* metric) { return parsed->value(QString::fromLatin1(metric) + labels); };
    EXPECT_EQ(Value("utilitario_backup_last_run_success"), QStringLiteral("1"));
    EXPECT_EQ(Value("utilitario_backup_last_run_verified"), QStringLiteral("1"));
    EXPECT_EQ(Value("utilitario_backup_backup_size_bytes").toLongLong(), QFileInfo(Path(kDuvBackup)).size());
    const double end = Value("utilitario_backup_last_run_timestamp_seconds").toDouble();
    EXPECT_TRUE(end >= before && end <= after) << end;
    EXPECT_EQ(Value("utilitario_backup_last_success_timestamp_seconds"),
              Value("utilitario_backup_last_run_timestamp_seconds"));
    EXPECT_GT(Value("utilitario_backup_last_run_duration_seconds").toDouble(), 0);
    // The collector of these files usually runs under another account, so others must be able to
    // read the file.
    EXPECT_EQ(QFileInfo(metrics).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);

    // Kept aside now, because the failing run below writes the same file again and `parsed` is
    // replaced.
    const QString success = Value("utilitario_backup_last_success_timestamp_seconds");
    // Nothing listens on the port, so the backup fails at the connection, yet the run still has to
    // write its metrics.
    const CommandRun failed =
        Task(OnPort("backup", kDuvDatabase, ClosedPort(), {QStringLiteral("--metricas"), metrics}));
    ASSERT_EQ(failed.status, 1);
    parsed = Read();
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    EXPECT_EQ(Value("utilitario_backup_last_run_success"), QStringLiteral("0"));
    EXPECT_EQ(Value("utilitario_backup_last_run_verified"), QStringLiteral("0"));
    // The failed run had no success of its own to report: the time of the earlier one has to be
    // carried over into the new file, or the age of the last good backup would be lost.
    EXPECT_EQ(Value("utilitario_backup_last_success_timestamp_seconds"), success);
    EXPECT_EQ(FolderEntries(Path(QStringLiteral("metricas"))), QStringList{QStringLiteral("utilitario-backup.prom")})
        << "no temporary file is left";

#ifdef PROMTOOL
    QProcess check;
    // promtool reads the metrics from standard input. It sees the file of the failed run, the last
    // one written.
    check.setStandardInputFile(metrics);
    check.start(QStringLiteral(PROMTOOL), {QStringLiteral("check"), QStringLiteral("metrics")});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
#endif
}

} // namespace
