// Backups and restores through the service client against a private Firebird server.
#include "CallRecorders.h"
#include "DatabaseState.h"
#include "Exception.h"
#include "ExpectedTexts.h"
#include "FbClientLibrary.h"
#include "IndexActivation.h"
#include "PrivateFirebird.h"
#include "ServiceClient.h"
#include "UnrestorableIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <clocale>

namespace {

const QString kAccount = QStringLiteral("MKLHEUR2");
// Gives each database two indexes, the primary key's and clientes_nome, and two rows; the index
// tests rely on that number. The commit comes before the inserts because a new table takes rows
// once its creation is committed.
const QString kTable = QStringLiteral("create table clientes (id integer primary key, nome varchar(40));\n"
                                      "create index clientes_nome on clientes (nome);\n"
                                      "commit;\n"
                                      "insert into clientes values (1, 'Ana');\n"
                                      "insert into clientes values (2, 'Bruno');\n");

// Gives each test its own folder, database and backup path on one shared server, with the jobs
// already filled in for a round trip over the same database. A test changes the fields it cares
// about and then calls Backup or Restore.
class ServiceCall : public testing::Test {
protected:
    void SetUp() override
    {
        folder = QDir(server.DataDir())
                     .filePath(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The name of a parameterized test holds a slash, as in "Fail.../closed_port", so more
        // than one level may have to be made.
        QDir().mkpath(folder);
        database = folder + QStringLiteral("/KORV2021.FDB");
        backupFile = folder + QStringLiteral("/KORV2021.FBK");
        server.CreateDatabase(kAccount, database, kTable);
        // A quiet second hands over an empty line; only the server's lines count here.
        calls.onLine = [this](const QString& text) {
            if (!text.isEmpty()) lines << text;
        };
        // The default job restores over the database it was backed up from, which needs replacing
        // to be allowed. Tests that restore to a new file can keep this option.
        restore.options = roReplace;
        backup.database = database;
        backup.backupFiles = QStringList{backupFile};
        restore.database = database;
        restore.backupFiles = QStringList{backupFile};
    }

    void Backup() { client.Run(backup, calls, result); }
    void Restore() { client.Run(restore, calls, result); }

    // An empty path serves a login to the server's services; the readers of state and indexes need
    // the path of the database they attach to.
    DatabaseAddress Address(const QString& path)
    {
        return {QStringLiteral("localhost"), server.Port(), path, kAccount, server.Password(kAccount)};
    }

    // Sorted by id, so that the contents of two databases can be compared as plain text.
    QString Rows(const QString& path)
    {
        return server.Query(kAccount, path, QStringLiteral("select id, nome from clientes order by id;"));
    }

    // Has to stay above client: members are initialized in the order of their declaration, and
    // client's initializer calls Address, which reads server.
    PrivateFirebird& server = PrivateFirebird::Shared();
    QString folder, database, backupFile;
    ServiceClient client{FbClientLibrary::Instance(), Address({})};
    BackupJob backup;
    RestoreJob restore;
    JobResult result;
    RecordingObserver calls;
    // The observer adds to this over all the jobs of a test, so a test that looks at the second
    // job's lines clears it first.
    QStringList lines;
};

// Gives the place of the first line that contains the part, or -1 if none does; callers compare
// with 0 to ask whether it was there.
qsizetype IndexOf(const QStringList& lines, const QString& part)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(part)) return i;
    return -1;
}

TEST_F(ServiceCall, VerboseBackupDeliversTheServerLinesInOrder)
{
    Backup();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("gbak:readied database"))) << lines.first().toStdString();
    const qsizetype created = IndexOf(lines, QStringLiteral("creating file"));
    // The server keeps a name written without quotes in upper case, so the table created as
    // "clientes" is looked for as CLIENTES.
    const qsizetype table = IndexOf(lines, QStringLiteral("CLIENTES"));
    const qsizetype closing = IndexOf(lines, QStringLiteral("closing file, committing, and finishing"));
    // Checked before the comparison below, which would also hold if the line were missing and
    // created were -1.
    EXPECT_GE(created, 0);
    EXPECT_GT(table, created);
    // Holds only if the closing line is the very last one received, so neither a lost tail nor a
    // stray later line would pass.
    EXPECT_EQ(closing, lines.size() - 1) << "the call returned before the job's last line";
    EXPECT_GT(QFileInfo(backupFile).size(), 0);
    EXPECT_EQ(calls.starts, 1);
    EXPECT_EQ(calls.stops, 1);
}

TEST_F(ServiceCall, RestoreReplacesTheExistingDatabase)
{
    const QString before = Rows(database);
    Backup();
    // Changes the data after the backup: Ana goes and Carla comes, so the rows can match the old
    // ones only through the restore.
    server.Query(kAccount, database,
                 QStringLiteral("delete from clientes where id = 1; "
                                "insert into clientes values (3, 'Carla'); commit;"));
    // Without a real difference here the last comparison would prove nothing, so the test stops if
    // the change did not take.
    ASSERT_NE(Rows(database), before);

    // The backup's lines name the table as well and would satisfy the check below.
    lines.clear();
    Restore();
    EXPECT_EQ(Rows(database), before);
    EXPECT_GE(IndexOf(lines, QStringLiteral("CLIENTES")), 0);
}

// One way to make a backup fail. The function spoil alters copies of the login or the job, and
// serverWords is a piece of the message expected in return.
struct Failure {
    const char* name;
    std::function<void(DatabaseAddress&, BackupJob&, PrivateFirebird&)> spoil;
    const char* serverWords;
};

// The fixture is a testing::Test already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ServiceFailures : public ServiceCall, public testing::WithParamInterface<Failure> {};

TEST_P(ServiceFailures, FailWithTheServerWordsAndLeaveTheClientUsable)
{
    // Login and job are copies, which leaves the fixture's own client and backup right for the
    // second half of the test.
    DatabaseAddress login = Address({});
    BackupJob spoilt = backup;
    GetParam().spoil(login, spoilt, server);
    ServiceClient spoiltClient(FbClientLibrary::Instance(), login);
    const QString message = MessageOf([&] { spoiltClient.Run(spoilt, calls, result); });
    EXPECT_TRUE(message.startsWith(expected::kErrorPrefix)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().serverWords))) << message.toStdString();
    // The observer hears of the end once even though Run threw, and also where the login itself
    // was refused.
    EXPECT_EQ(calls.stops, 1);

    // Each call stands alone: the job with the right login and database works.
    lines.clear();
    // Runs on the fixture's client, which shares the library instance with the one that failed.
    EXPECT_NO_THROW(Backup());
    EXPECT_GE(IndexOf(lines, QStringLiteral("closing file")), 0);
}

INSTANTIATE_TEST_SUITE_P(Server, ServiceFailures,
                         testing::Values(Failure{"wrong_password",
                                                 [](DatabaseAddress& a, BackupJob&, PrivateFirebird&) {
                                                     a.password = QStringLiteral("errada");
                                                 },
                                                 "Your user name and password are not defined"},
                                         Failure{"closed_port",
                                                 [](DatabaseAddress& a, BackupJob&, PrivateFirebird&) { a.port = 1; },
                                                 "Unable to complete network request to host"},
                                         Failure{"missing_database",
                                                 [](DatabaseAddress&, BackupJob& b, PrivateFirebird& s) {
                                                     // The folder is one that no test creates, so the
                                                     // server cannot open the file. The words looked for
                                                     // are the path's end, which shows that the message
                                                     // names the file.
                                                     b.database = s.DataDir() + QStringLiteral("/nao-existe/DUV.FDB");
                                                 },
                                                 "nao-existe/DUV.FDB"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A job the server starts and then fails. The server itself may drop the lines it had
// queued when the job fails, so which lines arrive is its business; that the client
// keeps every line it received is shown with the scripted library.
TEST_F(ServiceCall, JobFailingOnTheServerReportsTheServerWords)
{
    restore.backupFiles = QStringList{database}; // a database file is no backup
    restore.database = folder + QStringLiteral("/OUTRO.FDB");
    const QString message = MessageOf([&] { Restore(); });
    EXPECT_TRUE(message.startsWith(expected::kErrorPrefix)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("expected backup description record"))) << message.toStdString();
    EXPECT_TRUE(Rows(database).contains(QStringLiteral("Bruno"))) << "the source was touched";
    EXPECT_FALSE(QFileInfo::exists(restore.database));

    // Puts the real backup back and leaves the target alone, so this restore creates the file that
    // the failed one did not leave behind.
    restore.backupFiles = QStringList{backupFile};
    Backup();
    EXPECT_NO_THROW(Restore());
    EXPECT_EQ(Rows(restore.database), Rows(database));
}

TEST_F(ServiceCall, NonAsciiPathGoesToTheServerAndBackIntact)
{
    // The accents stand in the folder's name as well as in the file names, and the path is used
    // both as a backup's source and as a restore's target.
    const QString accented = folder + QStringLiteral("/Configuração");
    QDir().mkpath(accented);
    const QString source = accented + QStringLiteral("/ção.FDB");
    const QString target = accented + QStringLiteral("/ção.FBK");
    server.CreateDatabase(kAccount, source, kTable);

    backup.database = source;
    backup.backupFiles = QStringList{target};
    Backup();
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_GE(IndexOf(lines, source), 0) << "the server's lines name the path as sent";

    restore.backupFiles = QStringList{target};
    restore.database = accented + QStringLiteral("/restaurado.FDB");
    Restore();
    // The fixture's database was filled by the same script as the accented source, so its rows
    // serve as the expected ones.
    EXPECT_EQ(Rows(restore.database), Rows(database));
    // Read back over an ordinary attachment, by the same name.
    EXPECT_TRUE(ReadDatabaseState(FbClientLibrary::Instance(), Address(restore.database)).Online());
}

TEST_F(ServiceCall, TheStateReadBackListsTheInactiveIndexes)
{
    DatabaseState state = ReadDatabaseState(FbClientLibrary::Instance(), Address(database));
    EXPECT_TRUE(state.Online());
    EXPECT_TRUE(state.inactiveIndices.isEmpty()) << state.inactiveIndices.join(u' ').toStdString();

    // The change has to be committed, since the state is read over another attachment, which sees
    // committed data.
    server.Query(kAccount, database, QStringLiteral("alter index clientes_nome inactive;\ncommit;"));
    state = ReadDatabaseState(FbClientLibrary::Instance(), Address(database));
    EXPECT_TRUE(state.Online());
    EXPECT_EQ(state.inactiveIndices, QStringList{QStringLiteral("CLIENTES_NOME")});
}

// The tables a validation goes through: a view and a temporary table are none of them.
TEST_F(ServiceCall, TheUserTablesLeaveOutViewsAndTemporaryTables)
{
    // The fixture's script makes one table, clientes.
    EXPECT_EQ(ReadUserTableCount(FbClientLibrary::Instance(), Address(database)), 1);
    server.Query(kAccount, database,
                 QStringLiteral("create table pedidos (id integer);\ncreate view nomes as select nome from clientes;\n"
                                "create global temporary table rascunho (id integer);\ncommit;"));
    // Of the three things created, just pedidos adds to the count, so it goes from 1 to 2.
    EXPECT_EQ(ReadUserTableCount(FbClientLibrary::Instance(), Address(database)), 2);
}

TEST_F(ServiceCall, AStateThatCannotBeReadRaisesTheServersWords)
{
    DatabaseAddress address = Address(database);
    address.password = QStringLiteral("errada");
    try {
        ReadDatabaseState(FbClientLibrary::Instance(), address);
        FAIL() << "a wrong password was let in";
    } catch (const Exception& failure) {
        EXPECT_TRUE(failure.Message().startsWith(expected::kErrorPrefix)) << failure.Message().toStdString();
    }
}

// The restore that Firebird 2.5 and 3.0 end as done, leaving the database offline: its
// output and the state read back both tell it. Firebird 4.0 and later fail the job itself,
// and only its output names the index.
TEST_F(ServiceCall, AnUnusableRestoreShowsInItsOutputAndInTheStateReadBack)
{
    const QString source = folder + QStringLiteral("/DUPS.FDB");
    // The table T is created first because the script appended to it works on that table.
    server.CreateDatabase(kAccount, source, QStringLiteral("create table T (V varchar(60));\n") + unrestorable::Sql());
    backup.database = source;
    Backup();
    restore.database = folder + QStringLiteral("/restaurado.FDB");
    // Either outcome can be right here, so the exception is noted and then compared with the
    // server's version: 3.0 must end normally, 4.0 must throw.
    bool failed = false;
    try {
        Restore();
    } catch (const Exception&) {
        failed = true;
    }
    EXPECT_EQ(failed, server.Version().toDouble() >= 4);
    // Checked before the early return because it holds in both outcomes: the result carries what
    // the output told even when Run threw.
    EXPECT_TRUE(result.restore.Activated().contains(unrestorable::kIndex));
    EXPECT_TRUE(result.restore.Problems().contains(QStringLiteral("cannot commit index ") + unrestorable::kIndex))
        << result.restore.Problems().join(u'|').toStdString();
    // The state is read back just for a restore that ended as done.
    if (failed) return;
    const DatabaseState state = ReadDatabaseState(FbClientLibrary::Instance(), Address(restore.database));
    EXPECT_FALSE(state.Online());
    EXPECT_TRUE(state.inactiveIndices.contains(unrestorable::kIndex));
}

// A restore with every index inactive, as a rescue makes it: the primary key's index comes
// first among those to activate, and each is activated on its own.
TEST_F(ServiceCall, ARestoreWithInactiveIndexesHasThemActivatedOneAtATime)
{
    Backup();
    // Replaces the fixture's roReplace altogether; the target is a new file, so the restore can
    // create it.
    restore.options = roDeactivateIdx;
    restore.database = folder + QStringLiteral("/resgate.FDB");
    Restore();
    const DatabaseAddress address = Address(restore.database);
    const QList<InactiveIndex> inactive = ReadInactiveIndexes(FbClientLibrary::Instance(), address);
    // An ASSERT, because the lines below index the list and would read past its end if it were
    // shorter.
    ASSERT_EQ(inactive.size(), 2);
    EXPECT_EQ(inactive[0].constraintType, QStringLiteral("PRIMARY KEY"));
    EXPECT_TRUE(inactive[0].unique);
    EXPECT_EQ(inactive[0].table, QStringLiteral("CLIENTES"));
    EXPECT_EQ(inactive[1].name, QStringLiteral("CLIENTES_NOME"));
    EXPECT_TRUE(inactive[1].constraintType.isEmpty());
    EXPECT_FALSE(inactive[1].unique);
    // An empty optional means the index was activated; otherwise it holds the server's reason. The
    // names are used in the order in which they were read.
    for (const InactiveIndex& index : inactive)
        EXPECT_EQ(ActivateIndex(FbClientLibrary::Instance(), address, index.name), std::nullopt)
            << index.name.toStdString();
    EXPECT_TRUE(ReadDatabaseState(FbClientLibrary::Instance(), address).inactiveIndices.isEmpty());
    EXPECT_EQ(Rows(restore.database), Rows(database));
}

// The index a restore cannot rebuild, restored inactive: activating it gives the server's
// reason with the key, and leaves it inactive in a database that is online.
TEST_F(ServiceCall, AnIndexThatCannotBeActivatedGivesTheServersReasonAndKey)
{
    const QString source = folder + QStringLiteral("/DUPS.FDB");
    server.CreateDatabase(kAccount, source, QStringLiteral("create table T (V varchar(60));\n") + unrestorable::Sql());
    backup.database = source;
    Backup();
    // With its indexes left inactive the same backup restores without an exception, whatever the
    // server's version; the trouble shows up at the activation.
    restore.options = roDeactivateIdx;
    restore.database = folder + QStringLiteral("/resgate.FDB");
    Restore();
    const DatabaseAddress address = Address(restore.database);
    const auto reason = ActivateIndex(FbClientLibrary::Instance(), address, unrestorable::kIndex);
    // Has to stop the test on failure, as the reason is dereferenced next.
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->contains(QStringLiteral("Problematic key value is"))) << reason->toStdString();
    const DatabaseState state = ReadDatabaseState(FbClientLibrary::Instance(), address);
    // Sets this apart from the plain restore of the same data, which can end with the database
    // offline.
    EXPECT_TRUE(state.Online());
    EXPECT_TRUE(state.inactiveIndices.contains(unrestorable::kIndex));
}

// A database shut down in either mode comes back online through the properties action.
TEST_F(ServiceCall, AShutDownDatabaseIsBroughtOnline)
{
    // Keeps the database's path beside the SYSDBA login, since the state is read with the same
    // address after each job.
    DatabaseAddress address = Address(database);
    address.userName = QStringLiteral("SYSDBA");
    address.password = server.Password(QStringLiteral("SYSDBA"));
    ServiceClient properties(FbClientLibrary::Instance(), address);
    // Each pass ends with the database online again, so the second shutdown starts from the same
    // state as the first.
    for (const char* mode : {"single", "full"}) {
        server.Shutdown(QString::fromLatin1(mode), database);
        properties.Run(BringOnlineJob{database}, calls, result);
        EXPECT_TRUE(ReadDatabaseState(FbClientLibrary::Instance(), address).Online()) << mode;
    }
}

} // namespace

// A program starts in the plain C locale, and the stock GoogleTest main would leave it there,
// hence a main of its own.
int main(int argc, char** argv)
{
    // As the program does at start-up, and before the client library is loaded, which
    // fixes its own character set then: these tests run under a UTF-8 locale.
    setlocale(LC_ALL, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
