#include "CommandRun.h"
#include "DamagedPages.h"
#include "EndToEndFixture.h"
#include "QtPrinting.h"
#include "UnrestorableIndex.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace expected;

// The plain backup from start to end. Choosing the database must turn its system's label bold and
// leave the first procedure, backup, selected, so no procedure is clicked here.
TEST_F(EndToEnd, BackupOfAYearSuffixedDatabase)
{
    CreateDatabase(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"));
    TypePort(server.Port());
    Choose(QStringLiteral("KORV2021.FDB"));
    EXPECT_TRUE(form->lblKORV->font().bold());
    EXPECT_EQ(ChosenItem(), 0);

    answers.PressInBox(QStringLiteral("OK"));
    Start();

    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Informação"));
    EXPECT_TRUE(SuccessBox(QStringLiteral("Backup realizado com sucesso!")).match(answers.boxes[0].text).hasMatch())
        << answers.boxes[0].text.toStdString();
    EXPECT_TRUE(AnyLineStartsWith(serverLines,
                                  QStringLiteral("gbak:readied database ") + Path(QStringLiteral("KORV2021.FDB"))));
    // gbak's closing line as the last one shows that the job ran to its end and that no later line
    // was lost.
    EXPECT_TRUE(serverLines.last().startsWith(QStringLiteral("gbak:closing file, committing, and finishing")));
    ExpectSuccessLog(kBackupBanner);
    ExpectButtonsEnabledAndPointerBack();
    // The whole list is compared, so a leftover temporary file fails the test as surely as a
    // missing backup.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("KORV2021.FBK"), QStringLiteral("KORV2021.FDB")}));
    EXPECT_GT(QFileInfo(Path(QStringLiteral("KORV2021.FBK"))).size(), 0);
}

// The backup is taken with one row and the second is added afterwards, so a count that goes from 2
// back to 1 can come only from the restored data.
TEST_F(EndToEnd, BackupThenRestoreBringsTheDatabaseBack)
{
    BackedUpThenChanged(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    // Without this check, an insert that failed would leave 1 row and the final count would prove
    // nothing.
    ASSERT_EQ(Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB")), 2);

    RestoreWithSuccess(QStringLiteral("DUV.FBK"));
    EXPECT_TRUE(AnyLineStartsWith(serverLines, QStringLiteral("gbak:    restoring column NOME")));
    ExpectSuccessLog(kRestoreBanner);
    ExpectButtonsEnabledAndPointerBack();
    EXPECT_EQ(Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB")), 1);
}

// Reindexing with a copy shows two boxes, the question and the outcome, and the answers are
// prepared in that order. The folder is looked at twice, while the outcome box is open and after
// it closes, because the temporary backup exists only at the first look.
TEST_F(EndToEnd, ReindexWithACopyOfTheOriginal)
{
    CreateDatabase(QStringLiteral("SYSDBA"), QStringLiteral("KEB.FDB"));
    TypePort(server.Port());
    Choose(QStringLiteral("KEB.FDB"));
    ChooseProcedure(2);
    answers.PressInBox(QStringLiteral("&Sim"));
    QStringList filesDuringTheBox;
    // The lambda runs while Start is still blocked in the click, so the locals it captures by
    // reference are alive. Return then presses the box's default button.
    answers.ActOnBox([&](QMessageBox& box) {
        filesDuringTheBox = Files();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    Start();

    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Confirmar"));
    EXPECT_EQ(answers.boxes[0].text, kCopyQuestion);
    EXPECT_TRUE(
        SuccessBox(QStringLiteral("Base de dados reindexada com sucesso!")).match(answers.boxes[1].text).hasMatch())
        << answers.boxes[1].text.toStdString();
    // Both halves reached the log, with the busy pointer on throughout.
    EXPECT_TRUE(AnyLineStartsWith(serverLines, QStringLiteral("gbak:closing file, committing, and finishing")));
    // Two endings are accepted: the first must be the very last line, while the second may stand
    // anywhere among the server's lines.
    EXPECT_TRUE(serverLines.last().startsWith(QStringLiteral("gbak:adjusting the ONLINE and FORCED WRITES flags")) ||
                AnyLineStartsWith(serverLines, QStringLiteral("gbak:finishing, closing, and going home")));
    ExpectSuccessLog(kReindexBanner);
    ExpectButtonsEnabledAndPointerBack();
    EXPECT_EQ(filesDuringTheBox.size(), 3) << filesDuringTheBox.join(u' ').toStdString(); // the temporary backup too
    // Two files remain of the three seen earlier: the database and the copy of the original.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("KEB.FDB"), QStringLiteral("KEBORIGINAL.FDB")}));
    EXPECT_EQ(Rows(QStringLiteral("SYSDBA"), QStringLiteral("KEB.FDB")), 1);
}

TEST_F(EndToEnd, AFailedBackupShowsTheServersTextAndFreesTheButtons)
{
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    TypePort(server.Port());
    Choose(QStringLiteral("DUV.FDB"));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("DUV.FDB")))); // gone before Start is pressed
    answers.PressInBox(QStringLiteral("OK"));
    Start();

    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(answers.boxes[0].text.startsWith(kBackupHeading + u'\n' + kErrorPrefix))
        << answers.boxes[0].text.toStdString();
    EXPECT_TRUE(answers.boxes[0].text.contains(Path(QStringLiteral("DUV.FDB")))) << answers.boxes[0].text.toStdString();
    const QStringList expected = QStringList{kBackupBanner} + WorkersLines(false) + serverLines;
    EXPECT_EQ(LogLines(), expected);
    ExpectButtonsEnabledAndPointerBack();
}

// Cuts a good backup in half and restores it over the database it came from. The run must end in
// an error, and the database must come back with the rows it had, with no working file left beside
// it.
TEST_F(EndToEnd, ATruncatedBackupIsNoSuccessAndTheDatabaseSurvives)
{
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    // Adds one row for each system and user relation, to give the backup more data. The IDs start
    // from 1000, so relation 0 becomes 1000 and none meets the existing ID 1.
    server.Query(
        QStringLiteral("QMTDUV"), Path(QStringLiteral("DUV.FDB")),
        QStringLiteral("insert into CLIENTE select 1000 + rdb$relation_id, trim(rdb$relation_name) from rdb$relations; "
                       "commit;"));
    const int rows = Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    TypePort(server.Port());
    Choose(QStringLiteral("DUV.FDB"));
    answers.PressInBox(QStringLiteral("OK"));
    Start();
    QFile backup(Path(QStringLiteral("DUV.FBK")));
    // The backup's size is read before the resize, so exactly the first half of the file stays.
    ASSERT_TRUE(backup.resize(backup.size() / 2));

    Choose(QStringLiteral("DUV.FBK"));
    answers.PressInBox(QStringLiteral("OK"));
    Start();

    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[1].title, QStringLiteral("Erro"));
    // The server's words on the backup cut short; 2.5, which reads the file itself, says
    // nothing, and the missing closing line tells.
    const QString reason = server.Version() == QStringLiteral("2.5")
                               ? kEndedEarly
                               : QStringLiteral("Unexpected I/O error while reading from backup file");
    EXPECT_TRUE(answers.boxes[1].text.startsWith(kRestoreHeading + u'\n' + kErrorPrefix + reason))
        << answers.boxes[1].text.toStdString();
    EXPECT_TRUE(answers.boxes[1].text.endsWith(
        QStringLiteral("O banco de dados %1 foi devolvido como estava antes da restauração.")
            .arg(Path(QStringLiteral("DUV.FDB")))))
        << answers.boxes[1].text.toStdString();
    // The backup before it succeeded and logged this line, so its absence also shows that the log
    // starts anew with each run.
    EXPECT_FALSE(LogLines().contains(kClosingLine));
    ExpectButtonsEnabledAndPointerBack();
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}));
    EXPECT_EQ(Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB")), rows);
}

// A generation that the nightly run kept is chosen in the real dialog like the newest
// backup: its system turns bold, the choice moves to Restaurar, and it restores into the
// database its base name stands for, staying where it is.
TEST_F(EndToEnd, AKeptGenerationRestoresThroughTheWindow)
{
    BackedUpThenChanged(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"));
    const QString generation = QStringLiteral("KORV2021.2026-12-14T0300.FBK");
    // Renaming leaves no KORV2021.FBK behind, so the restore can read only the generation.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("KORV2021.FBK")), Path(generation)));

    RestoreWithSuccess(generation);
    EXPECT_TRUE(form->lblKORV->font().bold());
    // One row, not two: the database was replaced by the state saved before the second insert.
    EXPECT_EQ(Rows(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB")), 1);
    EXPECT_EQ(Files(), (QStringList{generation, QStringLiteral("KORV2021.FDB")}));
}

// A technician's backup after the nightly one: the nightly, verified backup stays under
// its dated name, and estado names it while the newest backup is unverified.
TEST_F(EndToEnd, ABackupFromTheWindowKeepsTheNightlyVerifiedOne)
{
    CreateDatabase(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"));
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("utilitario-backup")));
    ASSERT_TRUE(QFile::copy(passwords.Path(), config.filePath(QStringLiteral("utilitario-backup/senhas"))));
    const QProcessEnvironment environment = CommandEnvironment(config.path());
    // As the nightly unit runs it.
    const CommandRun nightly = RunCommand(QStringLiteral(TASK_TOOL),
                                          {QStringLiteral("backup"), Path(QStringLiteral("KORV2021.FDB")),
                                           QStringLiteral("--porta"), QString::number(server.Port()),
                                           QStringLiteral("--verificar"), QStringLiteral("--manter"), QStringLiteral("7")},
                                          environment);
    ASSERT_EQ(nightly.status, 0) << nightly.err.toStdString();

    ASSERT_NO_FATAL_FAILURE(BackUp(QStringLiteral("KORV2021.FDB")));

    const QStringList files = Files();
    ASSERT_EQ(files.size(), 3) << files.join(u' ').toStdString();
    const QString generation = files[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^KORV2021\\.\\d{4}-\\d\\d-\\d\\dT\\d{4}(\\d\\d(\\d{3})?)?\\.FBK$"))
                    .match(generation)
                    .hasMatch())
        << generation.toStdString();
    EXPECT_EQ(files.mid(1), (QStringList{QStringLiteral("KORV2021.FBK"), QStringLiteral("KORV2021.FDB")}));
    const CommandRun status =
        RunCommand(QStringLiteral(TASK_TOOL), {QStringLiteral("estado"), Path(QStringLiteral("KORV2021.FDB"))}, environment);
    EXPECT_EQ(status.status, 1) << status.out.toStdString();
    EXPECT_TRUE(status.out.startsWith(QStringLiteral("WARNING - o backup nunca foi verificado (o anterior ") +
                                      Path(generation) + QStringLiteral(" foi verificado em ")))
        << status.out.toStdString();
}

// A nightly command run and the technician's window on one database: the window runs
// nothing while the command works, and says why at once.
TEST_F(EndToEnd, WhileTheCommandWorksOnTheDatabaseTheWindowRunsNothing)
{
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    // Rows enough for a backup that lasts while the window is tried.
    AddCustomers(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"), 400000);
    const int rows = Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    // A file that is no backup stands where the window will look for one. It lets the dialog
    // choose a restore of DUV.FDB, and the command later replaces it with its own backup.
    QFile backup(Path(QStringLiteral("DUV.FBK")));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write("the window must not restore this");
    backup.close();

    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("utilitario-backup")));
    // The command is given its own configuration folder holding a copy of the window's password
    // file, so both processes log in with the same accounts.
    ASSERT_TRUE(QFile::copy(passwords.Path(), config.filePath(QStringLiteral("utilitario-backup/senhas"))));
    const auto command = StartCommand(QStringLiteral(TASK_TOOL),
                                      {QStringLiteral("backup"), Path(QStringLiteral("DUV.FDB")),
                                       QStringLiteral("--porta"), QString::number(server.Port())},
                                      CommandEnvironment(config.path()));
    // Its first line, the banner, comes once it holds the database's lock.
    ASSERT_TRUE(command->waitForReadyRead(30000)) << command->readAllStandardError().toStdString();

    TypePort(server.Port());
    // Choosing the backup moves the window to Restaurar, whose target is the same DUV.FDB that the
    // command has locked.
    Choose(QStringLiteral("DUV.FBK"));
    answers.PressInBox(QStringLiteral("OK"));
    Start();
    // Noted straight after Start, before the checks take time. If the command had already ended,
    // the refusal would not have been tested under a held lock.
    const bool commandStillWorking = command->state() == QProcess::Running;

    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(answers.boxes[0].text,
              kRestoreHeading + QStringLiteral("\nOutra execução está trabalhando com o banco de dados %1 (trava %2); "
                                               "tente mais tarde.")
                                    .arg(Path(QStringLiteral("DUV.FDB")), Path(QStringLiteral("DUV.FDB.lock"))));
    // An empty log shows that the window was refused before it wrote even the banner.
    EXPECT_TRUE(form->mmoProgresso->toPlainText().isEmpty()) << form->mmoProgresso->toPlainText().toStdString();
    ExpectButtonsEnabledAndPointerBack();
    EXPECT_TRUE(commandStillWorking) << "the backup ended before the window was tried: the test showed nothing";

    ASSERT_TRUE(command->waitForFinished(300000));
    EXPECT_EQ(command->exitCode(), 0) << command->readAllStandardError().toStdString();
    // The row count is unchanged, so neither the refused restore nor the backup touched the data.
    EXPECT_EQ(Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB")), rows);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}));
}

// The window holds its database while the server works on it, and lets it go before the
// outcome box: a box left open overnight must not hold the nightly run up.
TEST_F(EndToEnd, TheWindowHoldsTheDatabaseWhileItWorksAndNotWhileItsBoxIsOpen)
{
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    // Tries the lock from outside without waiting. flock ties a lock to the open file description,
    // so this new descriptor conflicts with the window's even inside one process. Closing it drops
    // a lock just won, so the probe holds nothing afterwards. A lock file that is missing counts
    // as not free, because open is called without O_CREAT.
    const auto Free = [this] {
        const int fd = ::open(QFile::encodeName(Path(QStringLiteral("DUV.FDB.lock"))).constData(), O_RDWR);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return free;
    };
    int linesWhileHeld = 0;
    int lines = 0;
    // Replaces the fixture's own handler, so serverLines and busyOnEveryLine are not kept up in
    // this test and ExpectSuccessLog cannot be used.
    form->onServerLine = [&](const QString&) {
        ++lines;
        linesWhileHeld += Free() ? 0 : 1;
    };
    TypePort(server.Port());
    Choose(QStringLiteral("DUV.FDB"));
    bool freeWhileTheBoxIsOpen = false;
    answers.ActOnBox([&](QMessageBox& box) {
        // Probed from inside the open box, the only moment that tells a lock released before the
        // box from one released after it.
        freeWhileTheBoxIsOpen = Free();
        box.accept();
    });
    Start();

    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Informação"));
    // With no lines at all, the next comparison would be 0 with 0 and pass without showing
    // anything.
    EXPECT_GT(lines, 0);
    EXPECT_EQ(linesWhileHeld, lines) << "another run could have taken the database during the backup";
    EXPECT_TRUE(freeWhileTheBoxIsOpen) << "the open box held the database";
}

// A backup whose restore the server ends as done but leaves offline (on Firebird 3.0)
// or fails (on 4.0): Restaurar and Reindexar end in the Erro box, and the database the
// systems use is back, online for its users, with its data. A Confirmar box then offers
// the rescue of the backup that would not restore; "&Sim" runs it.
struct UnusableCase {
    const char* what;
    const char* file;
    int item;
    const QString* heading;
    const char* rescued; // the backup the offer names, by its name's start
    bool rescue;         // the offer taken
};

class UnusableRestore : public EndToEnd, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableRestore, EndsInTheErroBoxAndTheDatabaseStaysOnline)
{
    const QString account = QStringLiteral("QMTDUV");
    const QString database = QStringLiteral("DUV.FDB");
    server.Password(unrestorable::kReader);
    server.CreateDatabase(account, Path(database),
                          QStringLiteral("create table T (V varchar(60));\ninsert into T values ('original');\n") +
                              unrestorable::Sql());
    ASSERT_NO_FATAL_FAILURE(BackUp(database));
    ASSERT_EQ(answers.boxes.size(), 1u);

    Choose(QString::fromLatin1(GetParam().file));
    ChooseProcedure(GetParam().item);
    if (GetParam().item == 2) answers.PressInBox(QStringLiteral("&Não"));
    answers.PressInBox(QStringLiteral("OK"));
    answers.PressInBox(GetParam().rescue ? QStringLiteral("&Sim") : QStringLiteral("&Não"));
    if (GetParam().rescue) answers.PressInBox(QStringLiteral("OK"));
    Start();

    // The backup's box, the reindex's copy question, the error, the offer, the rescue's box.
    ASSERT_EQ(answers.boxes.size(), (GetParam().item == 2 ? 4u : 3u) + (GetParam().rescue ? 1u : 0u));
    EXPECT_TRUE(answers.AllAnswered());
    const std::size_t errorAt = GetParam().item == 2 ? 2 : 1;
    const auto& box = answers.boxes[errorAt];
    EXPECT_EQ(box.title, QStringLiteral("Erro"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.startsWith(*GetParam().heading + u'\n')) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(unrestorable::kIndex)) << box.text.toStdString();
    if (server.Version().toDouble() < 4) { // 2.5 and 3.0 leave it offline; 4.0 fails the job
        EXPECT_TRUE(box.text.contains(kLeftOffline)) << box.text.toStdString();
    }
    EXPECT_TRUE(box.text.contains(QStringLiteral("O banco de dados %1 foi devolvido como estava").arg(Path(database))))
        << box.text.toStdString();
    // Only the rescue, when taken, ends in the closing line.
    EXPECT_EQ(LogLines().contains(kClosingLine), GetParam().rescue);
    ExpectButtonsEnabledAndPointerBack();
    // A user that only reads gets in: the database is online, and holds what it held.
    EXPECT_TRUE(server.Query(unrestorable::kReader, Path(database), QStringLiteral("select V from T;"))
                    .contains(QStringLiteral("original")));

    const auto& offer = answers.boxes[errorAt + 1];
    EXPECT_EQ(offer.title, QStringLiteral("Confirmar"));
    EXPECT_EQ(offer.buttons, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
    EXPECT_TRUE(offer.text.contains(QStringLiteral("resgatar os dados do backup ") + Path(GetParam().rescued)))
        << offer.text.toStdString();
    const QStringList rescued = QDir(Path(QString())).entryList({QStringLiteral("DUV.RESGATE-*.FDB")}, QDir::Files);
    if (!GetParam().rescue) {
        EXPECT_TRUE(rescued.isEmpty()) << rescued.join(u' ').toStdString();
        return;
    }
    ASSERT_EQ(rescued.size(), 1);
    const auto& done = answers.boxes.back();
    EXPECT_EQ(done.title, QStringLiteral("Informação"));
    EXPECT_TRUE(done.text.contains(QStringLiteral("Banco resgatado: ") + Path(rescued.first())))
        << done.text.toStdString();
    const QString log = LogLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("ALTER INDEX \"DUPS_U\" ACTIVE;"))) << log.toStdString();
    // What the systems' users read comes back whole, from the new database.
    EXPECT_TRUE(server.Query(unrestorable::kReader, Path(rescued.first()), QStringLiteral("select V from T;"))
                    .contains(QStringLiteral("original")));
    ExpectButtonsEnabledAndPointerBack();
}

INSTANTIATE_TEST_SUITE_P(
    RestaurarAndReindexar, UnusableRestore,
    testing::Values(UnusableCase{"Restaurar", "DUV.FBK", 1, &kRestoreHeading, "DUV.FBK", false},
                    UnusableCase{"Restaurar_rescued", "DUV.FBK", 1, &kRestoreHeading, "DUV.FBK", true},
                    UnusableCase{"Reindexar", "DUV.FDB", 2, &kReindexHeading, "DUV.REINDEX-", false},
                    UnusableCase{"Reindexar_rescued", "DUV.FDB", 2, &kReindexHeading, "DUV.REINDEX-", true}),
    NamedByWhat());

// A reindex of a database whose data pages are zeroed: its backup fails, the Erro box
// names the rescue, and the Confirmar box that follows offers it; "&Sim" rescues the
// database into a new one beside it, usable by the systems' users.
TEST_F(EndToEnd, ReindexOfADamagedDatabaseOffersItsRescue)
{
    const QString database = QStringLiteral("DUV.FDB");
    server.Password(unrestorable::kReader);
    server.CreateDatabase(QStringLiteral("QMTDUV"), Path(database),
                          QStringLiteral("create table T (V varchar(60));\ninsert into T values ('original');\n"
                                         "create table T2 (ID integer not null primary key);\ncommit;\n"
                                         "set term ^ ;\nexecute block as declare i integer = 0; begin\n"
                                         "  while (i < 3000) do begin insert into T2 values (:i); i = i + 1; end\n"
                                         "end^\nset term ; ^\ncommit;\n"
                                         "grant select on T to user LEITOR;\ncommit;\n"));
    const int relation = server
                             .Query(QStringLiteral("SYSDBA"), Path(database),
                                    QStringLiteral("select rdb$relation_id from rdb$relations where "
                                                   "rdb$relation_name = 'T2';"))
                             .split(u'\n', Qt::SkipEmptyParts)
                             .last()
                             .trimmed()
                             .toInt();
    ASSERT_GT(ZeroDataPagesOf(Path(database), relation, 2), 0);

    TypePort(server.Port());
    Choose(database);
    ChooseProcedure(2);
    answers.PressInBox(QStringLiteral("&Não"));
    answers.PressInBox(QStringLiteral("OK"));
    answers.PressInBox(QStringLiteral("&Sim"));
    answers.PressInBox(QStringLiteral("OK"));
    Start();

    // The copy question, the error, the offer, the rescue's box.
    ASSERT_EQ(answers.boxes.size(), 4u);
    EXPECT_TRUE(answers.AllAnswered());
    const auto& error = answers.boxes[1];
    EXPECT_EQ(error.title, QStringLiteral("Erro"));
    EXPECT_TRUE(error.text.contains(QStringLiteral("utilitario-backup-tarefa resgatar ") + Path(database)))
        << error.text.toStdString();
    const auto& offer = answers.boxes[2];
    EXPECT_EQ(offer.title, QStringLiteral("Confirmar"));
    EXPECT_TRUE(offer.text.contains(QStringLiteral("resgatar os dados do banco danificado ") + Path(database)))
        << offer.text.toStdString();
    const QStringList rescued = QDir(Path(QString())).entryList({QStringLiteral("DUV.RESGATE-*.FDB")}, QDir::Files);
    ASSERT_EQ(rescued.size(), 1);
    EXPECT_EQ(answers.boxes.back().title, QStringLiteral("Informação"));
    EXPECT_TRUE(server.Query(unrestorable::kReader, Path(rescued.first()), QStringLiteral("select V from T;"))
                    .contains(QStringLiteral("original")));
    ExpectButtonsEnabledAndPointerBack();
}

// The window opened after a restore that died with its command: choosing the database
// puts it right at once, the box says so, and the database is usable again.
TEST_F(EndToEnd, ChoosingADatabaseThatADeadRestoreLeftPutsItRight)
{
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    // Enough rows to keep the restore busy while its output is watched and the process is killed.
    AddCustomers(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"), 400000);
    const int rows = Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"));
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("utilitario-backup")));
    ASSERT_TRUE(QFile::copy(passwords.Path(), config.filePath(QStringLiteral("utilitario-backup/senhas"))));
    const auto Command = [&](const char* procedure, const char* file) {
        return StartCommand(QStringLiteral(TASK_TOOL),
                            {QString::fromLatin1(procedure), Path(QString::fromLatin1(file)), QStringLiteral("--porta"),
                             QString::number(server.Port())},
                            CommandEnvironment(config.path()));
    };
    // The backup is taken after all the rows are in, so the restored database and the original
    // hold the same count.
    ASSERT_EQ(FinishCommand(*Command("backup", "DUV.FDB")).status, 0);
    const auto restore = Command("restaurar", "DUV.FBK");
    QByteArray seen;
    // The output arrives in pieces that may split the phrase, so they are gathered before the
    // search. Seeing it means that the restore is already writing rows. The loop also ends when
    // nothing more comes within a minute, and the next check then fails.
    while (!seen.contains("records restored") && restore->waitForReadyRead(60000))
        seen += restore->readAllStandardOutput();
    ASSERT_TRUE(seen.contains("records restored")) << seen.toStdString();
    ::kill(pid_t(restore->processId()), SIGKILL);
    // SIGKILL cannot be caught, so the command had no chance to tidy up. Waiting makes sure that
    // the process has gone before the window looks at what it left.
    restore->waitForFinished(10000);
    // This file outlives the killed command; the final list shows that the window removes it once
    // the database is right.
    ASSERT_TRUE(Files().contains(QStringLiteral("DUV.FDB.execucao"))) << Files().join(u' ').toStdString();

    TypePort(server.Port());
    // I1, I5, I7: the window repairs the dead run's record once the database is chosen.
    // The dialog, then the box that tells what was repaired.
    answers.AcceptFile(Path(QStringLiteral("DUV.FDB")));
    // Both answers must be ready before the one click, since choosing the file opens the box at
    // once. This is why Choose is not used, and why AllAnswered is called here without Start.
    answers.PressInBox(QStringLiteral("OK"));
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());

    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].title, QStringLiteral("Erro"));
    EXPECT_TRUE(answers.boxes[0].text.startsWith(QStringLiteral("Uma restauração de ")))
        << answers.boxes[0].text.toStdString();
    // The restore ended with its command's input; 2.5, which reads the file itself, ends
    // it alone, and the database it made is judged and kept.
    const QString outcome = server.Version() == QStringLiteral("2.5")
                                ? QStringLiteral("o servidor a terminou sozinho")
                                : QStringLiteral("o banco de dados %1 foi devolvido como estava antes dela")
                                      .arg(Path(QStringLiteral("DUV.FDB")));
    EXPECT_TRUE(answers.boxes[0].text.contains(outcome)) << answers.boxes[0].text.toStdString();
    // The count holds for either outcome, whether the finished restore was kept or the earlier
    // database was put back.
    EXPECT_EQ(Rows(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB")), rows);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}));
    ExpectButtonsEnabledAndPointerBack();
}
