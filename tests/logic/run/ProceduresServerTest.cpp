/*
 * Runs the backup, restore and reindex procedures against a real server and checks them from the
 * outside: the events the front end recorded, its log, the jobs started, the files left in the
 * folder and the marker stored in the database. The success tests go through StartTimed and then
 * ExpectSuccess, in that order, since the first leaves in commandSeconds_ the bound the second
 * needs. ExpectSuccess compares the whole list of events, so a test clears them after choosing its
 * file and before starting. The refusal tests take the account's password away and check instead
 * that an error box closes the run and the folder is as it was.
 */
#include "ExpectedTexts.h"
#include "ProcedureCase.h"
#include "QtPrinting.h"
#include "ServerFixture.h"
#include "run/PortNumber.h"
#include "run/ProcedureTable.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

using namespace expected;

// The time spent that the success box shows, which can be no longer than the whole
// Start command took, `commandSeconds`, measured around it.
QString SpentText(qint64 commandSeconds, const QStringList& events)
{
    // The pattern is anchored at the end, so a box with text after the time does not match and
    // ends in the failure below.
    const QRegularExpression spent(QStringLiteral("Tempo Gasto: (\\d\\d):(\\d\\d):(\\d\\d)$"));
    for (const QString& event : events) {
        const QRegularExpressionMatch match = spent.match(event);
        if (!event.startsWith(QStringLiteral("info: ")) || !match.hasMatch()) continue;
        // 01:02:03 gives 3600 + 120 + 3 = 3723 seconds.
        const int seconds =
            match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 + match.captured(3).toInt();
        EXPECT_LE(seconds, commandSeconds) << event.toStdString();
        // The time goes back as it was shown, so the caller can build the exact text of a box
        // whose time differs from run to run; the bound above is the only check on its value.
        return QStringLiteral("%1:%2:%3").arg(match.captured(1), match.captured(2), match.captured(3));
    }
    ADD_FAILURE() << "no success box with the time spent";
    return {};
}

class ProceduresTest : public ServerFixture {
protected:
    // The Start command, timed whole.
    void StartTimed(Procedure procedure)
    {
        QElapsedTimer timer;
        timer.start();
        frontEnd_.Start(procedure);
        // Rounded up to whole seconds, so that the bound is never below the real duration: 2300 ms
        // gives 3299 / 1000 = 3, and an exact 2000 ms stays 2.
        commandSeconds_ = (timer.elapsed() + 999) / 1000;
    }

    // The run went through: banner, the server's lines, the success box, the closing
    // lines, and the buttons back, in that order.
    void ExpectSuccess(const QString& banner, const QString& successText) const
    {
        QStringList boxesAndButtons;
        // The server's lines vary in number and text, so they are left out of the exact
        // comparison; their place is checked separately, from the log.
        for (const QString& event : frontEnd_.events)
            if (!event.startsWith(QStringLiteral("log: "))) boxesAndButtons << event;
        // With no matching box SpentText has already failed the test, and the text built here,
        // ending without a time, matches no event either.
        const QString info = QStringLiteral("info: ") + successText + QStringLiteral("\r\rTempo Gasto: ") +
                             SpentText(commandSeconds_, frontEnd_.events);
        QStringList expected{QStringLiteral("start off")};
        // Only the reindex asks about a copy, and it asks after the start button goes off but
        // before the other buttons do.
        if (banner == kReindexBanner) expected << QStringLiteral("confirm: ") + kCopyQuestion;
        expected << QStringLiteral("buttons off") << info << QStringLiteral("buttons on");
        EXPECT_EQ(boxesAndButtons, expected);

        // The banner and the three closing lines make four, so a fifth is the least that shows the
        // server said something.
        ASSERT_GT(frontEnd_.log.size(), 4) << "no lines from the server";
        EXPECT_EQ(frontEnd_.log.first(), banner);
        EXPECT_EQ(frontEnd_.log.mid(frontEnd_.log.size() - 3), (QStringList{QString(), QString(), kClosingLine}));
        // The log holds the lines but not when they came; the events hold both, so the order of
        // box and closing lines is read from them.
        const qsizetype box = frontEnd_.events.indexOf(info);
        EXPECT_EQ(frontEnd_.events.mid(box + 1, 3), (QStringList{QStringLiteral("log: "), QStringLiteral("log: "),
                                                                 QStringLiteral("log: ") + kClosingLine}))
            << "the closing lines must follow the success box";
    }

    // Seconds the last Start took, written by StartTimed; left at 0, it would fail a box showing
    // even one second.
    qint64 commandSeconds_ = 0;
};

TEST_F(ProceduresTest, BackupWritesTheBackupFileBesideTheDatabase)
{
    CreateDatabase(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"), QStringLiteral("korv"));
    frontEnd_.Choose(Path(QStringLiteral("KORV2021.FDB")));
    frontEnd_.events.clear();
    QStringList atBackup;
    // The folder is listed while the job is under way, the only time the file under its passing
    // name can be seen.
    frontEnd_.onJob = [&](Job) { atBackup = Files(); };
    StartTimed(Procedure::Backup);

    ExpectSuccess(kBackupBanner, QStringLiteral("Backup realizado com sucesso!"));
    EXPECT_EQ(frontEnd_.jobs, std::vector<Job>{Job::Backup});
    // The server wrote under a name of its own, renamed over the backup's name once complete.
    const QStringList written = atBackup.filter(QRegularExpression(QStringLiteral("^KORV2021\\.BACKUP-\\w+\\.FBK$")));
    EXPECT_EQ(written.size(), 1) << atBackup.join(u' ').toStdString();
    EXPECT_FALSE(atBackup.contains(QStringLiteral("KORV2021.FBK")));
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("KORV2021.FBK"), QStringLiteral("KORV2021.FDB")}));
}

// The port is read as Delphi reads a number, a hexadecimal one included, where the front
// ends read it, and that number is where the run looks for the server.
TEST_F(ProceduresTest, ThePortTextReachesTheServerAsItsNumber)
{
    CreateDatabase(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"), QStringLiteral("korv"));
    frontEnd_.Choose(Path(QStringLiteral("KORV2021.FDB")));
    // Port 3050, for one, is written "$bea" and must come back as 3050.
    const std::optional<int> port = ParsePort(QStringLiteral("$") + QString::number(Server().Port(), 16));
    ASSERT_TRUE(port);
    frontEnd_.port = *port;
    frontEnd_.Start(Procedure::Backup);

    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty())
        << frontEnd_.Events(QStringLiteral("error")).join(u'\n').toStdString();
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("KORV2021.FBK"), QStringLiteral("KORV2021.FDB")}));
}

// The window goes on without a password, as it always did: the server's refusal comes in
// the error box, and after it why there is no password and how to set it.
TEST_F(ProceduresTest, WithoutAPasswordTheServersRefusalIsFollowedByHowToSetIt)
{
    CreateDatabase(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"), QStringLiteral("korv"));
    // The file names another account only, so it can be read and still has nothing for the
    // database's own account.
    passwords_.Write("QMTDUV=outra\n");
    frontEnd_.Choose(Path(QStringLiteral("KORV2021.FDB")));
    frontEnd_.Start(Procedure::Backup);

    const QStringList errors = frontEnd_.Events(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1) << frontEnd_.events.join(u'\n').toStdString();
    // Only the two ends of the box are compared, as the text between them is the server's own;
    // being one box, it must hold both the refusal and the advice.
    EXPECT_TRUE(errors[0].startsWith(kBackupHeading + QStringLiteral("\r\n") + kErrorPrefix)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("\r\nNão há senha para a conta MKLHEUR2 no arquivo de senhas %1.\n"
                                                  "Defina-a com: utilitario-backup-senha definir MKLHEUR2")
                                       .arg(passwords_.Path())))
        << errors[0].toStdString();
    EXPECT_EQ(Files(), QStringList{QStringLiteral("KORV2021.FDB")});
}

TEST_F(ProceduresTest, RestoreBringsBackTheBackedUpData)
{
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"), QStringLiteral("backed up"));
    frontEnd_.Choose(Path(QStringLiteral("DUV.FDB")));
    frontEnd_.Start(Procedure::Backup);
    ASSERT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty())
        << frontEnd_.Events(QStringLiteral("error")).join(u'\n').toStdString();
    // Without this change a restore that did nothing would pass, for the marker would already read
    // "backed up".
    SetMarker(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"), QStringLiteral("changed later"));

    frontEnd_.Choose(Path(QStringLiteral("DUV.FBK")));
    // The backup's events and job would otherwise be counted with the restore's in the exact
    // comparisons below.
    frontEnd_.events.clear();
    frontEnd_.jobs.clear();
    StartTimed(Procedure::Restaurar);

    ExpectSuccess(kRestoreBanner, QStringLiteral("Backup restaurado com sucesso!"));
    EXPECT_EQ(frontEnd_.jobs, std::vector<Job>{Job::Restore});
    EXPECT_EQ(Marker(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB")), QStringLiteral("backed up"));
}

// Parallel workers are asked of a 5.0 server alone, and the server's own line tells it
// used them; an older server is asked nothing and says nothing of them.
TEST_F(ProceduresTest, ParallelWorkersAreAskedOfAServerThatTakesThem)
{
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"), QStringLiteral("backed up"));
    frontEnd_.logic.settings.parallelWorkers = 2;
    // A version such as 2.5 compares below 5, and each check in the loop then asks for the absence
    // of the text instead of its presence.
    const bool takesThem = Server().Version().toDouble() >= 5;
    // The order matters: the first round writes the DUV.FBK that the second restores.
    for (const auto& [file, procedure] : {std::pair{QStringLiteral("DUV.FDB"), Procedure::Backup},
                                          std::pair{QStringLiteral("DUV.FBK"), Procedure::Restaurar}}) {
        SCOPED_TRACE(file.toStdString());
        frontEnd_.Choose(Path(file));
        frontEnd_.Start(procedure);
        ASSERT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty())
            << frontEnd_.Events(QStringLiteral("error")).join(u'\n').toStdString();
        const QString log = frontEnd_.log.join(u'\n');
        EXPECT_EQ(log.contains(QStringLiteral("Trabalhadores paralelos pedidos ao servidor: 2")), takesThem)
            << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("use up to 2 parallel workers")), takesThem) << log.toStdString();
        // The program's own line says "paralelos", which does not contain "parallel", so this
        // looks at the server's words alone.
        EXPECT_EQ(log.contains(QStringLiteral("parallel"), Qt::CaseInsensitive), takesThem) << log.toStdString();
    }
}

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class ReindexTest : public ProceduresTest, public testing::WithParamInterface<bool> {};

TEST_P(ReindexTest, RebuildsTheDatabaseInPlace)
{
    const bool withCopy = GetParam();
    CreateDatabase(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"), QStringLiteral("korv"));
    // Read first: the query's own attachment changes the file's header.
    const QString createdBefore = CreationDate(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB"));
    // These bytes are compared with the kept copy at the end, so nothing that attaches to the
    // database may be put between this read and the run.
    const QByteArray before = Bytes(QStringLiteral("KORV2021.FDB"));
    frontEnd_.Choose(Path(QStringLiteral("KORV2021.FDB")));
    frontEnd_.events.clear();
    // Answers the copy question: true must leave KORV2021ORIGINAL.FDB beside the database, false
    // the database alone.
    frontEnd_.confirmAnswers.push_back(withCopy);
    QStringList temporaryAtBox, temporaryAtRestore;
    // The temporary backup is gone when Start returns, so its name is caught on the way: here when
    // the success box appears, below when the restore half begins.
    frontEnd_.onEvent = [&](const QString& event) {
        if (event.startsWith(QStringLiteral("info: "))) temporaryAtBox = TemporaryBackups();
    };
    frontEnd_.onJob = [&](Job job) {
        if (job == Job::Restore) temporaryAtRestore = TemporaryBackups();
    };
    StartTimed(Procedure::Reindexar);

    ExpectSuccess(kReindexBanner, QStringLiteral("Base de dados reindexada com sucesso!"));
    ASSERT_EQ(temporaryAtBox.size(), 1) << "the temporary backup must exist while the box is open";
    const QString temporary = Path(temporaryAtBox.first());
    EXPECT_TRUE(temporary.startsWith(Path(QStringLiteral("KORV2021.REINDEX-")))) << temporary.toStdString();
    EXPECT_TRUE(temporary.endsWith(QStringLiteral(".FBK"))) << temporary.toStdString();
    EXPECT_TRUE(TemporaryBackups().isEmpty());
    // The backup half writes the temporary backup, the restore half reads it back over the database.
    EXPECT_EQ(frontEnd_.jobs, (std::vector<Job>{Job::Backup, Job::Restore}));
    // The same name at both moments shows that the file the restore half had before it is the one
    // still there at the box.
    EXPECT_EQ(temporaryAtRestore, temporaryAtBox);

    // The marker reads the same in a database nobody touched; only a new creation date tells that
    // it was made again.
    EXPECT_NE(CreationDate(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB")), createdBefore)
        << "the database was not rebuilt";
    EXPECT_EQ(Marker(QStringLiteral("MKLHEUR2"), QStringLiteral("KORV2021.FDB")), QStringLiteral("korv"));
    if (withCopy) {
        EXPECT_EQ(Files(), (QStringList{QStringLiteral("KORV2021.FDB"), QStringLiteral("KORV2021ORIGINAL.FDB")}));
        EXPECT_EQ(Bytes(QStringLiteral("KORV2021ORIGINAL.FDB")), before);
    } else {
        EXPECT_EQ(Files(), QStringList{QStringLiteral("KORV2021.FDB")});
    }
}

INSTANTIATE_TEST_SUITE_P(Copy, ReindexTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "WithCopy" : "WithoutCopy";
});

// Each row gives the file to choose, the procedure, and the banner and heading its refusal must
// show.
class ServerRefusalTest : public ProceduresTest, public testing::WithParamInterface<ProcedureCase> {};

// An account without a password: the identification says so, the server refuses
// the login, and the procedure shows the server's text under its heading.
TEST_P(ServerRefusalTest, ShowsTheServersTextUnderTheHeading)
{
    const ProcedureCase& c = GetParam();
    CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"), QStringLiteral("duv"));
    passwords_.Write("MKLHEUR2=irrelevant\n");
    // The restore row chooses DUV.FBK, which this test does not create; the folder must still hold
    // DUV.FDB alone at the end.
    frontEnd_.Choose(Path(QString::fromUtf16(c.name)));
    ASSERT_EQ(frontEnd_.Events(QStringLiteral("notice")).size(), 1);
    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("notice")).first().contains(QStringLiteral("conta QMTDUV")));
    frontEnd_.events.clear();
    // Used by the reindex row alone; the other procedures ask nothing.
    frontEnd_.confirmAnswers.push_back(false);
    frontEnd_.Start(c.procedure);

    // Start off, the banner's log line and the three events of the tail make five; the reindex has
    // its question besides.
    ASSERT_GE(frontEnd_.events.size(), 5);
    const QStringList tail = frontEnd_.events.mid(frontEnd_.events.size() - 3);
    EXPECT_EQ(tail[0], QStringLiteral("buttons off"));
    // The buttons come back before the error box, whereas after a success they come back after the
    // box.
    EXPECT_EQ(tail[1], QStringLiteral("buttons on"));
    EXPECT_TRUE(tail[2].startsWith(QStringLiteral("error: ") + *c.heading + QStringLiteral("\r\n") + kErrorPrefix))
        << tail[2].toStdString();
    // The banner alone: a refused login leaves neither server lines nor the closing lines of a
    // success.
    EXPECT_EQ(frontEnd_.log, QStringList{*c.banner});
    EXPECT_TRUE(frontEnd_.AsksForANewChoice(c.procedure));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("DUV.FDB")});
    EXPECT_EQ(Marker(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB")), QStringLiteral("duv"));
}

// The rows hold the addresses of the expected texts, which the test follows only when it runs, so
// those texts must live as long as the tests do.
INSTANTIATE_TEST_SUITE_P(
    Procedures, ServerRefusalTest,
    testing::Values(ProcedureCase{u"DUV.FDB", Procedure::Backup, &kBackupBanner, &kBackupHeading},
                    ProcedureCase{u"DUV.FBK", Procedure::Restaurar, &kRestoreBanner, &kRestoreHeading},
                    ProcedureCase{u"DUV.FDB", Procedure::Reindexar, &kReindexBanner, &kReindexHeading}));

} // namespace
