// A stop during a procedure: the running job is ended on the server or, where the server
// cannot end it, its result is undone; no further step starts, no box is shown, and the
// outcome goes to the front end's report.

#include <QDateTime>
#include <QFileInfo>

#include "ExpectedTexts.h"
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "ServerFixture.h"
#include "run/ProcedureTable.h"

namespace {

// Sets the stop flag from inside the front end's own log events, so the stop arrives while Start
// is still at work on the server's output. The tests then compare the "stopped" report with the
// jobs, files and data left behind.
class StopRequestTest : public ServerFixture {
protected:
    // The stop arrives with the first log line that holds `text`.
    void StopAt(const QString& text)
    {
        // Takes text by value, as the handler outlives this call and fires during a later Start.
        // Other kinds of event with the same words do not count.
        frontEnd_.onEvent = [this, text](const QString& event) {
            if (event.startsWith(QStringLiteral("log: ")) && event.contains(text)) frontEnd_.stopRequested = true;
        };
    }

    // A confirm box is not looked for: the reindex test answers one before its job begins.
    void ExpectNoBoxes() const
    {
        EXPECT_TRUE(frontEnd_.Events(QStringLiteral("info")).isEmpty());
        EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty());
    }
};

TEST_F(StopRequestTest, DuringTheBackupHalfOfAReindexTheDatabaseStaysAndNoBackupIsLeft)
{
    CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("original"));
    // A restore would make the database anew with a creation date of its own, so an equal date at
    // the end shows that the file was not replaced.
    const QString createdBefore = CreationDate(kDuvAccount, kDuvDatabase);
    frontEnd_.Choose(Path(kDuvDatabase));
    // With a yes the run would leave a copy of the database, and the file list below would no
    // longer hold the database alone.
    frontEnd_.confirmAnswers.push_back(false);
    StopAt(QStringLiteral("writing data for table"));
    frontEnd_.Start(Procedure::Reindexar);
    ExpectNoBoxes();
    const QStringList stopped = frontEnd_.Events(QStringLiteral("stopped"));
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_TRUE(stopped.first().startsWith(expected::kReindexStopped + QStringLiteral("\r\n")));
    EXPECT_TRUE(stopped.first().endsWith(
        QStringLiteral("\r\nO banco de dados ficou como estava e o backup temporário foi removido.")))
        << stopped.first().toStdString();
    EXPECT_EQ(frontEnd_.jobs, std::vector<Job>{Job::Backup}) << "the restore half must not start";
    EXPECT_EQ(Files(), QStringList{kDuvDatabase});
    EXPECT_EQ(CreationDate(kDuvAccount, kDuvDatabase), createdBefore);
    EXPECT_TRUE(frontEnd_.startEnabled);
}

TEST_F(StopRequestTest, DuringAVerifiedBackupTheNewBackupIsEndedAndTheEarlierKept)
{
    CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("first"));
    frontEnd_.logic.settings.verify = true;
    frontEnd_.Choose(Path(kDuvDatabase));
    frontEnd_.Start(Procedure::Backup);
    ASSERT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), kDuvDatabase}));
    const QDateTime earlier = QFileInfo(Path(QStringLiteral("DUV.FBK"))).lastModified();
    // The first run was verified too; without this its VERIFICA- lines would be found by the
    // search below and taken for the second run's.
    frontEnd_.events.clear();

    // Chosen again because a procedure that ran has spent the earlier choice.
    frontEnd_.Choose(Path(kDuvDatabase));
    StopAt(QStringLiteral("writing data for table"));
    frontEnd_.Start(Procedure::Backup);
    ExpectNoBoxes();
    const QStringList stopped = frontEnd_.Events(QStringLiteral("stopped"));
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_TRUE(stopped.first().endsWith(QStringLiteral("\r\nBackup interrompido a pedido: o novo backup foi "
                                                        "removido; o backup anterior %1 foi mantido como estava.")
                                             .arg(Path(QStringLiteral("DUV.FBK")))))
        << stopped.first().toStdString();
    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("log")).filter(QStringLiteral("VERIFICA-")).isEmpty())
        << "the verification must not start";
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), kDuvDatabase}));
    // The same modification time shows that the earlier backup was kept and not written again
    // under its name.
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("DUV.FBK"))).lastModified(), earlier);
}

// Where the server cannot end a restore, the restore is undone once it is over.
TEST_F(StopRequestTest, DuringARestoreTheEarlierDatabaseIsPutBack)
{
    CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("backed up"));
    frontEnd_.Choose(Path(kDuvDatabase));
    frontEnd_.Start(Procedure::Backup);
    // The backup holds "backed up" and the database now "changed later", so the marker read at the
    // end tells whether the earlier database came back or the restored one stayed.
    SetMarker(kDuvAccount, kDuvDatabase, QStringLiteral("changed later"));
    frontEnd_.events.clear();

    frontEnd_.Choose(Path(QStringLiteral("DUV.FBK")));
    StopAt(QStringLiteral("restoring data for table"));
    frontEnd_.Start(Procedure::Restaurar);

    ExpectNoBoxes();
    const QStringList stopped = frontEnd_.Events(QStringLiteral("stopped"));
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_TRUE(stopped.first().startsWith(expected::kRestoreStopped + QStringLiteral("\r\n"))) << stopped.first().toStdString();
    EXPECT_TRUE(stopped.first().contains(QStringLiteral("interrompido"))) << stopped.first().toStdString();
    EXPECT_EQ(Marker(kDuvAccount, kDuvDatabase), QStringLiteral("changed later"));
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), kDuvDatabase}));
}

TEST_F(StopRequestTest, AfterAStopNoProcedureStarts)
{
    CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("original"));
    frontEnd_.Choose(Path(kDuvDatabase));
    // Set before Start, so no job may be configured and no backup file may appear.
    frontEnd_.stopRequested = true;
    frontEnd_.Start(Procedure::Backup);

    ExpectNoBoxes();
    EXPECT_TRUE(frontEnd_.jobs.empty());
    EXPECT_EQ(Files(), QStringList{kDuvDatabase});
}

} // namespace
