// A run that dies at once (SIGKILL of the command, and of the server too, as a power cut
// does) in the middle of its work: monitoring tells at once, and the next run repairs
// what it left before it does anything else, so that the database is usable and the
// backup that follows holds all of it. Each row cites the invariant of the data-safety
// protocol (files/RunRecord.h) it proves; every row proves I3 and I8 too: each file the
// dead run left is named, and goes, and its record with it.

#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "SlowedServer.h"
#include "TaskFixture.h"
#include "UnrestorableIndex.h"
#include "files/Leftovers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

const QString kReader = QStringLiteral("LEITOR");

struct CrashCase {
    const char* name;
    const char* procedure;
    const char* file; // the file the procedure is given
    const char* line; // the run dies on the first output line that holds this
    bool server;      // the server dies with it, and is started again
};

void PrintTo(const CrashCase& crash, std::ostream* out) { *out << crash.name; }

class CrashTest : public TaskToolTest, public testing::WithParamInterface<CrashCase> {
protected:
    // A database with a backup of it, then changed, so that either state can be told; an
    // account that may only read it.
    static void SetUpTestSuite()
    {
        model_ = std::make_unique<ModelFolder>();
        model_->Server().Password(kReader);
        model_->ServerFolder::CreateDatabase(
            QStringLiteral("QMTDUV"), kDuvDatabase, QStringLiteral("backed up"),
            kOrdersSql + QStringLiteral("grant select on PEDIDOS to user %1;\ngrant select on T to user %1;\ncommit;\n")
                             .arg(kReader));
        ASSERT_EQ(model_->Task(model_->On("backup", kDuvDatabase)).status, 0);
        model_->SetMarker(kDuvDatabase, QStringLiteral("changed later"));
    }
    static void TearDownTestSuite() { model_.reset(); }

    void SetUp() override
    {
        for (const QString& name : model_->Files()) ASSERT_TRUE(QFile::copy(model_->Path(name), Path(name)));
    }
    void TearDown() override
    {
        // A server that did not come back would fail every later test for the wrong reason.
        if (killed_) Server().Resume();
    }

    // What the account that may only read the database sees of it.
    QString ReadAsReader() const
    {
        return Server().Query(kReader, Path(kDuvDatabase),
                              QStringLiteral("select count(*) from PEDIDOS;\nselect V from T;"));
    }

    // A server that sees the client of its job gone ends the job, and 5.0 then removes the
    // file it wrote: that is waited for, so that what is left is what the next run finds.
    // The database and its backup stay out of it: a restore the server goes on with alone
    // is the next run's to wait for.
    void AwaitJobFilesLetGo() const
    {
        QElapsedTimer waited;
        waited.start();
        const auto held = [this] {
            for (const QString& name : Files())
                if (name != kDuvDatabase && name != kDuvBackup && HeldOpenByServer(Path(name))) return true;
            return false;
        };
        while (held() && waited.elapsed() < 60000) QThread::msleep(100);
    }

    // The folder as `ls -l` shows it, kept in the test's report with what was said.
    void RecordFolder(const char* key) const
    {
        QProcess ls;
        ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), Folder()});
        ls.waitForFinished();
        RecordProperty(key, ls.readAllStandardOutput().toStdString());
    }

    bool killed_ = false;
    static inline std::unique_ptr<ModelFolder> model_;
};

TEST_P(CrashTest, TheNextRunPutsItRightFirst)
{
    const CrashCase& crash = GetParam();
    const QStringList modelFiles = model_->Files();
    const QSet<QString> clean(modelFiles.cbegin(), modelFiles.cend());

    {
        // Slowed, the job is still running when its line is read, however fast the machine.
        const auto slowed = Server().Slowed();
        const auto run = Launch(On(crash.procedure, QString::fromUtf8(crash.file)));
        QByteArray seen;
        while (!seen.contains(crash.line) && run->waitForReadyRead(60000)) seen += run->readAllStandardOutput();
        ASSERT_TRUE(seen.contains(crash.line)) << seen.toStdString();
        ::kill(pid_t(run->processId()), SIGKILL);
        if (crash.server) {
            Server().Kill();
            killed_ = true;
        }
        run->waitForFinished(10000);
    }
    if (crash.server) {
        Server().Resume();
        killed_ = false;
    }
    AwaitJobFilesLetGo();
    const QStringList left = Files();
    ASSERT_TRUE(left.contains(QStringLiteral("DUV.FDB.execucao"))) << left.join(u' ').toStdString();
    RecordFolder("after_the_crash");

    // Monitoring tells at once, and changes nothing.
    const CommandRun status = Task({QStringLiteral("estado"), Path(kDuvDatabase)});
    EXPECT_EQ(status.status, 2) << status.out.toStdString();
    EXPECT_TRUE(status.out.startsWith(QStringLiteral("CRITICAL"))) << status.out.toStdString();
    EXPECT_TRUE(status.out.contains(QStringLiteral("interrompid"))) << status.out.toStdString();
    EXPECT_EQ(Files(), left);
    RecordProperty("estado", status.out.toStdString());

    // The nightly backup: it repairs what the dead run left, then backs up all of the
    // database as it stands.
    const CommandRun next = Task(On("backup", kDuvDatabase));
    const QString told = next.out + next.err;
    RecordProperty("next_backup", told.toStdString());
    RecordFolder("after_the_next_backup");
    EXPECT_EQ(next.status, 0) << told.toStdString();
    EXPECT_TRUE(next.err.contains(QStringLiteral("interrompid"))) << told.toStdString();
    EXPECT_TRUE(next.out.contains(QStringLiteral("%1 records written").arg(kOrders))) << told.toStdString();
    const QString read = ReadAsReader();
    EXPECT_TRUE(read.contains(QString::number(kOrders))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("backed up")) || read.contains(QStringLiteral("changed later")))
        << read.toStdString();

    // Every file of the dead run is gone, and the output names each.
    const QStringList after = Files();
    EXPECT_EQ(QSet<QString>(after.cbegin(), after.cend()), clean) << after.join(u' ').toStdString();
    for (const QString& name : left) {
        if (clean.contains(name) || name == QStringLiteral("DUV.FDB.execucao")) continue;
        EXPECT_TRUE(told.contains(name)) << name.toStdString() << " was not named: " << told.toStdString();
    }

    const CommandRun then = Task({QStringLiteral("estado"), Path(kDuvDatabase)});
    EXPECT_FALSE(then.out.contains(QStringLiteral("interrompid"))) << then.out.toStdString();
    EXPECT_NE(then.status, 2) << then.out.toStdString();
}

// I3: a run killed while it verifies a backup that will fail: the next run removes what
// the dead one left, and keeps its own failed backup under its name, which it tells.
TEST_F(CrashTest, KilledWhileVerifyingABackupThatFailsLeavesOnlyNamedFiles)
{
    Server().Query(QStringLiteral("QMTDUV"), Path(kDuvDatabase), unrestorable::Sql());
    const QStringList verifiedNight = On("backup", kDuvDatabase, {QStringLiteral("--verificar")});
    const QStringList before = Files();
    {
        const auto slowed = Server().Slowed();
        const auto run = Launch(verifiedNight);
        QByteArray seen;
        while (!seen.contains("records restored") && run->waitForReadyRead(60000)) seen += run->readAllStandardOutput();
        ASSERT_TRUE(seen.contains("records restored")) << seen.toStdString();
        ::kill(pid_t(run->processId()), SIGKILL);
        run->waitForFinished(10000);
    }
    AwaitJobFilesLetGo();
    const QStringList left = Files();
    ASSERT_TRUE(left.contains(QStringLiteral("DUV.FDB.execucao"))) << left.join(u' ').toStdString();
    RecordFolder("after_the_crash");

    const CommandRun next = Task(verifiedNight);
    const QString told = next.out + next.err;
    RecordFolder("after_the_next_backup");
    EXPECT_EQ(next.status, 1) << told.toStdString();
    EXPECT_TRUE(next.err.contains(QStringLiteral("interrompid"))) << told.toStdString();
    QStringList after = Files();
    const QStringList failed = after.filter(QRegularExpression(QStringLiteral("^DUV\\.FALHOU-.*\\.FBK$")));
    ASSERT_EQ(failed.size(), 1) << after.join(u' ').toStdString();
    EXPECT_TRUE(next.err.contains(QStringLiteral("foi mantido como %1").arg(Path(failed[0])))) << told.toStdString();
    after.removeAll(failed[0]);
    EXPECT_EQ(QSet<QString>(after.cbegin(), after.cend()), QSet<QString>(before.cbegin(), before.cend()))
        << after.join(u' ').toStdString();
    for (const QString& name : left) {
        if (before.contains(name) || name == QStringLiteral("DUV.FDB.execucao")) continue;
        EXPECT_TRUE(told.contains(name)) << name.toStdString() << " was not named: " << told.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, CrashTest,
    // I4, I5: the copy was named before the server began; it goes back over what it left.
    testing::Values(CrashCase{"restore_data", "restaurar", "DUV.FBK", "records restored", false},
                    // I7: the server may go on with the restore alone; the repair waits while it holds the database.
                    CrashCase{"restore_indexes", "restaurar", "DUV.FBK", "activating and creating deferred index",
                              false},
                    // I2, I5: after a power cut the record and the copy are on disk, whole.
                    CrashCase{"restore_data_with_server", "restaurar", "DUV.FBK", "records restored", true},
                    CrashCase{"restore_indexes_with_server", "restaurar", "DUV.FBK",
                              "activating and creating deferred index", true},
                    // I3, I5: the reindex's own backup and the copy, after a power cut.
                    CrashCase{"reindex_restore_with_server", "reindexar", "DUV.FDB", "records restored", true},
                    // I3: the backup being written, the verification's scratch database, the
                    // rescue's new database and its report, each named before it was made.
                    CrashCase{"backup", "backup", "DUV.FDB", "records written", false},
                    CrashCase{"verification", "verificar", "DUV.FBK", "records restored", false},
                    CrashCase{"rescue_data", "resgatar", "DUV.FBK", "records restored", false},
                    CrashCase{"rescue_activation", "resgatar", "DUV.FBK", "Ativando o índice", false},
                    // I3: the damaged database's copy and its backup, then the new database.
                    CrashCase{"rescue_database_backup", "resgatar", "DUV.FDB", "records written", false},
                    CrashCase{"rescue_database_restore", "resgatar", "DUV.FDB", "records restored", false}),
    [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

} // namespace
