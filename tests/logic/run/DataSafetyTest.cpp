// Jobs that end early on a real server: each must end in an error box with the
// buttons usable again, keep the earlier backup and the database it would replace,
// and never be called a success.

#include "ExpectedTexts.h"
#include "FolderEntries.h"
#include "QtPrinting.h"
#include "RowsSql.h"
#include "SampleAccounts.h"
#include "ServerFixture.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "run/ProcedureTable.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <memory>

#include <unistd.h>

namespace {

using namespace expected;

// Rows enough that the server is still writing or reading data when a test cuts in.
QString InsertRowsSql(int rows)
{
    // Each text is its row number padded on the left to 100 characters: row 7 holds 99 x's and a
    // 7. The table ROWS_ has to exist already.
    return RowsSql(QStringLiteral("ROWS_"), QStringLiteral(":i, lpad(:i, 100, 'x')"), rows);
}

// Common ground of the tests below: make a database and a good backup, spoil something, Run a
// procedure, then let ExpectOneError judge the front end while the test checks the files and data.
// The inherited constructors let ServerGoneTest hand in a server of its own.
class DataSafetyTest : public ServerFixture {
protected:
    using ServerFixture::ServerFixture;

    // A database with the marker and `rows` rows, and a good backup of it.
    void MakeDatabaseAndBackup(int rows)
    {
        // The table is committed before the inserts that use it.
        CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("original"),
                       QStringLiteral("create table ROWS_ (ID integer, TXT varchar(100));\ncommit;\n") +
                           InsertRowsSql(rows));
        Run(kDuvDatabase, Procedure::Backup);
        // A set-up backup that failed would make the test meaningless, so this is fatal and prints
        // the error boxes.
        ASSERT_EQ(frontEnd_.Events(QStringLiteral("info")).size(), 1) << Errors().toStdString();
        // Without this the set-up's success box would still be there when ExpectOneError asks for
        // none.
        frontEnd_.events.clear();
    }

    // Checks nothing itself. Callers read the events straight after it, so they count on Start
    // returning only when the run is over.
    void Run(const QString& file, Procedure procedure)
    {
        frontEnd_.Choose(Path(file));
        frontEnd_.Start(procedure);
    }

    QString Errors() const { return frontEnd_.Events(QStringLiteral("error")).join(u'\n'); }

    // One error box, under `heading`, with the server's or the system's words; no
    // success; the buttons back.
    QString ExpectOneError(const QString& heading) const
    {
        const QStringList errors = frontEnd_.Events(QStringLiteral("error"));
        // The checks here are EXPECTs because ASSERT does not compile in a function that returns a
        // value.
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(frontEnd_.Events(QStringLiteral("info")).isEmpty());
        EXPECT_FALSE(frontEnd_.log.contains(kClosingLine));
        EXPECT_TRUE(frontEnd_.startEnabled);
        EXPECT_TRUE(frontEnd_.exitEnabled);
        // value(0) gives an empty string when there was no error box, so the checks below fail
        // without reading past the list.
        const QString error = errors.value(0);
        EXPECT_TRUE(error.startsWith(heading + QStringLiteral("\r\n"))) << error.toStdString();
        return error;
    }

    // Takes the last line of the query's output that is not empty, which holds the count below its
    // heading. No output gives -1, and text that is not a number gives 0, so neither passes for
    // the 20000 or 200000 rows expected.
    int RowCount() const
    {
        const QStringList lines =
            Server()
                .Query(kDuvAccount, Path(kDuvDatabase), QStringLiteral("select count(*) from ROWS_;"))
                .split(u'\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? -1 : lines.last().trimmed().toInt();
    }
};

// Ending of the error when the restore had already set the database aside and had to return it.
QString PutBack(const QString& database)
{
    return QStringLiteral("\r\n\r\nO banco de dados %1 foi devolvido como estava antes da restauração.").arg(database);
}

// Ending of the error when the restore stopped before it touched the database.
QString Unchanged(const QString& database)
{
    return QStringLiteral("\r\n\r\nO banco de dados %1 não foi alterado.").arg(database);
}

// ---- Restores from a backup that is not whole ----

struct DamageCase {
    const char* what;
    // Gets the whole good backup and returns the bytes to put in its place. A plain function
    // pointer, so the lambdas in the cases cannot capture anything.
    QByteArray (*damage)(const QByteArray& backup);
    // The server reports nothing: only the missing closing line tells.
    bool endsQuietly;
    // Only cut short: 2.5, which reads the file itself, ends it quietly.
    bool cutShort = false;
};

// ServerFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class DamagedBackupTest : public DataSafetyTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBackupTest, FailsAndLeavesTheDatabaseAsItWas)
{
    MakeDatabaseAndBackup(20000);
    // Overwrites the good backup in place, under the name the restore will be given.
    WriteTestFile(Path(kDuvBackup), GetParam().damage(Bytes(kDuvBackup)));
    // An attachment rewrites the database's header, so the database is known by its
    // creation date and its data rather than by its bytes.
    const QString createdBefore = CreationDate(kDuvAccount, kDuvDatabase);

    Run(kDuvBackup, Procedure::Restaurar);

    const QString error = ExpectOneError(kRestoreHeading);
    // Half a backup ends quietly on 2.5 and is reported by the server on later releases. The two
    // cases with random bytes are reported on every version.
    const bool quietly = GetParam().endsQuietly || (GetParam().cutShort && Server().Version() == QStringLiteral("2.5"));
    // Compared both ways: the early-end text has to appear in the quiet cases and must not stand
    // in for the server's own words in the others.
    EXPECT_EQ(error.contains(kErrorPrefix + kEndedEarly), quietly) << error.toStdString();
    // How far the restore gets before it fails is not fixed by the case, so either ending will do.
    EXPECT_TRUE(error.endsWith(PutBack(Path(kDuvDatabase))) || error.endsWith(Unchanged(Path(kDuvDatabase))))
        << error.toStdString();
    EXPECT_EQ(Files(), (QStringList{kDuvBackup, kDuvDatabase})) << "no safety copy is left behind";
    // The backup holds the same marker and rows, so those alone could not tell the old database
    // from a restored one. A restored one would have a new creation date.
    EXPECT_EQ(CreationDate(kDuvAccount, kDuvDatabase), createdBefore);
    EXPECT_EQ(Marker(kDuvAccount, kDuvDatabase), QStringLiteral("original"));
    EXPECT_EQ(RowCount(), 20000);
}

INSTANTIATE_TEST_SUITE_P(Backups, DamagedBackupTest,
                         // The restore reads its backup as the input this client sends: one cut
                         // short ends that input early, which the server reports.
                         testing::Values(DamageCase{"truncated to half",
                                                    [](const QByteArray& b) { return b.left(b.size() / 2); }, false,
                                                    true},
                                         DamageCase{"random bytes after a valid start",
                                                    [](const QByteArray& b) {
                                                        // A quarter of the real backup is kept and the rest
                                                        // filled up to the original size, so that the length
                                                        // gives no hint of the damage.
                                                        QByteArray damaged = b.left(b.size() / 4);
                                                        // The fixed seed gives the same bytes on each run,
                                                        // so a failure can be repeated.
                                                        QRandomGenerator random(7);
                                                        while (damaged.size() < b.size())
                                                            damaged.append(char(random.bounded(256)));
                                                        return damaged;
                                                    },
                                                    false},
                                         DamageCase{"random bytes only",
                                                    [](const QByteArray& b) {
                                                        // Nothing of the real backup is kept but its size,
                                                        // so even the start of the file is wrong.
                                                        QByteArray damaged;
                                                        QRandomGenerator random(11);
                                                        while (damaged.size() < b.size())
                                                            damaged.append(char(random.bounded(256)));
                                                        return damaged;
                                                    },
                                                    false}),
                         NamedByWhat());

TEST_F(DataSafetyTest, ARefusedRestoreLeavesADatabaseInUseAlone)
{
    // Ten rows are enough, since nothing here depends on catching the server at work.
    MakeDatabaseAndBackup(10);
    {
        // Restore with replace refuses a database in use.
        const HeldAttachment attachment(Server(), kDuvAccount, Path(kDuvDatabase));
        // Run inside the block, while the attachment is held; it is gone before the checks below
        // query the database.
        Run(kDuvBackup, Procedure::Restaurar);
    }
    const QString error = ExpectOneError(kRestoreHeading);
    // Only this ending is right here: the refusal comes before the database is set aside, so there
    // is nothing to put back.
    EXPECT_TRUE(error.endsWith(Unchanged(Path(kDuvDatabase)))) << error.toStdString();
    EXPECT_EQ(Files(), (QStringList{kDuvBackup, kDuvDatabase}));
    EXPECT_EQ(Marker(kDuvAccount, kDuvDatabase), QStringLiteral("original"));
}

TEST_F(DataSafetyTest, ARestoreIntoANewDatabaseLeavesNoPartOfItBehind)
{
    MakeDatabaseAndBackup(20000);
    // With no database at the target, a failed restore has no earlier one to return, only its own
    // unfinished file to remove.
    ASSERT_TRUE(QFile::remove(Path(kDuvDatabase)));
    // Both arguments are worked out before the call, so the backup is read and measured before it
    // is overwritten with its first half.
    WriteTestFile(Path(kDuvBackup), Bytes(kDuvBackup).left(QFileInfo(Path(kDuvBackup)).size() / 2));

    Run(kDuvBackup, Procedure::Restaurar);

    const QString error = ExpectOneError(kRestoreHeading);
    EXPECT_TRUE(
        error.endsWith(QStringLiteral("\r\n\r\nO banco de dados incompleto %1 foi removido.").arg(Path(kDuvDatabase))))
        << error.toStdString();
    // Neither the unfinished database nor any other file is left beside the backup.
    EXPECT_EQ(Files(), QStringList{kDuvBackup});
}

// A fresh server lets an account create a database only once granted: the error says
// what to grant, and to whom, and the database stays.
TEST_F(DataSafetyTest, ARestoreTheAccountMayNotCreateSaysWhatToGrant)
{
    if (Server().Version() == QStringLiteral("2.5")) GTEST_SKIP() << "Firebird 2.5 has no CREATE DATABASE grant";
    // An account used for this test alone, so that revoking its right does not disturb the tests
    // that use the other accounts.
    const QString account = QStringLiteral("QMTMEK");
    const QString database = QStringLiteral("MEKDADOS.FDB");
    CreateDatabase(account, database, QStringLiteral("original"));
    frontEnd_.Choose(Path(database));
    frontEnd_.Start(Procedure::Backup);
    ASSERT_EQ(frontEnd_.Events(QStringLiteral("info")).size(), 1) << Errors().toStdString();
    // Drops the success box of the backup, as MakeDatabaseAndBackup does for its own.
    frontEnd_.events.clear();
    // The first letter picks the preposition: "grant" gives "grant create database to user QMTMEK"
    // and "revoke" gives "revoke create database from user QMTMEK". Both run as SYSDBA.
    const auto grant = [&](const char* statement) {
        Server().Query(QStringLiteral("SYSDBA"), Path(database),
                       QStringLiteral("%1 create database %2 user %3;\ncommit;\n")
                           .arg(QLatin1String(statement), QLatin1String(statement[0] == 'g' ? "to" : "from"), account));
    };
    // Only after the database and its backup exist, since creating the database needs the right
    // too.
    grant("revoke");
    {
        // Given back however the test goes: the server is every later test's too.
        const std::shared_ptr<void> regrant(nullptr, [&](void*) { grant("grant"); });
        // The right is granted again when the block ends, because a shared_ptr calls its deleter
        // even for a null pointer.
        Run(QStringLiteral("MEKDADOS.FBK"), Procedure::Restaurar);
    }

    const QString error = ExpectOneError(kRestoreHeading);
    // The server's own words have to be kept beside the advice that the next check looks for.
    EXPECT_TRUE(error.contains(QStringLiteral("no permission for CREATE access to DATABASE"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("\r\nO servidor não deixa a conta QMTMEK criar bancos de dados. Como "
                                              "SYSDBA, conceda a permissão: GRANT CREATE DATABASE TO USER QMTMEK;")))
        << error.toStdString();
    EXPECT_EQ(Marker(account, database), QStringLiteral("original"));
}

TEST_F(DataSafetyTest, ACompleteRestoreLeavesNoSafetyCopy)
{
    MakeDatabaseAndBackup(10);
    // Changed after the backup was made, so that finding "original" at the end proves the restore
    // replaced the data.
    SetMarker(kDuvAccount, kDuvDatabase, QStringLiteral("changed later"));
    Run(kDuvBackup, Procedure::Restaurar);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().toStdString();
    EXPECT_EQ(Files(), (QStringList{kDuvBackup, kDuvDatabase}));
    EXPECT_EQ(Marker(kDuvAccount, kDuvDatabase), QStringLiteral("original"));
}

// ---- Backups that cannot be completed ----

// Makes a folder unwritable even for root, as long as it lives.
class ImmutableFolder {
public:
    // The flag stops entries from being added, renamed or removed in the folder. Existing files
    // can still be read, and ok() tells whether it was set.
    explicit ImmutableFolder(QString path) : path_(std::move(path)) { ok_ = Chattr(QStringLiteral("+i")); }
    // Has to run before the folder is cleaned up, because nothing in it can be deleted while the
    // flag is on.
    ~ImmutableFolder() { Chattr(QStringLiteral("-i")); }
    bool ok() const { return ok_; }

private:
    // execute waits for the command and returns its exit code, or a negative number when it cannot
    // be started, so a system without chattr counts as a failure too.
    bool Chattr(const QString& flag) const { return QProcess::execute(QStringLiteral("chattr"), {flag, path_}) == 0; }
    QString path_;
    bool ok_ = false;
};

// I3: the run's record is written before the backup's file, which is made before the
// server is asked, so the folder refuses the record first.
TEST_F(DataSafetyTest, ABackupIntoAFolderNobodyCanWriteKeepsTheEarlierBackup)
{
    MakeDatabaseAndBackup(10);
    const QByteArray earlier = Bytes(kDuvBackup);
    {
        // Locked only now, because the set-up had to write its backup here. The block's end
        // unlocks the folder before the checks.
        const ImmutableFolder locked(Folder());
        ASSERT_TRUE(locked.ok()) << "chattr +i needs root on ext4";
        Run(kDuvDatabase, Procedure::Backup);
    }
    const QString error = ExpectOneError(kBackupHeading);
    EXPECT_TRUE(error.startsWith(kBackupHeading +
                                 QStringLiteral("\r\nNão foi possível gravar o registro de execução ") +
                                 Path(QStringLiteral("DUV.FDB.execucao"))))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("Nada foi alterado."))) << error.toStdString();
    EXPECT_EQ(Bytes(kDuvBackup), earlier);
    // No record and no half-made backup may remain next to the two files.
    EXPECT_EQ(Files(), (QStringList{kDuvBackup, kDuvDatabase}));
}

TEST_F(DataSafetyTest, AReindexWhoseBackupFailsLeavesNoTemporaryBackupNorNote)
{
    MakeDatabaseAndBackup(10);
    const QString createdBefore = CreationDate(kDuvAccount, kDuvDatabase);
    // Queues a "no" for a confirmation the run may ask for.
    frontEnd_.confirmAnswers.push_back(false);
    {
        const ImmutableFolder locked(Folder());
        ASSERT_TRUE(locked.ok()) << "chattr +i needs root on ext4";
        Run(kDuvDatabase, Procedure::Reindexar);
    }
    const QString error = ExpectOneError(kReindexHeading);
    // The message must not speak of a backup that was kept, since none could be made.
    EXPECT_FALSE(error.contains(QStringLiteral("mantido"))) << error.toStdString();
    EXPECT_TRUE(TemporaryBackups().isEmpty());
    // The same creation date shows that the database was not rebuilt.
    EXPECT_EQ(CreationDate(kDuvAccount, kDuvDatabase), createdBefore);
}

TEST_F(DataSafetyTest, ABackupThatCannotTakeItsNameReportsItAndKeepsTheNewBackup)
{
    MakeDatabaseAndBackup(10);
    ASSERT_TRUE(QFile::remove(Path(kDuvBackup)));
    // A folder in the backup's place cannot be renamed over.
    ASSERT_TRUE(QDir(Folder()).mkpath(kDuvBackup + QStringLiteral("/inside")));

    Run(kDuvDatabase, Procedure::Backup);

    const QString error = ExpectOneError(kBackupHeading);
    // The finished backup still carries its temporary name, which is found by this part of it.
    const QStringList kept = Files().filter(QStringLiteral("DUV.BACKUP-"));
    // Fatal, because first() below needs an entry in the list.
    ASSERT_EQ(kept.size(), 1) << Files().join(u' ').toStdString();
    EXPECT_TRUE(error.startsWith(kBackupHeading +
                                 QStringLiteral("\r\nO backup foi gerado, mas não foi possível "
                                                "gravá-lo como ") +
                                 Path(kDuvBackup) + QStringLiteral(": ")))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("\r\nO novo backup foi mantido em ") + Path(kept.first())))
        << error.toStdString();
    // The file the message points to has to hold something, not merely exist.
    EXPECT_GT(QFileInfo(Path(kept.first())).size(), 0);
}

TEST_F(DataSafetyTest, ABackupOntoAFullDiskKeepsTheEarlierBackup)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
    // The earlier backup is of the database with few rows; the new one needs more
    // room than the disk has left.
    MakeDatabaseAndBackup(10);
    // Taken before the rows are added, so it is the small backup that has to survive.
    const QByteArray earlier = Bytes(kDuvBackup);
    Server().Query(kDuvAccount, Path(kDuvDatabase), InsertRowsSql(60000));
    const QByteArray database = Bytes(kDuvDatabase);

    const QString disk = Path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(disk));
    // Room for the two copies written below and about 1 MiB more: the copies fit, and the new
    // backup runs out of space on the way.
    const SmallDisk small(disk, database.size() + earlier.size() + 1024 * 1024);
    ASSERT_TRUE(small.mounted());
    WriteTestFile(disk + QStringLiteral("/DUV.FDB"), database);
    WriteTestFile(disk + QStringLiteral("/DUV.FBK"), earlier);

    frontEnd_.Choose(disk + QStringLiteral("/DUV.FDB"));
    frontEnd_.Start(Procedure::Backup);

    const QString error = ExpectOneError(kBackupHeading);
    EXPECT_TRUE(error.contains(kErrorPrefix)) << error.toStdString();
    EXPECT_EQ(FileContent(disk + QStringLiteral("/DUV.FBK")), earlier);
    // The part of the new backup that was written is removed, which also gives the space back.
    EXPECT_EQ(FolderEntries(disk), (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}));
}

// ---- The password file ----

struct PasswordFileCase {
    const char* what;
    void (*make)(const QString& path);
    // Only a part of the notice, as it is searched for with contains.
    const char* notice; // what the identification's notice says of it
};

class PasswordFileTest : public DataSafetyTest, public testing::WithParamInterface<PasswordFileCase> {};

TEST_P(PasswordFileTest, TheServerRefusesAndNothingChanges)
{
    // No backup is made first, so the database is the only file expected at the end.
    Server().CreateDatabase(kDuvAccount, Path(kDuvDatabase), QStringLiteral("create table T (V varchar(60));"));
    // Removes the fixture's working password file, so that the case can put its own entry at that
    // path.
    QFile::remove(passwords_.Path());
    GetParam().make(passwords_.Path());

    Run(kDuvDatabase, Procedure::Backup);

    const QStringList notices = frontEnd_.Events(QStringLiteral("notice"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(QString::fromUtf8(GetParam().notice))) << notices.first().toStdString();
    // The account's real password on this server must not turn up in the notice.
    EXPECT_FALSE(notices.first().contains(Server().Password(kDuvAccount)));
    // The notice does not stop the run: it goes on without a password, and the error box comes
    // from the server's refusal.
    const QString error = ExpectOneError(kBackupHeading);
    EXPECT_TRUE(error.contains(kErrorPrefix)) << error.toStdString();
    EXPECT_EQ(Files(), QStringList{kDuvDatabase});
}

INSTANTIATE_TEST_SUITE_P(
    Files, PasswordFileTest,
    testing::Values(
        // A link that loops cannot be opened, even by root, as an unreadable file cannot.
        PasswordFileCase{"unreadable", [](const QString& path) { ASSERT_TRUE(QFile::link(path, path)); },
                         "Não foi possível ler o arquivo de senhas"},
        PasswordFileCase{"a directory", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); },
                         "não é um arquivo comum"},
        PasswordFileCase{"lines without an equals sign",
                         [](const QString& path) {
                             // None of the lines gives QMTDUV a password: its name stands without
                             // an equals sign, the second line has none either, the third is empty
                             // and the last has no account before its sign.
                             WriteTestFile(path, "QMTDUV\nsenha sem conta\n\n=orphan\n");
                             // A file that group or others may read is refused for its mode, with
                             // another notice, so the rights are narrowed to the owner for the
                             // lines to be looked at.
                             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                         },
                         "Não há senha para a conta QMTDUV"}),
    NamedByWhat());

// ---- A server that goes away ----

// A server of its own, which the tests kill and start again.
PrivateFirebird& VictimServer()
{
    // Started at the first call and shared by the tests of ServerGoneTest. Being separate from the
    // other tests' server, it can be killed without touching them.
    static PrivateFirebird server;
    return server;
}

class ServerGoneTest : public DataSafetyTest {
protected:
    ServerGoneTest() : DataSafetyTest(VictimServer()) {}
    // Starts the server again for the next test, which shares it. This body runs before the base
    // destructors, so the server is back when the fixture cleans up.
    ~ServerGoneTest() override
    {
        if (killed_) Server().Resume();
    }

    // Kills the server at the first log line that holds `text`.
    void KillAt(const QString& text)
    {
        // The text is captured by value because the handler outlives this call. It acts while the
        // run is going on, and killed_ keeps later matching lines from killing the server twice.
        frontEnd_.onEvent = [this, text](const QString& event) {
            if (!killed_ && event.startsWith(QStringLiteral("log: ")) && event.contains(text)) Kill();
        };
    }
    void Kill()
    {
        Server().Kill();
        killed_ = true;
    }

    // Tells the tests that the kill really happened, and the destructor that the server has to be
    // started again.
    bool killed_ = false;
};

TEST_F(ServerGoneTest, AServerKilledMidBackupLeavesTheEarlierBackup)
{
    MakeDatabaseAndBackup(200000);
    const QByteArray earlier = Bytes(kDuvBackup);
    // Set only after the set-up, whose own backup logs the same kind of line and would have killed
    // the server too soon.
    KillAt(QStringLiteral("records written"));

    Run(kDuvDatabase, Procedure::Backup);

    // With the server still alive at the end, the checks below would say nothing about a broken
    // backup.
    ASSERT_TRUE(killed_) << "the backup ended before the server could be killed";
    const QString error = ExpectOneError(kBackupHeading);
    EXPECT_TRUE(error.contains(kErrorPrefix)) << error.toStdString();
    EXPECT_EQ(Bytes(kDuvBackup), earlier);
    // The part of the new backup already received is gone, although the server never closed the
    // job.
    EXPECT_EQ(Files(), (QStringList{kDuvBackup, kDuvDatabase}));
}

// I5, I7: the server that dies cannot judge the restore usable, so the copy goes back.
TEST_F(ServerGoneTest, AServerKilledMidRestorePutsTheDatabaseBack)
{
    MakeDatabaseAndBackup(200000);
    const QString createdBefore = CreationDate(kDuvAccount, kDuvDatabase);
    KillAt(QStringLiteral("records restored"));

    Run(kDuvBackup, Procedure::Restaurar);

    ASSERT_TRUE(killed_) << "the restore ended before the server could be killed";
    const QString error = ExpectOneError(kRestoreHeading);
    // Records were already being restored, so the old database had been set aside and this is the
    // only right ending.
    EXPECT_TRUE(error.endsWith(PutBack(Path(kDuvDatabase)))) << error.toStdString();
    EXPECT_EQ(Files(), (QStringList{kDuvBackup, kDuvDatabase}));
    // The checks below query the database and need a running server. Clearing killed_ keeps the
    // destructor from starting it a second time.
    Server().Resume();
    killed_ = false;
    EXPECT_EQ(CreationDate(kDuvAccount, kDuvDatabase), createdBefore);
    EXPECT_EQ(RowCount(), 200000);
}

TEST_F(ServerGoneTest, NoServerOnThePortFailsEachProcedureAndChangesNothing)
{
    MakeDatabaseAndBackup(10);
    const QByteArray backup = Bytes(kDuvBackup);
    // Comparing the database byte by byte works here because no server is up to attach to it and
    // rewrite its header.
    const QByteArray database = Bytes(kDuvDatabase);
    Kill();

    for (const auto& [file, procedure, heading] : {std::tuple{kDuvDatabase, Procedure::Backup, kBackupHeading},
                                                   std::tuple{kDuvBackup, Procedure::Restaurar, kRestoreHeading},
                                                   std::tuple{kDuvDatabase, Procedure::Reindexar, kReindexHeading}}) {
        SCOPED_TRACE(heading.toStdString());
        // Each round has to begin empty, or ExpectOneError would count the error box of the round
        // before.
        frontEnd_.events.clear();
        // Queued for every procedure, so that a run that asks for confirmation finds an answer.
        frontEnd_.confirmAnswers.push_back(false);
        Run(file, procedure);
        const QString error = ExpectOneError(heading);
        EXPECT_TRUE(error.contains(kErrorPrefix)) << error.toStdString();
        EXPECT_EQ(Bytes(kDuvBackup), backup);
        EXPECT_EQ(Bytes(kDuvDatabase), database);
        // Also shows that no temporary backup, record or safety copy is left after any of the
        // three procedures.
        EXPECT_EQ(Files(), (QStringList{kDuvBackup, kDuvDatabase}));
    }
}

} // namespace
