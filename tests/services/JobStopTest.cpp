// Stopping a running backup or restore ends the job on the server, not only the client,
// and ends nothing of another client's.
#include "CallRecorders.h"
#include "DatabaseAttachment.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "PrivateFirebird.h"
#include "QtPrinting.h"
#include "RowsSql.h"
#include "ServiceClient.h"
#include "ServiceTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <thread>

namespace {

const QString kAccount = QStringLiteral("MKLHEUR2");
// Enough rows for a job of a few seconds, and an index whose building at the end of a
// restore takes a while of its own.
const QString kSchema =
    QStringLiteral("create table pedidos (id integer primary key, cliente varchar(60), valor integer);\n"
                   "create index pedidos_cliente on pedidos (cliente);\n"
                   "commit;\n") +
    RowsSql(QStringLiteral("pedidos"), QStringLiteral(":i, 'cliente número ' || (:i * 7919 - :i / 3), :i"), 600000);

enum class Kind { Backup, Restore };

struct StopPoint {
    const char* name;
    Kind kind;
    const char* line; // the stop is asked for on the first line that holds this
    // Whether the job is ended on the server: a restore reading its data is, by the end of
    // the input it reads from this client; one building its indexes may only run to its end.
    bool endedOnServer = true;
};

class JobStop : public testing::TestWithParam<StopPoint> {
protected:
    static void SetUpTestSuite()
    {
        if (!source.isEmpty()) return; // both suites of the fixture share the database
        PrivateFirebird& server = PrivateFirebird::Shared();
        folder = QDir(server.DataDir()).filePath(QStringLiteral("paradas com acentuação"));
        QDir().mkpath(folder);
        source = folder + QStringLiteral("/korv2021.fdb");
        sourceBackup = folder + QStringLiteral("/korv2021.fbk");
        server.CreateDatabase(kAccount, source, kSchema);
        RecordingObserver quiet;
        JobResult result;
        Client().Run(BackupJob{source, {sourceBackup}}, quiet, result);
    }

    // A client of the server over TCP/IP.
    static ServiceClient Client() { return {FbClientLibrary::Instance(), Address({})}; }

    static DatabaseAddress Address(const QString& database)
    {
        PrivateFirebird& server = PrivateFirebird::Shared();
        return {QStringLiteral("localhost"), server.Port(), database, kAccount, server.Password(kAccount)};
    }

    // The job, stopped at its first line that holds `line`: what it raised.
    QString RunStopped(const ServiceJob& job, const char* line)
    {
        std::atomic<bool> wanted{false};
        RecordingObserver observer;
        observer.onLine = [&](const QString& text) {
            lines << text;
            if (text.contains(QString::fromUtf8(line))) wanted = true;
        };
        observer.stopWanted = [&] { return wanted.load(); };
        const std::optional<Raised> raised = RaisedBy([&] { Client().Run(job, observer, result); });
        raisedAsStop = raised && raised->stop;
        return raised ? raised->message : QStringLiteral("<no failure>");
    }

    // The client addresses of the attachments on `database` other than the reader's own
    // (2.5 has no system flag: the server's own attachments are those of no protocol).
    static QStringList Attachments(const QString& database)
    {
        DatabaseAttachment reader(FbClientLibrary::Instance(), Address(database), DatabaseAttachment::Read);
        return reader.Column("select mon$remote_address from mon$attachments "
                             "where mon$attachment_id <> current_connection and mon$remote_protocol is not null");
    }

    static inline QString folder, source, sourceBackup;
    QStringList lines;
    JobResult result;
    bool raisedAsStop = false; // what RunStopped's job raised was a Stopped
};

TEST_P(JobStop, EndsTheJobOnTheServer)
{
    const StopPoint& point = GetParam();
    const QString target = folder + QStringLiteral("/parada-%1").arg(QString::fromUtf8(point.name));
    QString message;
    qint64 sizeAtReturn = 0;
    if (point.kind == Kind::Backup) {
        message = RunStopped(BackupJob{source, {target + QStringLiteral(".fbk")}}, point.line);
        sizeAtReturn = QFileInfo(target + QStringLiteral(".fbk")).size();
    } else {
        message = RunStopped(RestoreJob{{sourceBackup}, target + QStringLiteral(".fdb")}, point.line);
        sizeAtReturn = QFileInfo(target + QStringLiteral(".fdb")).size();
    }
    const QString output = lines.join(u'\n');
    EXPECT_EQ(raisedAsStop, message.startsWith(JobStoppedText())) << "a stopped job, and only it, fails as a stop";
    // A restore's last line: 2.5 ends on its work's end, later releases on the database
    // set online. 2.5 lets no part of a restore be ended: it reads its file itself.
    const bool old = PrivateFirebird::Shared().Version() == QStringLiteral("2.5");
    const QString restoreEnd = old ? QStringLiteral("finishing, closing, and going home")
                                   : QStringLiteral("adjusting the ONLINE and FORCED WRITES flags");
    if (point.kind == Kind::Backup) {
        EXPECT_TRUE(message.startsWith(JobStoppedText())) << message.toStdString() << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("closing file, committing, and finishing")));
    } else if (point.endedOnServer && !old) {
        EXPECT_TRUE(message.startsWith(JobStoppedText())) << message.toStdString() << output.toStdString();
        EXPECT_FALSE(output.contains(restoreEnd));
        EXPECT_FALSE(output.contains(QStringLiteral("activating and creating deferred index")));
    } else if (message != QStringLiteral("<no failure>")) {
        // Ended on the server: at its very end, once the database is online, a restore's
        // attachment can be reached; what it left is then whole, and its caller undoes it.
        RecordProperty("restore", "ended on the server");
        EXPECT_TRUE(message.startsWith(JobStoppedText())) << message.toStdString();
        EXPECT_FALSE(output.contains(restoreEnd));
    } else {
        // A database under restore takes no other attachment, not even to end the restore's
        // own (Firebird 3.0): the call then returns once the job is over, and says it was
        // stopped, so that its caller undoes what it made.
        RecordProperty("restore", "ran to its end");
        EXPECT_TRUE(output.contains(restoreEnd));
    }

    // Nothing goes on writing once the call has returned (5.0 may empty the backup it
    // ended a moment later), and no attachment of the job is left on the source.
    QThread::msleep(1500);
    const QString written = target + (point.kind == Kind::Backup ? QStringLiteral(".fbk") : QStringLiteral(".fdb"));
    EXPECT_LE(QFileInfo(written).size(), sizeAtReturn) << "the server went on with the job";
    EXPECT_EQ(Attachments(source), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Server, JobStop,
                         testing::Values(StopPoint{"backup_early", Kind::Backup, "gbak:readied database"},
                                         StopPoint{"backup_data", Kind::Backup, "records written"},
                                         StopPoint{"restore_early", Kind::Restore, "gbak:transportable backup"},
                                         StopPoint{"restore_data", Kind::Restore, "records restored"},
                                         StopPoint{"restore_indexes", Kind::Restore,
                                                   "activating and creating deferred index", false}),
                         [](const testing::TestParamInfo<StopPoint>& info) { return std::string(info.param.name); });

TEST_F(JobStop, LeavesAnotherClientsJobAndAttachmentAlone)
{
    // Another client reads the database, and runs a backup of its own, while ours is stopped.
    DatabaseAttachment bystander(FbClientLibrary::Instance(), Address(source), DatabaseAttachment::Read);
    const BackupJob theirs{source, {folder + QStringLiteral("/deles.fbk")}};
    RecordingObserver theirObserver;
    QStringList theirLines;
    std::atomic<bool> theirsRunning{false};
    theirObserver.onLine = [&](const QString& text) {
        if (!text.isEmpty()) theirLines << text;
        theirsRunning = true;
    };
    QString theirFailure;
    std::thread other([&] {
        JobResult theirResult;
        theirFailure = MessageOf([&] { Client().Run(theirs, theirObserver, theirResult); });
    });
    // Two connections made at the same moment in one process cannot be told apart, and a
    // doubt ends nothing: ours starts once theirs runs.
    while (!theirsRunning) QThread::msleep(10);

    const QString message = RunStopped(BackupJob{source, {folder + QStringLiteral("/nosso.fbk")}}, "records written");
    other.join();

    EXPECT_TRUE(message.startsWith(JobStoppedText())) << message.toStdString();
    EXPECT_EQ(theirFailure, QStringLiteral("<no failure>")) << "the other client's backup was ended";
    ASSERT_FALSE(theirLines.isEmpty());
    EXPECT_TRUE(theirLines.last().contains(QStringLiteral("closing file, committing, and finishing")));
    EXPECT_EQ(bystander.Column("select count(*) from rdb$database"), QStringList{QStringLiteral("1")});
}

TEST_F(JobStop, AStopWantedBeforeTheStartStartsNothing)
{
    const QString file = folder + QStringLiteral("/nunca.fbk");
    RecordingObserver observer;
    observer.stopWanted = [] { return true; };
    const std::optional<Raised> raised = RaisedBy([&] { Client().Run(BackupJob{source, {file}}, observer, result); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, JobStoppedText());
    EXPECT_TRUE(raised->stop);
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(JobStop, ReadingInBlocksDeliversTheSameLines)
{
    QStringList seen[2];
    int index = 0;
    for (OutputReading reading : {OutputReading::LineByLine, OutputReading::InBlocks}) {
        QStringList& into = seen[index++];
        RecordingObserver observer;
        // A line asked for alone comes with a trailing blank.
        observer.onLine = [&into](const QString& text) {
            if (!text.isEmpty()) into << text.trimmed();
        };
        Client().Run(BackupJob{source, {folder + QStringLiteral("/leitura.fbk")}, true, 0, reading}, observer, result);
    }
    EXPECT_GT(seen[0].size(), 50);
    EXPECT_EQ(seen[1], seen[0]);
}

} // namespace

int main(int argc, char** argv)
{
    setlocale(LC_ALL, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
