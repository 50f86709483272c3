// What a run that died leaves, in each of the states a crash or a repair cut short can
// leave it, repaired by the next run on the real server before its own procedure; and
// what is never done: judging without the server, acting on a record no run wrote, or
// touching the database of a run that is still alive. The invariants cited are those of
// the data-safety protocol (files/RunRecord.h).

#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "ServerFixture.h"
#include "TestFiles.h"
#include "files/DatabaseHeader.h"
#include "files/DatabaseLock.h"
#include "files/RunRecord.h"
#include "run/InterruptedRun.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kKept = QStringLiteral("DUV.ANTERIOR-AAAAAAAA.FDB");
const QString kRecord = QStringLiteral("DUV.FDB.execucao");

// What the crash left at the database's path.
enum class AtPath { Restored, Truncated, Gone };

struct RepairCase {
    const char* name;
    bool copyKept;    // the safety copy is still beside the database
    bool newDatabase; // the restore made a new database: no copy was ever kept
    AtPath atPath;
    const char* told;   // in the notice
    const char* marker; // what the database holds afterwards; null: no database
    bool judged = true; // the server is asked to open what is at the path
};
void PrintTo(const RepairCase& repair, std::ostream* out) { *out << repair.name; }

class InterruptedRunTest : public ServerFixture {
protected:
    // The database before the dead run ("original"), kept as its safety copy when asked;
    // then what the crash left at its path.
    void Crash(const RepairCase& repair)
    {
        if (repair.atPath == AtPath::Truncated && repair.judged && Server().Version() == QStringLiteral("2.5"))
            GTEST_SKIP() << "Firebird 2.5's server process ends when it attaches a truncated database file";
        CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("original"));
        if (repair.copyKept) {
            ASSERT_TRUE(QFile::copy(Path(kDuvDatabase), Path(kKept)));
        }
        switch (repair.atPath) {
        case AtPath::Restored:
            SetMarker(kDuvAccount, kDuvDatabase, QStringLiteral("restored"));
            break;
        case AtPath::Truncated:
            WriteTestFile(Path(kDuvDatabase), Bytes(kDuvDatabase).left(16384));
            break;
        case AtPath::Gone:
            ASSERT_TRUE(QFile::remove(Path(kDuvDatabase)));
            break;
        }
        RunRecord record{QStringLiteral("restaurar"),
                         QDateTime::currentDateTimeUtc(),
                         99999,
                         kDuvDatabase,
                         repair.newDatabase ? QString() : kKept,
                         {QStringLiteral("DUV.REINDEX-BBBBBBBB.FBK")},
                         {}};
        WriteTestFile(Path(QStringLiteral("DUV.REINDEX-BBBBBBBB.FBK")), "half a backup");
        WriteTestFile(Path(kRecord), RecordText(record));
    }

    QStringList Notices() const { return frontEnd_.Events(QStringLiteral("notice")); }
    QStringList Errors() const { return frontEnd_.Events(QStringLiteral("error")); }
};

class RepairTest : public InterruptedRunTest, public testing::WithParamInterface<RepairCase> {};

// The next run, a backup here, repairs what it finds first, then backs up what stands:
// each row's own invariant, and I8 in all (the temporaries, then the record, gone).
TEST_P(RepairTest, TheNextRunLeavesAUsableDatabaseAndNothingOfTheDeadRun)
{
    const RepairCase& repair = GetParam();
    Crash(repair);
    if (IsSkipped()) return;

    frontEnd_.Choose(Path(kDuvDatabase));
    frontEnd_.Start(Procedure::Backup);

    const QStringList notices = Notices();
    ASSERT_EQ(notices.size(), 1) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_TRUE(notices.first().contains(QString::fromUtf8(repair.told))) << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains(QStringLiteral("DUV.REINDEX-BBBBBBBB.FBK"))) << notices.first().toStdString();
    QStringList expected{kDuvDatabase};
    if (repair.marker) {
        EXPECT_EQ(Marker(kDuvAccount, kDuvDatabase), QString::fromUtf8(repair.marker));
        EXPECT_EQ(frontEnd_.Events(QStringLiteral("info")).size(), 1) << Errors().join(u'\n').toStdString();
        expected = QStringList{QStringLiteral("DUV.FBK"), kDuvDatabase};
    } else {
        expected.clear(); // nothing to back up, nor any database left
        EXPECT_EQ(Errors().size(), 1);
    }
    EXPECT_EQ(Files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, RepairTest,
    // I5: the copy the record names goes back over a path the server finds unusable.
    testing::Values(RepairCase{"truncated_put_back", true, false, AtPath::Truncated, "devolvido como estava",
                               "original"},
                    RepairCase{"gone_put_back", true, false, AtPath::Gone, "devolvido como estava", "original"},
                    // I7: what the server finds usable stands, and the copy is discarded.
                    RepairCase{"finished_by_the_server", true, false, AtPath::Restored, "terminou sozinho", "restored"},
                    // I8: a repair (or the dead run itself) that had put the copy back before it died.
                    RepairCase{"already_put_back", false, false, AtPath::Restored, "está utilizável", "restored"},
                    // I5, with no copy: a new database the server cannot use goes.
                    RepairCase{"new_database_unusable", false, true, AtPath::Truncated, "incompleto", nullptr},
                    // I7
                    RepairCase{"new_database_finished", false, true, AtPath::Restored, "que ela criou", "restored"}),
    [](const testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// I7: without the server nothing can be judged: nothing is changed, and monitoring keeps telling.
TEST_F(InterruptedRunTest, WithoutTheServerNothingChanges)
{
    Crash({"", true, false, AtPath::Truncated, "", nullptr, false});
    const QByteArray truncated = Bytes(kDuvDatabase);
    const QStringList before = Files();
    frontEnd_.port = 1; // nothing listens there

    frontEnd_.Choose(Path(kDuvDatabase));
    frontEnd_.Start(Procedure::Backup);

    const QStringList errors = Errors();
    ASSERT_EQ(errors.size(), 1) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("ainda não pôde ser conferido")))
        << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Nada foi alterado"))) << errors.first().toStdString();
    EXPECT_TRUE(frontEnd_.jobs.empty()) << "a job ran on a database not put right";
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Bytes(kDuvDatabase), truncated);
    EXPECT_TRUE(frontEnd_.startEnabled);
}

// I2: a record that names a file outside the folder is refused whole.
TEST_F(InterruptedRunTest, ARecordNoRunWroteIsNotActedOn)
{
    Crash({"", true, false, AtPath::Truncated, "", nullptr, false});
    WriteTestFile(Path(kRecord), "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\nprocesso=1\nbanco=DUV.FDB\n"
                                 "temporario=../DUV.FBK\n");
    const QStringList before = Files();

    frontEnd_.Choose(Path(kDuvDatabase));
    frontEnd_.Start(Procedure::Backup);

    const QStringList errors = Errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(Path(kRecord))) << errors.first().toStdString();
    EXPECT_TRUE(frontEnd_.jobs.empty());
    EXPECT_EQ(Files(), before);
}

// I1: the window repairs it as soon as the database is chosen; not while a run holds the lock.
TEST_F(InterruptedRunTest, ChoosingTheDatabasePutsItRightUnlessARunHoldsIt)
{
    Crash({"", true, false, AtPath::Truncated, "", nullptr});
    if (IsSkipped()) return;
    frontEnd_.Choose(Path(kDuvDatabase));
    {
        DatabaseLock otherRun;
        ASSERT_NO_THROW(otherRun.Acquire(Path(kDuvDatabase), 0, [] { return false; }));
        frontEnd_.logic.PutRightInterruptedRun(frontEnd_.port);
        EXPECT_TRUE(Notices().isEmpty() && Errors().isEmpty()) << frontEnd_.events.join(u'\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(Path(kRecord)));
    }
    frontEnd_.logic.PutRightInterruptedRun(std::nullopt); // no port typed
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_TRUE(Notices().first().contains(QStringLiteral("Informe a porta"))) << Notices().first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path(kRecord)));

    frontEnd_.logic.PutRightInterruptedRun(frontEnd_.port);
    ASSERT_EQ(Notices().size(), 2) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_TRUE(Notices().last().contains(QStringLiteral("devolvido como estava"))) << Notices().last().toStdString();
    EXPECT_EQ(Files(), QStringList{kDuvDatabase});
    EXPECT_EQ(Marker(kDuvAccount, kDuvDatabase), QStringLiteral("original"));
}

// I5: a dead run's safety copy of a database shut down before it (as an administrator
// does before a restore) goes back byte for byte, in its shutdown: the server's refusal
// of it is its own, told, and not waited out (I7).
TEST_F(InterruptedRunTest, AShutDownDatabaseIsPutBackInItsShutdown)
{
    CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("original"));
    Server().Shutdown(QStringLiteral("full"), Path(kDuvDatabase));
    ASSERT_TRUE(QFile::copy(Path(kDuvDatabase), Path(kKept)));
    const QByteArray shutDown = Bytes(kKept);
    // The server wrote the new database over the old file in place, and the run died.
    WriteTestFile(Path(kDuvDatabase), Bytes(kDuvDatabase).left(16384));
    WriteTestFile(
        Path(kRecord),
        RecordText({QStringLiteral("restaurar"), QDateTime::currentDateTimeUtc(), 99999, kDuvDatabase, kKept, {}, {}}));

    // As the window does when the database is chosen: the repair alone, for a run that
    // followed would knock at the file, and a 5.0 server writes its header even as it refuses.
    frontEnd_.Choose(Path(kDuvDatabase));
    frontEnd_.logic.PutRightInterruptedRun(frontEnd_.port);

    const QStringList notices = Notices();
    ASSERT_EQ(notices.size(), 1) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_TRUE(notices.first().contains(QStringLiteral("devolvido como estava"))) << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains(QStringLiteral(
        " Ele está em desligamento (shutdown full), como antes da restauração: o servidor não o abre assim")))
        << notices.first().toStdString();
    EXPECT_EQ(Bytes(kDuvDatabase), shutDown);
    EXPECT_EQ(Files(), QStringList{kDuvDatabase});
}

// I9: a rescue killed while it copied under the server's backup lock left its database
// writing a ".delta" for ever; monitoring says so, and the next run ends the lock first.
TEST_F(InterruptedRunTest, ABackupLockADeadRescueLeftIsEnded)
{
    CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("original"));
    Server().Query(kDuvAccount, Path(kDuvDatabase), QStringLiteral("alter database begin backup;"));
    const auto locked = ReadDatabaseHeader(Path(kDuvDatabase));
    ASSERT_TRUE(locked && locked->backupLocked) << "the server took no backup lock";
    const QString copy = QStringLiteral("DUV.COPIA-RESGATE-AAAAAAAA.FDB");
    const RunRecord record{QStringLiteral("resgatar"), QDateTime::currentDateTimeUtc(), 99999, kDuvDatabase,
                           std::nullopt, {copy}, {}, true};
    WriteTestFile(Path(copy), "half a copy");
    WriteTestFile(Path(kRecord), RecordText(record));
    EXPECT_TRUE(InterruptedRunPending(record, Path(kDuvDatabase))
                    .contains(QStringLiteral("a próxima execução vai liberá-lo (END BACKUP)")));

    frontEnd_.Choose(Path(kDuvDatabase));
    frontEnd_.Start(Procedure::Backup);

    const QStringList notices = Notices();
    ASSERT_EQ(notices.size(), 1) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_TRUE(notices.first().contains(QStringLiteral("e foi liberado agora (END BACKUP)")))
        << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains(copy)) << notices.first().toStdString();
    const auto after = ReadDatabaseHeader(Path(kDuvDatabase));
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->backupLocked);
    EXPECT_EQ(Marker(kDuvAccount, kDuvDatabase), QStringLiteral("original"));
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), kDuvDatabase})) << "a .delta, the copy or the record left";
}

} // namespace
