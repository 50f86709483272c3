// The record a run keeps beside its database while it works, what a dead run's leftovers
// are, and the two probes the next run asks: is a run still there, is the server still
// holding the database.

#include "Exception.h"
#include "FolderEntries.h"
#include "QtPrinting.h"
#include "TestFiles.h"
#include "files/DatabaseLock.h"
#include "files/Leftovers.h"
#include "files/RunRecord.h"
#include "texts/LogicTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RunRecord Sample()
{
    return {QStringLiteral("reindexar"),
            QDateTime(QDate(2026, 12, 17), QTime(3, 0), Qt::UTC),
            4321,
            QStringLiteral("KORV2021.FDB"),
            QStringLiteral("KORV2021.ANTERIOR-AB12CD34.FDB"),
            {QStringLiteral("KORV2021.REINDEX-ZZ99YY88.FBK"), QStringLiteral("Série de ações.FDB")},
            {QStringLiteral("KORV2021ORIGINAL.FDB")}};
}

TEST(RunRecordText, ReadsBackWhatItWrote)
{
    RunRecord newDatabase = Sample();
    newDatabase.replacing = QString(); // a restore into a new database: replacing, with no copy
    RunRecord noReplacement = Sample();
    noReplacement.replacing.reset();
    RunRecord backupLock = noReplacement; // a rescue copying under ALTER DATABASE BEGIN BACKUP
    backupLock.backupLock = true;
    for (const RunRecord& record : {Sample(), newDatabase, noReplacement, backupLock})
        EXPECT_EQ(ParseRecordText(RecordText(record)), record) << RecordText(record).toStdString();
}

struct Refusal {
    const char* name;
    const char* text;
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RunRecordRefusal : public testing::TestWithParam<Refusal> {};

// What no run writes is never acted on: above all, no name that reaches out of the
// database's folder, nor the database itself among the files to remove.
TEST_P(RunRecordRefusal, IsNotTaken) { EXPECT_THROW(ParseRecordText(GetParam().text), Exception); }

INSTANTIATE_TEST_SUITE_P(
    Texts, RunRecordRefusal,
    testing::Values(Refusal{"path", "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\nprocesso=1\nbanco=DUV.FDB\n"
                                    "temporario=../../etc/passwd\n"},
                    Refusal{"dot_dot",
                            "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\nprocesso=1\nbanco=DUV.FDB\n"
                            "temporario=..\n"},
                    Refusal{"the_database", "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\nprocesso=1\n"
                                            "banco=DUV.FDB\ntemporario=DUV.FDB\n"},
                    Refusal{"replacing_the_database", "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\n"
                                                      "processo=1\nbanco=DUV.FDB\nsubstituindo=DUV.FDB\n"},
                    Refusal{"database_elsewhere", "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\nprocesso=1\n"
                                                  "banco=/dados/DUV.FDB\n"},
                    Refusal{"unknown_key", "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\nprocesso=1\n"
                                           "banco=DUV.FDB\napagar=DUV.FBK\n"},
                    Refusal{"no_equals", "procedimento=restaurar\ninicio=2026-12-17T03:00:00Z\nbanco=DUV.FDB\nxyz\n"},
                    Refusal{"no_start", "procedimento=restaurar\nprocesso=1\nbanco=DUV.FDB\n"},
                    Refusal{"cut_short", "procedimento=restaurar\nini"}, Refusal{"empty", ""}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

class RunJournalTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return folder_.filePath(name); }
    QStringList Entries() const { return FolderEntries(folder_.path()); }
    QTemporaryDir folder_;
};

TEST_F(RunJournalTest, IsOnDiskFromTheFirstFileUntilTheRunEnds)
{
    const QString database = Path(QStringLiteral("DUV.FDB"));
    RunJournal journal;
    journal.Begin(database, QStringLiteral("restaurar"));
    EXPECT_FALSE(ReadRunRecord(database)) << "a run that makes no file leaves no record";

    journal.AddTemporary(Path(QStringLiteral("DUV.ANTERIOR-AAAAAAAA.FDB")));
    std::optional<RunRecord> record = ReadRunRecord(database);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->procedure, QStringLiteral("restaurar"));
    EXPECT_EQ(record->process, qint64(::getpid()));
    EXPECT_EQ(record->temporaries, QStringList{QStringLiteral("DUV.ANTERIOR-AAAAAAAA.FDB")});
    EXPECT_FALSE(record->replacing);

    // Once complete, the copy is the database as it was, not a leftover.
    journal.Replacing(Path(QStringLiteral("DUV.ANTERIOR-AAAAAAAA.FDB")));
    record = ReadRunRecord(database);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->replacing, QStringLiteral("DUV.ANTERIOR-AAAAAAAA.FDB"));
    EXPECT_TRUE(record->temporaries.isEmpty());
    // Only names: the monitoring's account reads it, whatever the umask.
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(RunRecordPath(database)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    journal.Replaced();
    EXPECT_FALSE(ReadRunRecord(database)->replacing);
    journal.End();
    EXPECT_FALSE(ReadRunRecord(database));
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(u' ').toStdString();
}

// A transition out of the order of the protocol's states (RunRecord.h) is a fault of the
// program, which the tests' builds stop at once.
struct OutOfOrder {
    const char* name;
    const char* assertion; // the condition that fails, as Q_ASSERT prints it
    void (*transitions)(const QString& folder);
};
void PrintTo(const OutOfOrder& step, std::ostream* out) { *out << step.name; }

class RunJournalOrder : public RunJournalTest, public testing::WithParamInterface<OutOfOrder> {};

TEST_P(RunJournalOrder, Asserts)
{
#if defined(QT_NO_DEBUG) && !defined(QT_FORCE_ASSERTS)
    GTEST_SKIP() << "Q_ASSERT is compiled out: configure with -DFORCE_ASSERTS=ON";
#else
    const OutOfOrder& step = GetParam();
    std::string pattern = "ASSERT: \"";
    for (const char* c = step.assertion; *c; ++c) {
        if (std::strchr("\\.^$|()[]{}*+?", *c)) pattern += '\\';
        pattern += *c;
    }
    EXPECT_DEATH(step.transitions(folder_.path() + u'/'), pattern + '"');
#endif
}

const QString kDatabaseName = QStringLiteral("DUV.FDB");
const QString kCopyName = QStringLiteral("DUV.ANTERIOR-AAAAAAAA.FDB");

INSTANTIATE_TEST_SUITE_P(
    Transitions, RunJournalOrder,
    testing::Values(OutOfOrder{"begun_twice", "!begun_",
                               [](const QString& folder) {
                                   RunJournal journal;
                                   journal.Begin(folder + kDatabaseName, QStringLiteral("restaurar"));
                                   journal.Begin(folder + kDatabaseName, QStringLiteral("restaurar"));
                               }},
                    // I3: a file noted in a journal not begun would be made with no record naming it.
                    OutOfOrder{"noted_before_begun", "begun_",
                               [](const QString& folder) { RunJournal().AddTemporary(folder + kCopyName); }},
                    OutOfOrder{"writing_before_begun", "begun_",
                               [](const QString& folder) { RunJournal().AddWriting(folder + kCopyName); }},
                    OutOfOrder{"replacing_before_begun", "begun_",
                               [](const QString&) { RunJournal().Replacing(QString()); }},
                    // I3: the safety copy is noted before it is copied.
                    OutOfOrder{"copy_never_noted", "name.isEmpty() || record_.temporaries.contains(name)",
                               [](const QString& folder) {
                                   RunJournal journal;
                                   journal.Begin(folder + kDatabaseName, QStringLiteral("restaurar"));
                                   journal.Replacing(folder + kCopyName);
                               }},
                    // I6: a replacement is judged before the next begins, and before the record goes.
                    OutOfOrder{"second_replacement", "!record_.replacing",
                               [](const QString& folder) {
                                   RunJournal journal;
                                   journal.Begin(folder + kDatabaseName, QStringLiteral("reindexar"));
                                   journal.Replacing(QString());
                                   journal.Replacing(QString());
                               }},
                    OutOfOrder{"let_go_while_replacing", "!record_.replacing",
                               [](const QString& folder) {
                                   RunJournal journal;
                                   journal.Begin(folder + kDatabaseName, QStringLiteral("restaurar"));
                                   journal.Replacing(QString());
                                   journal.End();
                               }},
                    OutOfOrder{"judged_without_replacement", "record_.replacing",
                               [](const QString& folder) {
                                   RunJournal journal;
                                   journal.Begin(folder + kDatabaseName, QStringLiteral("restaurar"));
                                   journal.Replaced();
                               }}),
    [](const testing::TestParamInfo<OutOfOrder>& info) { return std::string(info.param.name); });

TEST_F(RunJournalTest, RefusesAFileOutsideTheDatabasesFolder)
{
    RunJournal journal;
    journal.Begin(Path(QStringLiteral("DUV.FDB")), QStringLiteral("backup"));
    EXPECT_THROW(journal.AddTemporary(QStringLiteral("/tmp/DUV.BACKUP-AAAAAAAA.FBK")), Exception);
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(RunJournalTest, ARecordThatCannotBeReadIsSaidSo)
{
    WriteTestFile(Path(QStringLiteral("DUV.FDB.execucao")), "procedimento=restaurar\nbanco=../x\n");
    try {
        ReadRunRecord(Path(QStringLiteral("DUV.FDB")));
        FAIL() << "a garbled record was taken";
    } catch (const Exception& failure) {
        EXPECT_TRUE(failure.Message().contains(QStringLiteral("DUV.FDB.execucao"))) << failure.what();
    }
}

TEST_F(RunJournalTest, TheLeftoversOfADeadRunAreItsFilesAndTheirTemporarySiblingsOnly)
{
    const QStringList present{
        QStringLiteral("DUV.FDB"),
        QStringLiteral("DUV.FDB.lock"),
        QStringLiteral("DUV.FBK"),
        QStringLiteral("DUV.REINDEX-AAAAAAAA.FBK"),           // the run's own
        QStringLiteral("DUV.ANTERIOR-BBBBBBBB.FDB.Q1W2E3R4"), // a copy under way into a name of the run's
        QStringLiteral("DUVORIGINAL.FDB"),                    // an earlier copy of the original: stays
        QStringLiteral("DUVORIGINAL.FDB.ZXCVBNM1"),           // its replacement under way
        QStringLiteral("DUVORIGINAL.FDB.zxcvbnm1"),           // no temporary of ours
        QStringLiteral("DUVORIGINAL.FDB.ZXCVBNM"),            // nor this
        QStringLiteral("DUV.FDB.execucao.AAAAAAAA"),          // a record being written
    };
    for (const QString& name : present) WriteTestFile(Path(name), "x");
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral(".RECUPERA-CCCCCCCC")));
    WriteTestFile(Path(QStringLiteral(".RECUPERA-CCCCCCCC/DUV.2026-12-15T0300.FBK")), "x");

    const QStringList removed =
        RemoveLeftovers(folder_.path(),
                        {QStringLiteral("DUV.REINDEX-AAAAAAAA.FBK"), QStringLiteral("DUV.ANTERIOR-BBBBBBBB.FDB"),
                         QStringLiteral(".RECUPERA-CCCCCCCC"), QStringLiteral("DUV.VERIFICA-DDDDDDDD.FDB")},
                        {QStringLiteral("DUVORIGINAL.FDB"), QStringLiteral("DUV.FDB.execucao")});

    EXPECT_EQ(removed.size(), 5) << removed.join(u' ').toStdString();
    QStringList left = Entries();
    left.sort();
    EXPECT_EQ(left,
              (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB"), QStringLiteral("DUVORIGINAL.FDB"),
                           QStringLiteral("DUVORIGINAL.FDB.ZXCVBNM"), QStringLiteral("DUVORIGINAL.FDB.zxcvbnm1")}));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("DUV.FDB.lock"))));
}

TEST_F(RunJournalTest, TheProbesSeeALockHeldAndLetGo)
{
    const QString database = Path(QStringLiteral("DUV.FDB"));
    WriteTestFile(database, "x");
    EXPECT_FALSE(DatabaseLock::HeldByARun(database)) << "no lock file yet";
    {
        DatabaseLock lock;
        ASSERT_NO_THROW(lock.Acquire(database, 0, [] { return false; }));
        EXPECT_TRUE(DatabaseLock::HeldByARun(database));
    }
    EXPECT_FALSE(DatabaseLock::HeldByARun(database));

    // As the Firebird server holds each database it has open.
    EXPECT_FALSE(HeldOpenByServer(database));
    const int held = ::open(QFile::encodeName(database).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_TRUE(HeldOpenByServer(database));
    ::close(held);
    EXPECT_FALSE(HeldOpenByServer(database));
}

// A lock another run holds is refused with the same words whether the wait ran out or a
// stop ended it; only the stop fails as one.
TEST_F(RunJournalTest, ALockHeldElsewhereFailsAsAStopOnlyWhenAStopEndsTheWait)
{
    const QString database = Path(QStringLiteral("DUV.FDB"));
    WriteTestFile(database, "x");
    DatabaseLock holder;
    ASSERT_NO_THROW(holder.Acquire(database, 0, [] { return false; }));
    const struct {
        const char* name;
        int seconds;
        bool stop;
    } cases[] = {{"tried once", 0, false}, {"wait stopped", 60, true}};
    for (const auto& c : cases) {
        DatabaseLock waiting;
        try {
            waiting.Acquire(database, c.seconds, [&c] { return c.stop; });
            ADD_FAILURE() << c.name << ": the lock was had twice";
        } catch (const Exception& refused) {
            EXPECT_EQ(refused.Message(), LockHeldText(database, database + QStringLiteral(".lock"))) << c.name;
            EXPECT_EQ(IsStop(refused), c.stop) << c.name;
        }
    }
}

} // namespace
