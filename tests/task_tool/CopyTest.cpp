// A backup copied off its database's disk by the real command, to a folder on a disk of
// its own and to a real SFTP server through rclone, its faults, and a copy brought back
// and restored on the private server.
#include "CommandRun.h"
#include "FolderEntries.h"
#include "QtPrinting.h"
#include "SftpRemote.h"
#include "SmallDisk.h"
#include "TaskFixture.h"
#include "TestFiles.h"
#include "UnrestorableIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the real command as a child process and checks its exit status, its messages, the files on
// both sides and the marker the database holds afterwards. A test backs DUV.FDB up with a copy to
// a destination, changes the marker or harms something, then copies again or brings a copy back;
// the marker then tells which state was restored. Destinations are folders with a tmpfs mounted
// over them by SmallDisk, which needs root, or folders served by SftpRemote. GoodCopies decides
// what counts as a finished copy, and comparing folder listings shows what was left behind.
QString Md5(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(FileContent(path), QCryptographicHash::Md5).toHex());
}

// The destination's good copies of DUV.FBK: each with its checksum file naming it.
QStringList GoodCopies(const QString& folder)
{
    // Takes DUV.2026-12-15T0300.FBK, and also longer times of up to nine digits. Partial files,
    // checksum files and the ".FALHOU-" names of failed backups do not match.
    static const QRegularExpression copy(QStringLiteral("^DUV\\.\\d{4}-\\d{2}-\\d{2}T\\d{4,9}\\.FBK$"));
    QStringList good;
    // The checksum file must hold exactly the MD5, two spaces, the name and a line end, as md5sum
    // writes it. One that is absent reads as "<missing>", which never equals that, so a copy
    // without its checksum file is not good.
    for (const QString& name : FolderEntries(folder))
        if (copy.match(name).hasMatch() &&
            FileContent(QDir(folder).filePath(name + QStringLiteral(".md5"))) ==
                (Md5(QDir(folder).filePath(name)) + QStringLiteral("  ") + name + u'\n').toUtf8())
            good << name;
    // In the order of FolderEntries. The tests rely on the dated names coming oldest first:
    // good[0] is the earlier copy and good[1] the later.
    return good;
}

// Whether the command's copy was seen under way in `folder` (its partial file there)
// before the command ended.
bool WaitForPartialCopy(const QProcess& command, const QString& folder)
{
    // 6000 looks 20 ms apart give up after about two minutes.
    for (int look = 0; look < 6000 && command.state() != QProcess::NotRunning; ++look) {
        if (!FolderEntries(folder).filter(QStringLiteral(".parcial")).isEmpty()) return true;
        QThread::msleep(20);
    }
    return false;
}

// The date in a copy's name, as recuperar --data takes it.
QString DateOf(const QString& copy) { return copy.section(u'.', 1, 1); }

// Adds to the task fixture a database with the marker "primeiro" and the command lines for copying
// and bringing back. The parameterised suites below derive from it too.
class CopyTest : public TaskToolTest {
public:
    // The rows make the backup big enough to be caught half copied; the full disk test asserts
    // more than 256 KiB.
    CopyTest() { CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("primeiro"), 20000); }

    // The command with `remote`'s configuration, and `more` in its environment.
    CommandRun With(const SftpRemote* remote, const QStringList& arguments, const QStringList& more = {}) const
    {
        return RunCommand(QStringLiteral(TASK_TOOL), arguments, EnvironmentWith(remote, more));
    }
    // The fixture's environment, plus the remote's configuration file unless `remote` is null,
    // plus the NAME=value settings in `more`.
    QProcessEnvironment EnvironmentWith(const SftpRemote* remote, const QStringList& more = {}) const
    {
        QProcessEnvironment environment = Environment();
        if (remote) environment.insert(QStringLiteral("RCLONE_CONFIG"), remote->ConfigFile());
        // Split at the first "=" only, so a value may hold further ones: "RCLONE_BWLIMIT=100k"
        // gives the name RCLONE_BWLIMIT and the value 100k.
        for (const QString& setting : more) environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        return environment;
    }
    // `more` goes after the destination, so a test can add options such as --verificar or
    // --manter-copias.
    QStringList BackupTo(const QString& destination, const QStringList& more = {}) const
    {
        return On("backup", QStringLiteral("DUV.FDB"),
                  QStringList{QStringLiteral("--copiar-para"), destination} + more);
    }
    // Without --data in `more`, the command chooses the copy itself.
    QStringList BringBack(const QString& destination, const QStringList& more = {}) const
    {
        return On("recuperar", QStringLiteral("DUV.FDB"), QStringList{QStringLiteral("--copias"), destination} + more);
    }

    // A failed copy: status 1, the reason and that the local backup stays, the new local
    // backup there, and the destination's good copies as they were.
    void ExpectCopyFailed(const CommandRun& run, const QString& folder, const QStringList& goodBefore,
                          const QString& reason) const
    {
        // These are EXPECTs, so one failure still shows what the other checks found; the caller's
        // test goes on as well.
        EXPECT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("A cópia do backup falhou"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("O backup local %1 foi gerado com sucesso e foi mantido")
                                         .arg(Path(QStringLiteral("DUV.FBK")))))
            << run.err.toStdString();
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("DUV.FBK"))));
        // `goodBefore` should be read before the failing run, as it is what the folder is compared
        // with.
        EXPECT_EQ(GoodCopies(folder), goodBefore);
    }
};

// Follows two generations through copy, recovery by date, recovery of the newest and pruning. The
// marker differs at each step, so it shows which copy was restored.
TEST_F(CopyTest, AFolderOnAnotherDiskKeepsCheckedGenerationsThatComeBack)
{
    QTemporaryDir mountPoint;
    // The destination needs a disk of its own, because the command refuses a folder on the
    // database's disk. Declared after the temporary folder, it is unmounted before that folder is
    // removed.
    const SmallDisk disk(mountPoint.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    const QString folder = mountPoint.path();

    CommandRun run = Task(BackupTo(folder, {QStringLiteral("--verificar")}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList good = GoodCopies(folder);
    ASSERT_EQ(good.size(), 1) << FolderEntries(folder).join(u' ').toStdString();
    // The whole listing, so that a partial file left behind would show.
    EXPECT_EQ(FolderEntries(folder), (QStringList{good[0], good[0] + QStringLiteral(".md5")}));
    EXPECT_EQ(Md5(QDir(folder).filePath(good[0])), Md5(Path(QStringLiteral("DUV.FBK"))));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Cópia conferida: %1/%2 (MD5 ").arg(folder, good[0])))
        << run.out.toStdString();
    // Kept apart because `good` is read again after the second copy, when this name must still be
    // there and still come first.
    const QString first = good[0];

    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("segundo"));
    run = Task(BackupTo(folder));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    good = GoodCopies(folder);
    ASSERT_EQ(good.size(), 2);
    EXPECT_EQ(good[0], first);

    // No copy holds "depois", so finding an earlier marker later proves that a restore took place.
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("depois"));
    // Asks for the older copy by its date while a newer one exists, so choosing the newest would
    // give "segundo" and fail.
    run = Task(BringBack(folder, {QStringLiteral("--data"), DateOf(first)}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.LastLine().startsWith(QStringLiteral("Cópia recuperada e restaurada com sucesso! Tempo Gasto: ")));
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("primeiro"));
    EXPECT_EQ(Md5(Path(first)), Md5(QDir(folder).filePath(first))) << "the copy brought back stays beside the database";

    // With no date given, the newest copy is taken.
    run = Task(BringBack(folder));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("segundo"));
    // Both copies brought back stay beside the database, next to the backup and the database
    // itself.
    EXPECT_EQ(Files(), (QStringList{first, good[1], QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}))
        << "no safety copy nor private folder is left";

    // The destination keeps its own number of generations.
    run = Task(BackupTo(folder, {QStringLiteral("--manter-copias"), QStringLiteral("1")}));
    // This run makes a third copy and keeps one, so the two earlier ones must go together with
    // their checksum files.
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    good = GoodCopies(folder);
    ASSERT_EQ(good.size(), 1);
    EXPECT_EQ(FolderEntries(folder), (QStringList{good[0], good[0] + QStringLiteral(".md5")}));
}

TEST_F(CopyTest, AFolderWithoutRoomIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir mountPoint;
    const SmallDisk disk(mountPoint.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    ASSERT_EQ(Task(BackupTo(mountPoint.path())).status, 0);
    const QStringList before = FolderEntries(mountPoint.path());
    // 16 KiB is less than the backup needs, so the check of the space must refuse it before the
    // copy begins.
    ASSERT_TRUE(disk.LeaveFree(16 << 10));

    const CommandRun run = Task(BackupTo(mountPoint.path()));
    ExpectCopyFailed(run, mountPoint.path(), GoodCopies(mountPoint.path()),
                     QStringLiteral("Espaço insuficiente em %1").arg(mountPoint.path()));
    // The listing from before the run shows that not even a partial file was made and that the
    // earlier copy was not pruned to make room.
    EXPECT_EQ(FolderEntries(mountPoint.path()), before);
}

// One byte in the middle is changed after the copy was checked, and the checksum file is left as
// it was.
TEST_F(CopyTest, ACopyThatDoesNotMatchItsChecksumIsNeverRestored)
{
    QTemporaryDir folder;
    const SmallDisk disk(folder.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    ASSERT_EQ(Task(BackupTo(folder.path())).status, 0);
    const QString copy = QDir(folder.path()).filePath(GoodCopies(folder.path()).value(0));
    QByteArray content = FileContent(copy);
    // An exclusive or with a value other than zero always changes the byte, and the size stays the
    // same, so the difference shows in the content alone.
    content[content.size() / 2] = char(content[content.size() / 2] ^ 0x55);
    WriteTestFile(copy, content);
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("depois"));

    const CommandRun run = Task(BringBack(folder.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("não confere"))) << run.err.toStdString();
    // The refusal must come before the database is touched, so it still holds what was written
    // after the backup.
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("depois"));
    // The copy that did not match is not left beside the database either.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}));
}

// Two good copies, "primeiro" then "segundo", some of them damaged after they were
// checked: recuperar brings back the newest that matches its checksum, and says which
// did not; a copy asked for by its date has no stand-in.
struct DamagedCase {
    const char* what;
    bool newestDamaged;
    bool olderDamaged;
    bool byDate; // the newest asked for by its date
    int status;
    // "depois" stands for a database left as it was, since that marker is set after both copies
    // are made.
    const char* marker; // what the database holds after
};

// The older copy stands in when the newest is damaged and no date was given: "primeiro" comes back
// with status 0. Damage to the older one changes nothing, as the newest matches and is taken
// first.
const DamagedCase kDamaged[] = {
    {"the newest damaged", true, false, false, 0, "primeiro"},
    {"both damaged", true, true, false, 1, "depois"},
    {"the newest damaged, asked for by its date", true, false, true, 1, "depois"},
    {"the older damaged", false, true, false, 0, "segundo"},
};

class DamagedCopyTest : public CopyTest, public testing::WithParamInterface<DamagedCase> {};

// Makes both copies while they are good, damages those the case names, then brings one back and
// checks the status, the marker and which stream names the bad copy.
TEST_P(DamagedCopyTest, TheNewestCopyThatMatchesIsRestoredAndTheDamagedOneNamed)
{
    const DamagedCase& c = GetParam();
    QTemporaryDir folder;
    const SmallDisk disk(folder.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    ASSERT_EQ(Task(BackupTo(folder.path())).status, 0);
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("segundo"));
    ASSERT_EQ(Task(BackupTo(folder.path())).status, 0);
    // Read before the damage, because GoodCopies would leave a damaged copy out.
    const QStringList good = GoodCopies(folder.path());
    ASSERT_EQ(good.size(), 2);
    // Changes the middle byte and keeps the size and the checksum file, as in the test of a single
    // damaged copy.
    const auto damage = [&](const QString& name) {
        const QString copy = QDir(folder.path()).filePath(name);
        QByteArray content = FileContent(copy);
        content[content.size() / 2] = char(content[content.size() / 2] ^ 0x55);
        WriteTestFile(copy, content);
    };
    if (c.newestDamaged) damage(good[1]);
    if (c.olderDamaged) damage(good[0]);
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("depois"));

    // good[1] is the newest, so the case by date asks for the very copy that was damaged.
    const CommandRun run = Task(
        BringBack(folder.path(), c.byDate ? QStringList{QStringLiteral("--data"), DateOf(good[1])} : QStringList{}));
    EXPECT_EQ(run.status, c.status) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QString::fromUtf8(c.marker));
    const QString newest = QDir(folder.path()).filePath(good[1]), older = QDir(folder.path()).filePath(good[0]);
    // Ends before the sum itself, which depends on the backup's bytes.
    const QString newestBad = QStringLiteral("A cópia %1 não confere com o backup: MD5 ").arg(newest);
    const QString standIn = QStringLiteral("trazendo no lugar dela a cópia anterior %1.").arg(older);
    if (c.byDate) {
        EXPECT_TRUE(run.err.contains(newestBad)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(standIn)) << run.out.toStdString();
    } else if (c.newestDamaged) {
        EXPECT_TRUE(run.out.contains(newestBad)) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(standIn)) << run.out.toStdString();
    } else {
        EXPECT_FALSE(run.out.contains(QStringLiteral("não confere"))) << run.out.toStdString();
    }
    // The path named is the one beside the database, where the copy was brought, and it must be
    // that of the copy which really matched.
    if (c.status == 0) {
        EXPECT_TRUE(run.out.contains(QStringLiteral("Cópia conferida com seu arquivo de soma: ") +
                                     Path(c.newestDamaged ? good[0] : good[1])))
            << run.out.toStdString();
    }
    // The last copy tried gives the error on stderr, with the count of those that were tried.
    if (c.newestDamaged && c.olderDamaged) {
        EXPECT_TRUE(run.err.contains(QStringLiteral("A cópia %1 não confere com o backup: MD5 ").arg(older)))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Nenhuma das 2 cópias confere com seu arquivo de soma.")))
            << run.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, DamagedCopyTest, testing::ValuesIn(kDamaged), NamedByWhat());

// The whole way over SFTP, then recovery with nothing left in the database's folder.
TEST_F(CopyTest, AnSftpRemoteKeepsACheckedCopyThatANewMachineBringsBack)
{
    QTemporaryDir served;
    const SftpRemote remote(served.path());
    ASSERT_TRUE(remote.Running());
    // Where "nas:copias/duv" lands, as the server serves `served`. The test does not make this
    // folder, so the command must do so.
    const QString copies = served.filePath(QStringLiteral("copias/duv"));

    CommandRun run = With(&remote, BackupTo(QStringLiteral("nas:copias/duv"), {QStringLiteral("--verificar")}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList good = GoodCopies(copies);
    ASSERT_EQ(good.size(), 1) << FolderEntries(copies).join(u' ').toStdString();
    EXPECT_EQ(FolderEntries(copies), (QStringList{good[0], good[0] + QStringLiteral(".md5")}));
    // The sum reported is compared with that of the local backup, so it stands for the bytes that
    // were meant to arrive.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Cópia conferida: nas:copias/duv/%1 (MD5 %2)")
                                     .arg(good[0], Md5(Path(QStringLiteral("DUV.FBK"))))))
        << run.out.toStdString();

    // The disk is lost: the database, its backup, all of it.
    for (const QString& name : Files()) ASSERT_TRUE(QFile::remove(Path(name)));
    // No database is there to replace now, so the command must create it from the copy.
    run = With(&remote, BringBack(QStringLiteral("nas:copias/duv")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("primeiro"));
    // The password is in neither stream, after a copy and a recovery that both logged in with it.
    EXPECT_FALSE((run.out + run.err).contains(remote.Password()));
}

TEST_F(CopyTest, AFullRemoteDiskFailsTheCopyAndKeepsTheEarlierOne)
{
    QTemporaryDir served;
    const SmallDisk disk(served.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    // Started after the disk is mounted, so it serves the small disk and not the folder beneath;
    // it is also ended first, before the unmounting.
    const SftpRemote remote(served.path());
    ASSERT_TRUE(remote.Running());
    ASSERT_EQ(With(&remote, BackupTo(QStringLiteral("nas:"))).status, 0);
    const QStringList before = GoodCopies(served.path());
    ASSERT_EQ(before.size(), 1);
    const qint64 backupSize = QFileInfo(Path(QStringLiteral("DUV.FBK"))).size();
    // Makes sure that half of the backup is still a good deal of data, over 128 KiB, so the copy
    // starts and then runs out of room.
    ASSERT_GT(backupSize, 256 << 10);
    // Half the size is free, so the failure comes while rclone is writing.
    ASSERT_TRUE(disk.LeaveFree(backupSize / 2));

    const CommandRun run = With(&remote, BackupTo(QStringLiteral("nas:")));
    ExpectCopyFailed(run, served.path(), before, QStringLiteral("Não foi possível gravar nas:"));
    // The server is still up after the failure, so the command can clear its own partial file.
    EXPECT_EQ(FolderEntries(served.path()), (QStringList{before[0], before[0] + QStringLiteral(".md5")}))
        << "the partial copy is removed";
}

// The server is killed with the copy under way, so nothing can be tidied up at that moment.
TEST_F(CopyTest, AServerLostInTheMiddleFailsTheCopyAndKeepsTheEarlierOne)
{
    QTemporaryDir served;
    SftpRemote remote(served.path());
    ASSERT_TRUE(remote.Running());
    ASSERT_EQ(With(&remote, BackupTo(QStringLiteral("nas:"))).status, 0);
    const QStringList before = GoodCopies(served.path());
    ASSERT_EQ(before.size(), 1);

    // Slow enough to be caught with the copy under way.
    const auto process = StartCommand(QStringLiteral(TASK_TOOL), BackupTo(QStringLiteral("nas:")),
                                      EnvironmentWith(&remote, {QStringLiteral("RCLONE_BWLIMIT=100k")}));
    // Killing the server before the partial file exists would test a refused connection instead.
    ASSERT_TRUE(WaitForPartialCopy(*process, served.path()));
    remote.Kill();
    const CommandRun run = FinishCommand(*process);

    // The good copies are compared but not the whole listing, since the command can no longer
    // reach the server to remove its partial file.
    ExpectCopyFailed(run, served.path(), before, QStringLiteral("Não foi possível gravar nas:"));

    // Back on the network, the next copy clears what the lost one left.
    const SftpRemote back(served.path());
    // A new server on the same folder, with a port, a password and a configuration of its own,
    // hence `back` in the next call.
    ASSERT_TRUE(back.Running());
    ASSERT_EQ(With(&back, BackupTo(QStringLiteral("nas:"))).status, 0);
    const QStringList good = GoodCopies(served.path());
    ASSERT_EQ(good.size(), 2);
    // Two copies and their checksum files, and no trace of the partial file of the lost run.
    EXPECT_EQ(FolderEntries(served.path()),
              (QStringList{good[0], good[0] + QStringLiteral(".md5"), good[1], good[1] + QStringLiteral(".md5")}));
}

// Unlike the lost server, this one still answers, so the stopped command has to clean up before it
// ends.
TEST_F(CopyTest, AStopDuringTheCopyKeepsTheLocalBackupAndTheEarlierCopy)
{
    QTemporaryDir served;
    const SftpRemote remote(served.path());
    ASSERT_TRUE(remote.Running());
    ASSERT_EQ(With(&remote, BackupTo(QStringLiteral("nas:"))).status, 0);
    const QStringList before = FolderEntries(served.path());

    // At about 100 KiB a second, a backup of more than 256 KiB takes over two seconds to send,
    // long enough to see the partial file and send the signal.
    const auto process = StartCommand(QStringLiteral(TASK_TOOL), BackupTo(QStringLiteral("nas:")),
                                      EnvironmentWith(&remote, {QStringLiteral("RCLONE_BWLIMIT=100k")}));
    // The signal must arrive during the copy; sent earlier, it would stop the backup and leave
    // other messages.
    ASSERT_TRUE(WaitForPartialCopy(*process, served.path()));
    ::kill(pid_t(process->processId()), SIGTERM);
    const CommandRun run = FinishCommand(*process);

    // 143, the status a shell gives for a process ended by SIGTERM, which is 15.
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Cópia interrompida a pedido."))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("foi gerado com sucesso e foi mantido"))) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("DUV.FBK"))));
    EXPECT_EQ(FolderEntries(served.path()), before) << "the partial copy is removed, the earlier one stays";
}

// The first copy uses the right login, so there is an earlier copy for the failed one to leave
// alone.
TEST_F(CopyTest, AWrongPasswordFailsTheCopyAndShowsNoSecret)
{
    QTemporaryDir served;
    const SftpRemote remote(served.path());
    ASSERT_TRUE(remote.Running());
    ASSERT_EQ(With(&remote, BackupTo(QStringLiteral("nas:"))).status, 0);
    const QStringList before = GoodCopies(served.path());
    ASSERT_EQ(before.size(), 1);

    // Metrics are asked for because that file is another place where a password could show, and
    // because a failed copy must be recorded there.
    const QString metrics = Path(QStringLiteral("metricas.prom"));
    // "ruim" names the same server with a wrong password, so the connection works and the login is
    // what fails.
    const CommandRun run = With(&remote, BackupTo(QStringLiteral("ruim:"), {QStringLiteral("--metricas"), metrics}));
    ExpectCopyFailed(run, served.path(), before, QStringLiteral("unable to authenticate"));
    EXPECT_FALSE((run.out + run.err + QString::fromUtf8(FileContent(metrics))).contains(remote.Password()));
    // The newlines around the pattern make it match a whole sample line; whatever its labels are,
    // its value must be 0.
    EXPECT_TRUE(
        QString::fromUtf8(FileContent(metrics))
            .contains(QRegularExpression(QStringLiteral("\nutilitario_backup_last_copy_success\\{[^}]*\\} 0\n"))))
        << FileContent(metrics).toStdString();
    EXPECT_EQ(FolderEntries(served.path()), (QStringList{before[0], before[0] + QStringLiteral(".md5")}));
}

// It may be all that is left of the newest data when the disk dies: it goes off the disk
// under its failed name, the newest alone, and never passes for a good copy.
TEST_F(CopyTest, ABackupThatFailsItsVerificationIsCopiedUnderItsFailedNameOnly)
{
    // The script run further down names this account, so it is dealt with first.
    Server().Password(unrestorable::kReader);
    QTemporaryDir folder;
    const SmallDisk disk(folder.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    // The same command line serves for the good night, the two failing ones and the one after the
    // recovery.
    const QStringList verifiedNight = BackupTo(folder.path(), {QStringLiteral("--verificar")});
    ASSERT_EQ(Task(verifiedNight).status, 0);
    const QStringList good = GoodCopies(folder.path());
    ASSERT_EQ(good.size(), 1);
    // From here on the database can be backed up but not restored whole, so the verification
    // fails.
    Server().Query(QStringLiteral("QMTDUV"), Path(QStringLiteral("DUV.FDB")), unrestorable::Sql());
    ASSERT_EQ(Task(verifiedNight).status, 1);
    // An earlier night's failed copy, by the date in its name.
    const QStringList firstFailed = FolderEntries(folder.path()).filter(QStringLiteral(".FALHOU-"));
    // The failed backup and its checksum file.
    ASSERT_EQ(firstFailed.size(), 2) << FolderEntries(folder.path()).join(u' ').toStdString();
    // Gives both files an older date, so the next failed copy cannot have the same name and its
    // taking their place can be seen.
    for (const QString& name : firstFailed)
        ASSERT_TRUE(QFile::rename(
            QDir(folder.path()).filePath(name),
            QDir(folder.path())
                .filePath(QString(name).replace(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{4}")),
                                                QStringLiteral("2026-01-01T0300")))));

    // The second failing night. It must leave a new failed copy and remove the one just renamed.
    const CommandRun run = Task(verifiedNight);

    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(unrestorable::kIndex)) << run.err.toStdString();
    // The local folder keeps the failed backup under a name that the copy must share.
    const QStringList kept = Files().filter(QStringLiteral(".FALHOU-"));
    ASSERT_EQ(kept.size(), 1) << Files().join(u' ').toStdString();
    const QString copy = QDir(folder.path()).filePath(kept[0]);
    // The good copy and the new failed one, with their checksum files; the one dated 2026-01-01 is
    // gone.
    EXPECT_EQ(FolderEntries(folder.path()),
              (QStringList{good[0], good[0] + QStringLiteral(".md5"), kept[0], kept[0] + QStringLiteral(".md5")}));
    // The checksum file names the failed name too, so the copy can still be checked against it.
    EXPECT_EQ(FileContent(copy + QStringLiteral(".md5")),
              (Md5(Path(kept[0])) + QStringLiteral("  ") + kept[0] + u'\n').toUtf8());
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("Ele também foi copiado para %1, com esse nome, que não conta como cópia conferida.").arg(copy)))
        << run.err.toStdString();
    // The failed copy neither counts as good nor pushed the good one out.
    EXPECT_EQ(GoodCopies(folder.path()), good);
    // The copies' age and recuperar go by the verified copy alone.
    const CommandRun status =
        Task(Arguments("estado", QStringLiteral("DUV.FDB"), {QStringLiteral("--copias"), folder.path()}));
    // The line break before and the two spaces after match a line of the list of copies, not a
    // mention in the status line.
    EXPECT_TRUE(status.out.contains(QStringLiteral("\n%1/%2  ").arg(folder.path(), good[0])))
        << status.out.toStdString();
    EXPECT_FALSE(status.out.contains(copy + QStringLiteral("  "))) << status.out.toStdString();
    EXPECT_FALSE(status.out.contains(QStringLiteral("não há cópia conferida"))) << status.out.toStdString();
    // The marker set here must be replaced by that of the verified copy, although the failed copy
    // is newer.
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("depois"));
    ASSERT_EQ(Task(BringBack(folder.path())).status, 0);
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("primeiro"));

    // The database brought back is the one before the damage: its next verified night's copy
    // takes the failed one's place there too.
    ASSERT_EQ(Task(verifiedNight).status, 0);
    // Failed copies last until a verified one succeeds.
    EXPECT_TRUE(FolderEntries(folder.path()).filter(QStringLiteral(".FALHOU-")).isEmpty())
        << FolderEntries(folder.path()).join(u' ').toStdString();
    EXPECT_EQ(GoodCopies(folder.path()).size(), 2);
}

// Built on the plain task fixture, because the database must be unrestorable from the start. The
// copy is made without a verification, so it matches its checksum and yet does not restore.
TEST_F(TaskToolTest, ACopyThatDoesNotRestoreLeavesTheDatabaseOnline)
{
    Server().Password(unrestorable::kReader);
    // The class is named because this overload takes the owning account and more SQL, unlike the
    // one CopyTest uses.
    ServerFolder::CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"), QStringLiteral("original"),
                                 unrestorable::Sql());
    QTemporaryDir folder;
    const SmallDisk disk(folder.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    // Succeeds: without --verificar nothing tries to restore the backup.
    ASSERT_EQ(Task(On("backup", QStringLiteral("DUV.FDB"), {QStringLiteral("--copiar-para"), folder.path()})).status,
              0);

    const CommandRun run =
        Task(On("recuperar", QStringLiteral("DUV.FDB"), {QStringLiteral("--copias"), folder.path()}));
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Erro ao Recuperar Cópia\n"))) << run.err.toStdString();
    // The reason given must name the index that did not restore.
    EXPECT_TRUE(run.err.contains(unrestorable::kIndex)) << run.err.toStdString();
    // Matches up to the start of the dated name, as the time of the copy is not known here.
    EXPECT_TRUE(run.err.contains(QStringLiteral("A cópia trazida foi mantida em %1/DUV.").arg(Folder())))
        << run.err.toStdString();
    // What the systems' users read: only an online database lets them in.
    EXPECT_EQ(ServerFolder::Marker(unrestorable::kReader, QStringLiteral("DUV.FDB")), QStringLiteral("original"));
}

// Passes the check of the space and fails later, at the checksum file, after the copy's own bytes
// are written.
TEST_F(CopyTest, AFolderThatFillsUpMidwayLosesOnlyTheNewCopy)
{
    QTemporaryDir mountPoint;
    const SmallDisk disk(mountPoint.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    ASSERT_EQ(Task(BackupTo(mountPoint.path())).status, 0);
    const QStringList before = FolderEntries(mountPoint.path());
    // Room for the copy's pages, which the space check asks, and none for its checksum file.
    const qint64 pages = (QFileInfo(Path(QStringLiteral("DUV.FBK"))).size() + 4095) / 4096 * 4096;
    ASSERT_TRUE(disk.LeaveFree(pages));

    const CommandRun run = Task(BackupTo(mountPoint.path()));
    ExpectCopyFailed(run, mountPoint.path(), GoodCopies(mountPoint.path()), QStringLiteral(".md5"));
    // A copy without its checksum file is not good, so the written copy must be removed too and
    // the listing be as it was.
    EXPECT_EQ(FolderEntries(mountPoint.path()), before);
}

// A folder the program may not write in: the system's words in Portuguese, then what to
// mend. Root is kept from writing in another account's folder by losing its power to
// override the folder's permissions, as every other account lacks it.
struct UnwritableCase {
    // One way of making a folder unwritable, and the words expected for it.
    const char* what;
    // Returns nothing, as the ASSERT macros inside it require.
    void (*refuse)(const QString& folder);
    // Empty when the command is run directly.
    QStringList runner; // before the command's own path
    // A function, because the message holds the folder's path, known once the test runs.
    QString (*reason)(const QString& folder);
};

const UnwritableCase kUnwritable[] = {
    {"a folder of another account",
     [](const QString& folder) {
         // With mode 0755 the owner alone may write, and the owner is no longer root.
         ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
         ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
     },
     {QStringLiteral("setpriv"), QStringLiteral("--bounding-set=-dac_override,-dac_read_search"), QStringLiteral("--")},
     [](const QString& folder) {
         // Begins at ".parcial", since creating the partial file is the first thing refused.
         return QStringLiteral(".parcial: Permissão negada\nA conta root, que executa o programa (no backup noturno, "
                               "firebird), precisa de permissão de escrita na pasta %1: dê a ela essa permissão (dono "
                               "ou grupo da pasta, ou, num compartilhamento montado, as opções uid= e gid= da "
                               "montagem).\n")
             .arg(folder);
     }},
    {"a disk mounted read-only",
     [](const QString& folder) {
         // Done after the mount, as SmallDisk mounts for writing.
         ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
     },
     {},
     [](const QString& folder) {
         return QStringLiteral(".parcial: Sistema de arquivos somente para leitura\nA pasta %1 está num sistema de "
                               "arquivos montado somente para leitura: monte-o para leitura e escrita.\n")
             .arg(folder);
     }},
};

class UnwritableFolderTest : public CopyTest, public testing::WithParamInterface<UnwritableCase> {};

// Refuses the folder first, then runs the command and expects the system's reason and the advice
// together.
TEST_P(UnwritableFolderTest, SaysWhatKeepsTheCopyOutAndTheLocalBackupStays)
{
    const UnwritableCase& c = GetParam();
    QTemporaryDir mountPoint;
    const SmallDisk disk(mountPoint.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    // An ASSERT that fails inside `refuse` leaves that function alone; this stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(c.refuse(mountPoint.path()));

    // The program started is the first word, setpriv or the command itself, and the rest are its
    // arguments.
    const QStringList arguments = c.runner + QStringList{QStringLiteral(TASK_TOOL)} + BackupTo(mountPoint.path());
    const CommandRun run = RunCommand(arguments[0], arguments.mid(1), Environment());

    // No copy was made before, so no good copy is expected afterwards.
    ExpectCopyFailed(run, mountPoint.path(), {}, c.reason(mountPoint.path()));
    // The system's reason must come translated, not in the English of the C library.
    EXPECT_FALSE(run.err.contains(QStringLiteral("Permission denied"))) << run.err.toStdString();
    EXPECT_TRUE(FolderEntries(mountPoint.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolderTest, testing::ValuesIn(kUnwritable), NamedByWhat());

struct RefusedCase {
    const char* what;
    const char* destination;
    // 2 for a destination refused as wrong usage, 1 for one found bad when the copy is due.
    int status;
    const char* text;
};

// The first two hold settings in the destination itself and are refused by their form alone. The
// others are well formed, and fail on what the configuration or the disk shows.
const RefusedCase kRefused[] = {
    {"a remote described on the command line", ":sftp,host=127.0.0.1,pass=segredo:", 2,
     "Destino :sftp,host=127.0.0.1,pass=segredo: recusado"},
    {"a remote given a password", "nas,pass=segredo:", 2, "Destino nas,pass=segredo: recusado"},
    {"a remote the configuration lacks", "outro:copias", 1, "A configuração do rclone não tem o remoto \"outro\""},
    {"a folder that is not there", "/nao/existe", 1, "A pasta de destino das cópias /nao/existe não existe"},
    // A USB disk not mounted leaves its empty mount point on the database's disk.
    {"a folder on the database's disk", "/tmp", 1, "O destino das cópias /tmp está no mesmo disco que o backup"},
};

class RefusedDestinationTest : public CopyTest, public testing::WithParamInterface<RefusedCase> {};

// The remote is there for its configuration file, which names "nas" and "ruim" and so lacks
// "outro".
TEST_P(RefusedDestinationTest, IsToldAndTheLocalBackupStays)
{
    QTemporaryDir served;
    const SftpRemote remote(served.path());
    const CommandRun run = With(&remote, BackupTo(QString::fromUtf8(GetParam().destination)));
    EXPECT_EQ(run.status, GetParam().status);
    // With status 2 there must be no backup at all, and with status 1 there must be one.
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().text))) << run.err.toStdString();
    // Refused as usage, nothing ran; refused at the copy, the backup stands.
    EXPECT_EQ(QFile::exists(Path(QStringLiteral("DUV.FBK"))), GetParam().status == 1);
}

INSTANTIATE_TEST_SUITE_P(Destinations, RefusedDestinationTest, testing::ValuesIn(kRefused), NamedByWhat());

// Checks the copy's age in the status command with a fresh copy, an old one and a destination that
// cannot be read.
TEST_F(CopyTest, StatusTellsTheNewestCopysAge)
{
    QTemporaryDir folder;
    const SmallDisk disk(folder.path(), 64 << 20);
    ASSERT_TRUE(disk.mounted());
    ASSERT_EQ(Task(BackupTo(folder.path(), {QStringLiteral("--verificar")})).status, 0);
    const QStringList status{QStringLiteral("estado"), Path(QStringLiteral("DUV.FDB")), QStringLiteral("--copias"),
                             folder.path()};

    CommandRun run = Task(status);
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("; cópia %1/").arg(folder.path()))) << run.out.toStdString();
    // The age in seconds varies with the run, while the limits are the defaults of 24 h and 26 h.
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral(" idade_copia=\\d+s;86400;93600"))))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("  cópia conferida"))) << run.out.toStdString();

    // An older newest copy: the earlier one's checksum file gone with the new one.
    const QString newest = GoodCopies(folder.path()).value(0);
    const QString old = QStringLiteral("DUV.2020-01-01T0300.FBK");
    // Renaming keeps the file's modification time, so the great age reported below can come only
    // from the date in the name.
    ASSERT_TRUE(QFile::rename(QDir(folder.path()).filePath(newest), QDir(folder.path()).filePath(old)));
    // The checksum file names its copy, so it has to be written anew for the new name; otherwise
    // the copy would not count as good.
    WriteTestFile(QDir(folder.path()).filePath(old + QStringLiteral(".md5")),
                  (Md5(QDir(folder.path()).filePath(old)) + QStringLiteral("  ") + old + u'\n').toUtf8());
    ASSERT_TRUE(QFile::remove(QDir(folder.path()).filePath(newest + QStringLiteral(".md5"))));
    // 5000 days from 2020-01-01 reach into 2033. Until then the copy is past the 24 h warning but
    // within this maximum, hence a warning.
    run = Task(status + QStringList{QStringLiteral("--idade-maxima-copia"), QStringLiteral("5000d")});
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("WARNING - a cópia mais nova tem "))) << run.out.toStdString();
    // The same copy under the default maximum of 26 h is critical.
    run = Task(status);
    EXPECT_EQ(run.status, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("CRITICAL - a cópia mais nova tem "))) << run.out.toStdString();

    // A folder that does not exist is an error in reading the copies, told apart from a folder
    // that holds none.
    run = Task({QStringLiteral("estado"), Path(QStringLiteral("DUV.FDB")), QStringLiteral("--copias"),
                folder.filePath(QStringLiteral("nada"))});
    EXPECT_EQ(run.status, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("CRITICAL - não foi possível ler as cópias em ")))
        << run.out.toStdString();
}

} // namespace
