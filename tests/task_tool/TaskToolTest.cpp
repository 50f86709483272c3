// The unattended command, run as a script or a timer runs it, against the private
// server: exit statuses, its output and the files it leaves.
#include "ExpectedTexts.h"
#include "FolderEntries.h"
#include "NotificationSocket.h"
#include "PseudoTerminal.h"
#include "QtPrinting.h"
#include "SmallDisk.h"
#include "TaskFixture.h"
#include "TestFiles.h"
#include "passwords/OwnerOnlyFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace expected;

// The steps share one folder and must run in this order: the backup writes DUV.FBK, the
// verification and the restore read it, and the reindexing works on the database that the restore
// put back. A step moved or left out changes what the later assertions see.
TEST_F(TaskToolTest, EachProcedureEndToEnd)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("backed up"));

    CommandRun run = Task(On("backup", QStringLiteral("DUV.FDB")));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("gbak:closing file, committing, and finishing")));
    EXPECT_TRUE(run.LastLine().startsWith(QStringLiteral("Backup realizado com sucesso! Tempo Gasto: ")))
        << run.LastLine().toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(u'\x1b')) << "no status line when the output is no terminal";

    run = Task(On("verificar", QStringLiteral("DUV.FBK")));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.LastLine().startsWith(QStringLiteral("Backup verificado com sucesso! Tempo Gasto: ")));
    EXPECT_TRUE(Files().filter(QStringLiteral("VERIFICA")).isEmpty()) << "the scratch database must go";

    // The marker must differ from the one in the backup before the restore runs. Otherwise a
    // restore that did nothing would still leave "backed up" in the database and pass.
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("changed later"));
    run = Task(On("restaurar", QStringLiteral("DUV.FBK")));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.LastLine().startsWith(QStringLiteral("Backup restaurado com sucesso! Tempo Gasto: ")));
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("backed up"));

    run = Task(On("reindexar", QStringLiteral("DUV.FDB"), {QStringLiteral("--copia")}));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.LastLine().startsWith(QStringLiteral("Base de dados reindexada com sucesso! Tempo Gasto: ")));
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("backed up"));
    EXPECT_EQ(Marker(QStringLiteral("DUVORIGINAL.FDB")), QStringLiteral("backed up"));
    // The comparison is of the whole folder, so a leftover scratch or temporary file of an earlier
    // step fails here, as does a missing backup or copy.
    EXPECT_EQ(Files(),
              (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB"), QStringLiteral("DUVORIGINAL.FDB")}));
}

// As a script may write them: the port after an equals sign, the path last.
TEST_F(TaskToolTest, AnOptionsValueMayFollowAnEqualsSign)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("backed up"));
    // The list is written out rather than built by On, because the form and order of the arguments
    // are what is tested. With --verificar just before the path, a parser that gave that option a
    // value would swallow the path and find no file.
    const CommandRun run = Task({QStringLiteral("backup"), QStringLiteral("--porta=") + Port(),
                                 QStringLiteral("--verificar"), Path(QStringLiteral("DUV.FDB"))});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.LastLine().startsWith(QStringLiteral("Backup realizado com sucesso! Tempo Gasto: ")))
        << run.LastLine().toStdString();
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}));
}

// A command line that must fail, with the status and the text it must fail with. The test holds
// the folder to the same condition in every case: the same files as before, and the same marker in
// DUV.FDB.
struct FailureCase {
    const char* what;
    // A function and not a ready list, because the cases are built when the tests are registered,
    // before a fixture exists to give a port or a folder. The lambdas capture nothing, which is
    // what lets them convert to this plain pointer.
    QStringList (*arguments)(const TaskToolTest& test);
    int status;
    // Looked for anywhere in the standard error. An entry that ends in a line feed also pins the
    // end of its line, so text added after the message would fail it.
    QString stderrText;
    // Run as the nightly unit runs it, which names its settings file.
    bool fromSettingsFile = false;
};

class TaskFailureTest : public TaskToolTest, public testing::WithParamInterface<FailureCase> {};

// The test passes this path in the environment and does not create the file. The expected messages
// quote it, so the two cases that use it check that the error points to the settings file instead
// of the command line.
const QString kSettingsFile = QStringLiteral("/etc/utilitario-backup/duv.conf");

TEST_P(TaskFailureTest, ExitsWithItsStatusAndSaysWhy)
{
    // OUTRO.FDB has the same bytes as DUV.FDB under another name. The case of an unrecognised file
    // therefore shows a refusal that the content cannot explain.
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
    QFile::copy(Path(QStringLiteral("DUV.FDB")), Path(QStringLiteral("OUTRO.FDB")));
    // Taken after both databases exist and before the run, so that whatever the command adds,
    // renames or removes shows as a difference.
    const QStringList before = Files();
    QProcessEnvironment environment = Environment();
    if (GetParam().fromSettingsFile) environment.insert(QStringLiteral("UTILITARIO_BACKUP_CONFIGURACAO"), kSettingsFile);
    // RunCommand is called directly because Task builds its own environment and has no place for
    // the extra variable.
    const CommandRun run = RunCommand(QStringLiteral(TASK_TOOL), GetParam().arguments(*this), environment);
    EXPECT_EQ(run.status, GetParam().status) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().stderrText)) << run.err.toStdString();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("original"));
}

// Status 2 goes with what is refused from the arguments and files alone, and status 1 with the
// last case, where the server had to be tried. The port is judged before the file: the "port zero"
// case names DUV.FBK, which is not in the folder, and still expects the message about the port. An
// empty port counts as a missing one, not as an invalid number.
INSTANTIATE_TEST_SUITE_P(
    Runs, TaskFailureTest,
    testing::Values(
        FailureCase{"no arguments", [](const TaskToolTest&) { return QStringList{}; }, 2,
                    QStringLiteral("Uso: utilitario-backup-tarefa backup")},
        FailureCase{"an unknown subcommand",
                    [](const TaskToolTest& t) { return t.On("copiar", QStringLiteral("DUV.FDB")); }, 2,
                    QStringLiteral("Comando desconhecido: copiar")},
        FailureCase{"an option of another subcommand",
                    [](const TaskToolTest& t) {
                        // The option itself exists, since reindexar accepts --copia. The case
                        // shows that options are checked against the subcommand they are given to.
                        return t.On("restaurar", QStringLiteral("DUV.FDB"), {QStringLiteral("--copia")});
                    },
                    2, QStringLiteral("Opção desconhecida para restaurar: --copia")},
        FailureCase{"no port", [](const TaskToolTest& t) { return t.Arguments("backup", QStringLiteral("DUV.FDB")); },
                    2, QStringLiteral("Falta a porta do Firebird")},
        FailureCase{
            "a port that is no number",
            [](const TaskToolTest& t) { return t.OnPort("backup", QStringLiteral("DUV.FDB"), QStringLiteral("abc")); },
            2, BadPort(QStringLiteral("abc")) + u'\n'},
        FailureCase{"a port above 65535",
                    [](const TaskToolTest& t) {
                        // 99999 is a good number that is out of range, so it has to be caught by a
                        // check on the range. Cut to 16 bits it would become 34463 (99999 -
                        // 65536), a port that looks valid.
                        return t.OnPort("backup", QStringLiteral("DUV.FDB"), QStringLiteral("99999"));
                    },
                    2, BadPort(QStringLiteral("99999")) + u'\n'},
        FailureCase{
            "port zero",
            [](const TaskToolTest& t) { return t.OnPort("restaurar", QStringLiteral("DUV.FBK"), QStringLiteral("0")); },
            2, BadPort(QStringLiteral("0")) + u'\n'},
        FailureCase{"a settings file without PORTA",
                    [](const TaskToolTest& t) { return t.OnPort("backup", QStringLiteral("DUV.FDB"), QString()); }, 2,
                    QStringLiteral("Falta a porta do Firebird no arquivo de configuração /etc/utilitario-backup/duv.conf: "
                                   "acrescente a linha PORTA=3050, com a porta em que o servidor escuta "
                                   "(RemoteServicePort no firebird.conf).\n"),
                    true},
        FailureCase{"a wrong PORTA in the settings file",
                    [](const TaskToolTest& t) {
                        // The value starts with a valid port, so a parser that stopped at the
                        // first character that is no digit would accept it as 3050.
                        return t.OnPort("backup", QStringLiteral("DUV.FDB"), QStringLiteral("3050x"));
                    },
                    2,
                    QStringLiteral("Porta inválida no arquivo de configuração /etc/utilitario-backup/duv.conf: "
                                   "PORTA=3050x. Corrija a linha com a porta em que o servidor Firebird escuta "
                                   "(RemoteServicePort no firebird.conf, 3050 por padrão), um número de 1 a 65535.\n"),
                    true},
        FailureCase{"a missing file", [](const TaskToolTest& t) { return t.On("backup", QStringLiteral("NADA.FDB")); },
                    2, QStringLiteral("Arquivo não encontrado")},
        FailureCase{"a file that is not recognised",
                    [](const TaskToolTest& t) { return t.On("backup", QStringLiteral("OUTRO.FDB")); }, 2,
                    InvalidNoticeWithHelp(QStringLiteral("\n")) + u'\n'},
        FailureCase{"a database given to restore",
                    [](const TaskToolTest& t) { return t.On("restaurar", QStringLiteral("DUV.FDB")); }, 2,
                    TypeNoticeWithHelp(QStringLiteral("\n")) + u'\n'},
        FailureCase{"no server on the port",
                    [](const TaskToolTest& t) { return t.OnPort("backup", QStringLiteral("DUV.FDB"), ClosedPort()); },
                    1, kBackupHeading + u'\n' + kErrorPrefix}),
    NamedByWhat());

// The database is copied onto a small filesystem that has room for it and little more, so the
// backup cannot fit. The run must find that out by itself, before the server starts writing.
TEST_F(TaskToolTest, TooLittleRoomExitsWithOneBeforeTheServerIsAsked)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
    // The 20000 extra rows make the backup's needs larger than the margin left on the disk below.
    // With the default 10 rows, the room might be enough.
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"), 20000);
    const QString disk = Path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(disk));
    const QByteArray database = FileContent(Path(QStringLiteral("DUV.FDB")));
    // The size is the database's plus 64 KiB (65536 bytes), so after the copy at most that much is
    // free. The filesystem is mounted over the folder, hence the order: make the folder, mount,
    // then copy the file in.
    const SmallDisk small(disk, database.size() + (64 << 10));
    ASSERT_TRUE(small.mounted());
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("DUV.FDB")), disk + QStringLiteral("/DUV.FDB")));

    const CommandRun run = Task(On("backup", QStringLiteral("disk/DUV.FDB"), {QStringLiteral("--verificar")}));

    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains(kBackupHeading + QStringLiteral("\nEspaço insuficiente em %1: são necessários ").arg(disk)))
        << run.err.toStdString();
    // The lines the server sends start with "gbak:", so their absence shows that no backup was
    // begun.
    EXPECT_FALSE(run.out.contains(QStringLiteral("gbak:"))) << run.out.toStdString();
    // The command's lock aside, the disk holds what it held.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("DUV.FDB"), QStringLiteral("DUV.FDB.lock")}));
    // The same files could still hold other bytes, so the content is compared too. It is compared
    // inside EXPECT_TRUE because EXPECT_EQ would print both databases in full on a failure.
    QFile copy(disk + QStringLiteral("/DUV.FDB"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == database);
}

TEST_F(TaskToolTest, AWrongPasswordFailsWithTheServersWords)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
    // The database is created first and the password replaced afterwards, so the run under test is
    // the one that meets the wrong password. The file lies in the test's own configuration folder,
    // which Environment hands to the command.
    WriteOwnerOnlyFile(config_.filePath(QStringLiteral("utilitario-backup/senhas")), "QMTDUV=errada\n");
    const CommandRun run = Task(On("backup", QStringLiteral("DUV.FDB")));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(kBackupHeading + u'\n' + kErrorPrefix)) << run.err.toStdString();
    // The program's own texts are in Portuguese and say "senha", so the English word shows that
    // the server's message was passed on.
    EXPECT_TRUE(run.err.contains(QStringLiteral("password"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("DUV.FBK"))));
}

// What the server refused, or would refuse, is followed by what to check or set: the
// port it was asked on, the account and its password file, the command that sets it.
struct RefusalCase {
    const char* what;
    // Null and empty mean different things here, so test for null before looking at the first
    // character.
    const char* passwords; // the password file's text; empty: the test's own; nullptr: no file
    bool serverThere;
    const char* procedure;
    QStringList more; // after the port
    int status;
    // When this is empty the test also requires that no server error prefix appears, so leaving it
    // out of a case where the server does answer makes that case fail.
    QString serverWords; // what the server's refusal begins with; empty: the server is never asked
    // The end of the standard error, for the port and the password file.
    QString (*expected)(const QString& port, const QString& passwordFile);
};

class TaskRefusalTest : public TaskToolTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(TaskRefusalTest, SaysWhatToCheckOrSet)
{
    const RefusalCase& c = GetParam();
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
    // A procedure that reads a backup is refused at its restore, the server's first call.
    const bool readsBackup = QLatin1String(c.procedure) == QLatin1String("verificar");
    // The backup has to be taken here, while the password file and the port are still the good
    // ones. After the changes below it would be refused like the run under test.
    if (readsBackup) {
        ASSERT_EQ(Task(On("backup", QStringLiteral("DUV.FDB"))).status, 0);
    }
    const QString passwordFile = config_.filePath(QStringLiteral("utilitario-backup/senhas"));
    // The null test comes first because the next branch dereferences the pointer. An empty text
    // matches neither branch and leaves the fixture's password file as it is.
    if (!c.passwords)
        ASSERT_TRUE(QFile::remove(passwordFile));
    else if (*c.passwords)
        WriteOwnerOnlyFile(passwordFile, c.passwords);
    const QString port = c.serverThere ? Port() : ClosedPort();
    // For verificar the list already holds DUV.FBK from the backup above, so the later comparison
    // also shows that a refused verification leaves the backup there and no scratch database
    // behind.
    const QStringList before = Files();

    const CommandRun run =
        Task(OnPort(c.procedure, readsBackup ? QStringLiteral("DUV.FBK") : QStringLiteral("DUV.FDB"), port, c.more));

    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    // The advice must be the last thing printed. A contains would also accept it above the
    // server's error, where it is easily missed.
    EXPECT_TRUE(run.err.endsWith(c.expected(port, passwordFile))) << run.err.toStdString();
    if (c.serverWords.isEmpty())
        EXPECT_FALSE(run.err.contains(kErrorPrefix)) << run.err.toStdString();
    else
        EXPECT_TRUE(run.err.contains(c.serverWords)) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("gbak:"))) << run.out.toStdString();
    EXPECT_EQ(Files(), before);
}

// The port is unnamed because the text does not depend on it. The parameter stays so that the
// function fits the type of RefusalCase::expected.
QString NoPasswordInTheFile(const QString&, const QString& file)
{
    return QStringLiteral("Não há senha para a conta QMTDUV no arquivo de senhas %1.\nDefina-a com: "
                          "utilitario-backup-senha definir QMTDUV\n")
        .arg(file);
}

// The text starts with a line feed, so the comparison with the end of the standard error also
// proves that the advice begins on a line of its own, below the server's words.
QString NoServerOnThePort(const QString& port, const QString&)
{
    return QStringLiteral("\nNenhum servidor Firebird respondeu em localhost na porta %1. Confira se o servidor está "
                          "rodando e em que porta ele escuta (RemoteServicePort no firebird.conf).\n")
        .arg(port);
}

// Status 1 marks the cases where the server was tried, status 2 those where the missing password
// was found beforehand. The entry for MKLHEUR2 makes a password file that exists and has content,
// but nothing for QMTDUV, which calls for another message than a file that does not exist. In the
// last case recuperar must refuse before it fetches a copy, which the unchanged folder confirms.
INSTANTIATE_TEST_SUITE_P(
    Logins, TaskRefusalTest,
    testing::Values(
        RefusalCase{"no server on the port", "", false, "backup", {}, 1,
                    kBackupHeading + u'\n' + kErrorPrefix +
                        QStringLiteral("Unable to complete network request to host \"localhost\"."),
                    NoServerOnThePort},
        RefusalCase{"no server on the port for a restore", "", false, "verificar", {}, 1,
                    kVerifyHeading + u'\n' + kErrorPrefix +
                        QStringLiteral("Unable to complete network request to host \"localhost\"."),
                    NoServerOnThePort},
        RefusalCase{"a wrong password", "QMTDUV=errada\n", true, "backup", {}, 1, kBackupHeading + u'\n' + kErrorPrefix,
                    [](const QString&, const QString& file) {
                        return QStringLiteral("\nO servidor recusou a conta QMTDUV com a senha do arquivo de senhas "
                                              "%1. Defina a senha certa com: utilitario-backup-senha definir QMTDUV\n")
                            .arg(file);
                    }},
        RefusalCase{"no password for the account", "MKLHEUR2=outra\n", true, "backup", {}, 2, {},
                    NoPasswordInTheFile},
        RefusalCase{"no password file", nullptr, true, "backup", {}, 2, {},
                    [](const QString&, const QString& file) {
                        return QStringLiteral("Não há senha para a conta QMTDUV: o arquivo de senhas %1 não existe."
                                              "\nDefina-a com: utilitario-backup-senha definir QMTDUV\n")
                            .arg(file);
                    }},
        RefusalCase{"no password before a copy is fetched",
                    "MKLHEUR2=outra\n",
                    true,
                    "recuperar",
                    {QStringLiteral("--copias"), QStringLiteral("/tmp")},
                    2,
                    {},
                    NoPasswordInTheFile}),
    NamedByWhat());

TEST_F(TaskToolTest, ACorruptBackupFailsVerificationAndRestoreAndTheDatabaseSurvives)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"), 20000);
    ASSERT_EQ(Task(On("backup", QStringLiteral("DUV.FDB"))).status, 0);
    QFile backup(Path(QStringLiteral("DUV.FBK")));
    // The first half stays as the backup wrote it, so the command still takes the file for a
    // backup. The failure then comes from the restore itself, with status 1, and not from the
    // check of the arguments, which would give 2.
    ASSERT_TRUE(backup.resize(backup.size() / 2));

    CommandRun run = Task(On("verificar", QStringLiteral("DUV.FBK")));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(kVerifyHeading + u'\n' + kErrorPrefix)) << run.err.toStdString();
    EXPECT_TRUE(Files().filter(QStringLiteral("VERIFICA")).isEmpty()) << "the scratch database must go";

    // The same damaged file is now restored over an existing database. The message says the
    // database was given back as it was, and reading the marker afterwards proves that it opens
    // and holds its old row.
    run = Task(On("restaurar", QStringLiteral("DUV.FBK")));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(kRestoreHeading + u'\n' + kErrorPrefix)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("foi devolvido como estava antes da restauração")))
        << run.err.toStdString();
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("original"));
}

TEST_F(TaskToolTest, RetentionKeepsTheNewestGoodBackupsAndNoForeignFileIsTouched)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
    // Each name misses the form DUV.<date>T<time>.FBK in one way: a word for the date, a date
    // without a time, and two other base names. The last two carry dates from 2020, so a looser
    // match would remove them first as the oldest. Empty files will do, since what counts is
    // whether the names survive.
    const QStringList foreign{QStringLiteral("DUV.velho.FBK"), QStringLiteral("DUV.2026-12-10.FBK"),
                              QStringLiteral("DUVX.2020-01-01T0300.FBK"), QStringLiteral("OUTRO.2020-01-01T0300.FBK")};
    for (const QString& name : foreign) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList backup = On("backup", QStringLiteral("DUV.FDB"),
                                  {QStringLiteral("--verificar"), QStringLiteral("--manter"), QStringLiteral("2")});
    // Four nights: each run's current backup is dated by when it was written.
    for (int night = 11; night <= 14; ++night) {
        // The run on night 12 renames the backup dated the 11th to DUV.2026-12-11T0300.FBK and
        // writes a new DUV.FBK. After night 13 the generations of the 11th and 12th are there.
        // Night 14 adds the 13th, which makes three, and removes the 11th. So --manter 2 leaves
        // two dated generations besides the current backup.
        ASSERT_EQ(Task(backup).status, 0);
        QFile current(Path(QStringLiteral("DUV.FBK")));
        // setFileTime works on an open file, hence the open without any write. The QFile closes at
        // the end of each pass, before the next run renames the backup.
        ASSERT_TRUE(current.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            current.setFileTime(QDateTime(QDate(2026, 12, night), QTime(3, 0)), QFileDevice::FileModificationTime));
    }
    QStringList expected =
        foreign + QStringList{QStringLiteral("DUV.2026-12-12T0300.FBK"), QStringLiteral("DUV.2026-12-13T0300.FBK"),
                              QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")};
    // The lists are compared in order, and the names joined above are not in the order of a folder
    // listing.
    expected.sort();
    EXPECT_EQ(Files(), expected);

    // A run that fails removes nothing.
    const QStringList failing =
        OnPort("backup", QStringLiteral("DUV.FDB"), ClosedPort(), {QStringLiteral("--manter"), QStringLiteral("2")});
    // The current backup must keep its name as well. A run that renamed it before it had a new one
    // would leave DUV.2026-12-14T0300.FBK and no DUV.FBK.
    EXPECT_EQ(Task(failing).status, 1);
    EXPECT_EQ(Files(), expected);
}

// A cron job's locale is often C: the names still reach the server as the file system
// has them, and the names built beside a lower-case database are its own.
class LocaleTaskTest : public TaskToolTest, public testing::WithParamInterface<const char*> {};

// The three procedures run in turn on one lower-case database in a folder whose name has accents
// and a space, so a name that is wrongly encoded or wrongly cased at one step shows at that step
// or in the final listing.
TEST_P(LocaleTaskTest, AccentsAndASpaceInTheFolderAndALowerCaseDatabase)
{
    const QString locale = QString::fromLatin1(GetParam());
    const QString folder = QStringLiteral("Gestão Clínica");
    ASSERT_TRUE(QDir(Path({})).mkpath(folder));
    const QString database = folder + QStringLiteral("/duv.fdb");
    CreateDatabase(database, QStringLiteral("backed up"));

    CommandRun run = Task(On("backup", database), locale);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Qt itself can warn on standard error about a locale that is not UTF-8, which would reach the
    // user of a cron job as mail. Empty output rules that out too.
    EXPECT_EQ(run.err, QString()) << "nothing but the program's own texts on standard error";
    ASSERT_TRUE(QFileInfo::exists(Path(folder + QStringLiteral("/DUV.FBK"))));

    SetMarker(database, QStringLiteral("changed later"));
    run = Task(On("restaurar", folder + QStringLiteral("/DUV.FBK")), locale);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    // The name derived from DUV.FBK would be DUV.FDB. On a file system that tells case apart,
    // restoring to that name would create a second database and leave duv.fdb with "changed
    // later".
    EXPECT_EQ(Marker(database), QStringLiteral("backed up")) << "the restore must replace duv.fdb itself";

    run = Task(On("reindexar", database, {QStringLiteral("--copia")}), locale);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(Marker(database), QStringLiteral("backed up"));
    EXPECT_EQ(FolderEntries(Path(folder)),
              (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUVORIGINAL.FDB"), QStringLiteral("duv.fdb")}));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTaskTest, testing::Values("C", "C.UTF-8", "pt_BR.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             // GoogleTest accepts no dots or hyphens in a test's name, so just
                             // letters and digits are kept: "C.UTF-8" becomes CUTF8 and
                             // "pt_BR.UTF-8" becomes ptBRUTF8. The results must stay distinct from
                             // one another. The cast is needed because isalnum is undefined for
                             // negative char values.
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_F(TaskToolTest, NamesThatDifferOnlyByCaseStopTheRunAndNameTheFiles)
{
    CreateDatabase(QStringLiteral("duv.fdb"), QStringLiteral("lower"));
    ASSERT_EQ(Task(On("backup", QStringLiteral("duv.fdb"))).status, 0);
    // This sets up two databases, duv.fdb and DUV.FDB, that both fit the one backup. The restore
    // must stop and name both, even though duv.fdb matches the case of duv.fbk exactly. The setup
    // needs a file system that tells case apart.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("DUV.FBK")), Path(QStringLiteral("duv.fbk"))));
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("duv.fdb")), Path(QStringLiteral("DUV.FDB"))));
    const QStringList before = Files();

    const CommandRun run = Task(On("restaurar", QStringLiteral("duv.fbk")));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(kRestoreHeading + u'\n')) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("DUV.FDB")) && run.err.contains(QStringLiteral("duv.fdb")))
        << run.err.toStdString();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Marker(QStringLiteral("duv.fdb")), QStringLiteral("lower"));
}

TEST_F(TaskToolTest, AKeptGenerationVerifiesAndRestoresInPlace)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("first night"));
    const QStringList backup =
        On("backup", QStringLiteral("DUV.FDB"), {QStringLiteral("--manter"), QStringLiteral("3")});
    ASSERT_EQ(Task(backup).status, 0);
    QFile first(Path(QStringLiteral("DUV.FBK")));
    ASSERT_TRUE(first.open(QIODevice::ReadWrite));
    // The modification time gives the generation its name on the next run: 14 December 2026 at
    // 03:00 becomes DUV.2026-12-14T0300.FBK.
    ASSERT_TRUE(first.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(3, 0)), QFileDevice::FileModificationTime));
    first.close();
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("second night"));
    ASSERT_EQ(Task(backup).status, 0);
    const QString generation = QStringLiteral("DUV.2026-12-14T0300.FBK");
    ASSERT_TRUE(QFileInfo::exists(Path(generation))) << Files().join(u' ').toStdString();
    // Three markers now tell the sources apart: "first night" in the generation, "second night" in
    // DUV.FBK and "today" in the database. Reading "first night" after the restore can therefore
    // come from the generation alone.
    SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("today"));
    const QStringList before = Files();

    CommandRun run = Task(On("verificar", generation));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    run = Task(On("restaurar", generation));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("first night"));
    EXPECT_EQ(Files(), before) << "the generation is read in place, never renamed";
}

// The time spent is the run's own, whatever the clock on the wall does meanwhile: here
// it runs an hour a second from just before midnight, as a clock being set would move it.
TEST_F(TaskToolTest, TheTimeSpentIgnoresTheWallClock)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"), 20000);
    QProcessEnvironment environment = Environment();
    // faketime would otherwise speed up the monotonic clock as well, and a run that measures its
    // time correctly would show hours.
    environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    QElapsedTimer elapsed;
    // Started before the process and read before FinishCommand, so that it covers the run and
    // little else. At 3600 times the speed, the two seconds to midnight pass in under a
    // millisecond, and a run timed by the wall clock would show about an hour for each second.
    elapsed.start();
    const auto process = StartCommand(
        QStringLiteral("faketime"),
        QStringList{QStringLiteral("-f"), QStringLiteral("@2026-12-15 23:59:58 x3600"), QStringLiteral(TASK_TOOL)} +
            On("backup", QStringLiteral("DUV.FDB")),
        environment);
    ASSERT_TRUE(process->waitForFinished(300000));
    const qint64 seconds = elapsed.elapsed() / 1000;
    const CommandRun run = FinishCommand(*process);
    const QString out = run.out.trimmed();
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QRegularExpressionMatch spent =
        QRegularExpression(QStringLiteral("Tempo Gasto: (\\d\\d):(\\d\\d):(\\d\\d)$")).match(out);
    ASSERT_TRUE(spent.hasMatch()) << out.toStdString();
    // The time shown is turned back into seconds, so 00:01:05 gives 65. The tolerance of one
    // second covers the start of the process and the fractions that each side drops.
    const int shown = spent.captured(1).toInt() * 3600 + spent.captured(2).toInt() * 60 + spent.captured(3).toInt();
    EXPECT_LE(std::abs(shown - seconds), 1)
        << "shown " << spent.captured(0).toStdString() << " after " << seconds << " s";
}

TEST_F(TaskToolTest, ASecondRunOnTheSameDatabaseWaitsThenFails)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
    // The first run holds the lock, as a running backup does.
    const int held =
        ::open(QFile::encodeName(Path(QStringLiteral("DUV.FDB.lock"))).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file, so the command, which opens the lock file itself, finds it
    // taken even though the test made it. The descriptor is closed right after the run, since the
    // two real runs below need the lock.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const CommandRun run = Task(On("backup", QStringLiteral("DUV.FDB")));
    ::close(held);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Outra execução está trabalhando com o banco de dados ") +
                                 Path(QStringLiteral("DUV.FDB"))))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("DUV.FBK"))));

    // Two real runs at once: the second waits for the first, and both succeed.
    const auto first = Launch(On("backup", QStringLiteral("DUV.FDB")));
    const auto second = Launch(On("reindexar", QStringLiteral("DUV.FDB")));
    // Both processes are started before either is waited for. Launching the second after the first
    // had finished would test no waiting at all. The assertions do not depend on which of them
    // gets the lock first.
    EXPECT_EQ(FinishCommand(*first).status, 0);
    EXPECT_EQ(FinishCommand(*second).status, 0);
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("original"));
}

TEST_F(TaskToolTest, OnATerminalOneStatusLineKeepsBeingRewritten)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
    PseudoTerminal terminal(QStringLiteral(TASK_TOOL), On("backup", QStringLiteral("DUV.FDB")), Environment());
    ASSERT_TRUE(terminal.Started());
    // The output is read before Wait, because a terminal's buffer is limited and a child that
    // fills it would block without ever ending.
    const QByteArray shown = terminal.Read();

    EXPECT_EQ(terminal.Wait(), 0) << shown.toStdString();
    // Each server line first clears the status line, which then comes back below it.
    EXPECT_GT(shown.count("\r\x1b[K"), 5) << shown.toStdString();
    EXPECT_TRUE(shown.contains("[backup] ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(" linhas, 00:00:")) << shown.toStdString();
    // The status line is gone before the outcome.
    const qsizetype outcome = shown.lastIndexOf("Backup realizado com sucesso!");
    ASSERT_GT(outcome, 0);
    // An escape after the outcome would mean that the status line was drawn again below the
    // result.
    EXPECT_EQ(shown.mid(outcome).count("\x1b"), 0) << shown.mid(outcome).toStdString();
    EXPECT_TRUE(shown.left(outcome).endsWith("\r\x1b[K")) << shown.right(200).toStdString();
}

TEST_F(TaskToolTest, UnderTheCLocaleTheStatusLineSaysItIsEstimatingInUtf8)
{
    CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
    // The locale is the whole point of this run: the ellipsis must still come out as the three
    // UTF-8 bytes e2 80 a6, although the C locale gives no hint that the terminal takes UTF-8.
    PseudoTerminal terminal(QStringLiteral(TASK_TOOL), On("backup", QStringLiteral("DUV.FDB")),
                            Environment(QStringLiteral("C")));
    ASSERT_TRUE(terminal.Started());
    const QByteArray shown = terminal.Read();

    EXPECT_EQ(terminal.Wait(), 0) << shown.toStdString();
    // The banner is the first line; no estimate can be there yet.
    EXPECT_TRUE(shown.contains("\n[backup] estimando\xe2\x80\xa6, 1 linhas, 00:00:")) << shown.toStdString();
}

// The command as the unit runs it (a C locale, no terminal, systemd's socket named), and
// the statuses it told.
class UnitStatusTest : public TaskToolTest {
public:
    // A failed assertion here skips the test's body. Without a socket path, NOTIFY_SOCKET would be
    // empty and the tests would look for statuses that had nowhere to go.
    void SetUp() override { ASSERT_FALSE(unit_.Path().isEmpty()); }
    // The database is created here, so a test calls this once and names DUV.FDB in its arguments.
    // The socket is a member and exists before the command starts, so the first status has a
    // receiver.
    CommandRun RunAsTheUnit(const QStringList& arguments)
    {
        CreateDatabase(QStringLiteral("DUV.FDB"), QStringLiteral("original"));
        QProcessEnvironment environment = Environment(QStringLiteral("C"));
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), unit_.Path());
        return RunCommand(QStringLiteral(TASK_TOOL), arguments, environment);
    }
    QStringList Statuses() { return unit_.Messages(); }

private:
    NotificationSocket unit_;
};

// A validation's status names its step, and its end.
TEST_F(UnitStatusTest, AValidationsStatusNamesItsStep)
{
    if (Server().Version() == QStringLiteral("2.5")) GTEST_SKIP() << "a 2.5 server has no online validation";
    const CommandRun run = RunAsTheUnit(On("validar", QStringLiteral("DUV.FDB")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    const QStringList statuses = Statuses();
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.last().startsWith(QStringLiteral("STATUS=[validação] 100 %")))
        << statuses.join(u'\n').toStdString();
}

TEST_F(UnitStatusTest, UnderSystemdTheUnitsStatusFollowsTheRunToItsLastLine)
{
    const CommandRun run = RunAsTheUnit(On("backup", QStringLiteral("DUV.FDB")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    const QStringList statuses = Statuses();
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.first().startsWith(QStringLiteral("STATUS=[backup] estimando…, 1 linhas, ")))
        << statuses.first().toStdString();
    // The one group captures the number of lines. The part before it is left open because it
    // changes during the run, from "estimando…" at the start to an estimate.
    const QRegularExpression form(QStringLiteral("^STATUS=\\[backup\\] .+, (\\d+) linhas, \\d\\d:\\d\\d:\\d\\d$"));
    for (const QString& status : statuses) EXPECT_TRUE(form.match(status).hasMatch()) << status.toStdString();
    // The last status counts every line before the outcome's.
    const QRegularExpressionMatch last = form.match(statuses.last());
    // The output ends each line with a line feed, and the last line is the outcome. With 40 line
    // feeds the last status must therefore say 39.
    EXPECT_EQ(last.captured(1).toLong(), run.out.count(u'\n') - 1) << statuses.last().toStdString();
}

// A run that fails leaves no progress standing as the unit's status: its last status says
// it failed, and why.
TEST_F(UnitStatusTest, UnderSystemdAFailedRunsLastStatusSaysItFailed)
{
    const CommandRun run = RunAsTheUnit(OnPort("backup", QStringLiteral("DUV.FDB"), ClosedPort()));
    ASSERT_EQ(run.status, 1) << run.err.toStdString();

    const QStringList statuses = Statuses();
    ASSERT_FALSE(statuses.isEmpty());
    // A status is a single line, so the heading and the server's error, which standard error puts
    // on two lines, stand here side by side. The pattern leaves just the seconds open, so the
    // failure must come within a minute.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^STATUS=\\[backup\\] falhou após 00:00:\\d\\d: Erro ao Gerar Backup "
                                                  "\\[FireDAC\\]\\[Phys\\]\\[FB\\]Unable to complete network request"))
                    .match(statuses.last())
                    .hasMatch())
        << statuses.last().toStdString();
}

// The verification shows in the output (and so in the journal), in the last line and in
// the unit's status under a step of its own.
TEST_F(UnitStatusTest, AVerifiedBackupSaysSoInItsOutputItsLastLineAndItsStatus)
{
    const CommandRun run = RunAsTheUnit(On("backup", QStringLiteral("DUV.FDB"), {QStringLiteral("--verificar")}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    const qsizetype backupEnd = run.out.indexOf(QStringLiteral("gbak:closing file, committing, and finishing"));
    const qsizetype heading =
        run.out.indexOf(QStringLiteral("\n--------VERIFICANDO O NOVO BACKUP--------\nO novo backup "));
    const qsizetype restore = run.out.indexOf(QStringLiteral("gbak:finishing, closing, and going home"));
    // indexOf gives -1 for a text that is not found, so this check must come first: once backupEnd
    // is known to be real, each later comparison also proves that its own text is present.
    ASSERT_GT(backupEnd, 0) << run.out.toStdString();
    EXPECT_GT(heading, backupEnd) << run.out.toStdString();
    EXPECT_GT(restore, heading) << run.out.toStdString();
    // The search starts at the heading, and the sentence says that the new backup was tested
    // before it took the name DUV.FBK. A backup that fails its test therefore does not replace the
    // previous one under that name.
    EXPECT_GT(
        run.out.indexOf(QStringLiteral(" antes de tomar o nome ") + Path(QStringLiteral("DUV.FBK")) + u'.', heading),
        heading)
        << run.out.toStdString();
    EXPECT_TRUE(run.LastLine().startsWith(QStringLiteral("Backup realizado com sucesso! Tempo Gasto: ")))
        << run.LastLine().toStdString();
    EXPECT_TRUE(run.LastLine().endsWith(
        QStringLiteral(" Backup verificado: a restauração de teste terminou e o banco restaurado abriu sem erros.")))
        << run.LastLine().toStdString();
    const QStringList statuses = Statuses();
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.last().startsWith(QStringLiteral("STATUS=[verificação] "))) << statuses.last().toStdString();
    // The verification does restore a database, but a unit's status that said so could be read as
    // the real database being restored.
    EXPECT_TRUE(statuses.filter(QStringLiteral("[restauração]")).isEmpty()) << statuses.join(u'\n').toStdString();
}

} // namespace
