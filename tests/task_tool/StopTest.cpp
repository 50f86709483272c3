// A stop signal during a run of the command, at several points of each procedure: the
// job is ended on the server (or, where the server cannot end it, its result undone),
// every file is as it was before the run, and the exit status tells the signal. In the
// data-safety protocol's terms (files/RunRecord.h): a stopped replacement is put back
// before the record goes (I6), the run's temporaries go with it (I3), and the run lets
// go, its record gone (I8).
#include "DatabaseState.h"
#include "ExpectedTexts.h"
#include "FbClientLibrary.h"
#include "QtPrinting.h"
#include "SlowedServer.h"
#include "TaskFixture.h"
#include "files/ValidationRecord.h"
#include "files/VerificationRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct StopCase {
    const char* name;
    const char* procedure;
    const char* file;  // the file the procedure is given
    const char* extra; // one more option, or nothing
    const char* line;  // the signal goes on the first output line that holds this
    int signal;
};

// Each file of the folder as it stands: name, inode, size, modification time.
QStringList Snapshot(const TaskToolTest& test)
{
    QStringList state;
    for (const QString& name : test.Files()) {
        const QFileInfo info(test.Path(name));
        state << QStringLiteral("%1 %2 %3").arg(name).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    return state;
}

// A folder on the server like a case's, for the files every case starts from.
class StopTest : public TaskToolTest, public testing::WithParamInterface<StopCase> {
protected:
    // The database and its backup are made once, then copied into each case's folder: the
    // database changed since the backup, so that a restore left in place would show.
    static void SetUpTestSuite()
    {
        model_ = std::make_unique<ModelFolder>();
        model_->ServerFolder::CreateDatabase(QStringLiteral("QMTDUV"), QStringLiteral("DUV.FDB"),
                                             QStringLiteral("backed up"), kOrdersSql);
        ASSERT_EQ(model_->Task(model_->On("backup", QStringLiteral("DUV.FDB"))).status, 0);
        model_->SetMarker(QStringLiteral("DUV.FDB"), QStringLiteral("changed later"));
    }
    static void TearDownTestSuite() { model_.reset(); }

    void SetUp() override
    {
        for (const QString& name : model_->Files()) ASSERT_TRUE(QFile::copy(model_->Path(name), Path(name)));
    }

    static inline std::unique_ptr<ModelFolder> model_;
};

TEST_P(StopTest, LeavesEveryFileAsItWas)
{
    const StopCase& stop = GetParam();
    const QStringList backups = Snapshot(*this).filter(QStringLiteral(".FBK"));
    const QStringList names = Files();
    const bool validates = QByteArray(stop.procedure) == "validar" || QByteArray(stop.extra) == "--validar";
    if (validates && Server().Version() == QStringLiteral("2.5"))
        GTEST_SKIP() << "a 2.5 server has no online validation to stop";

    QStringList more;
    if (stop.extra) more << QString::fromUtf8(stop.extra);
    QByteArray seen;
    std::unique_ptr<QProcess> run;
    {
        // Slowed, the job is still running when its line is read and when the signal is
        // taken, however fast the machine; a restore the stop must wait for then ends at
        // full speed.
        const auto slowed = Server().Slowed();
        run = Launch(On(stop.procedure, QString::fromUtf8(stop.file), more));
        while (!seen.contains(stop.line) && run->waitForReadyRead(60000)) seen += run->readAllStandardOutput();
        ASSERT_TRUE(seen.contains(stop.line)) << seen.toStdString();
        ::kill(pid_t(run->processId()), stop.signal);
        const QByteArray waiting = QByteArray("Interrupção pedida: o ");
        while (!seen.contains(waiting) && run->waitForReadyRead(60000)) seen += run->readAllStandardOutput();
    }
    const CommandRun result = FinishCommand(*run);
    const QString output = QString::fromUtf8(seen) + result.out;

    EXPECT_EQ(result.status, 128 + stop.signal) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("utilitario-backup-tarefa: encerrado por sinal.")))
        << result.err.toStdString();
    // Told as a stop, on lines of its own: the program's end, then the procedure's.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^utilitario-backup-tarefa: encerrado por sinal\\.\n(Backup|"
                                                  "Restauração|Reindexação|Verificação|Resgate|Validação) interrompid[ao]\n"),
                                   QRegularExpression::MultilineOption)
                    .match(result.err)
                    .hasMatch())
        << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("Erro ao"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("interromp"))) << result.err.toStdString();
    // Only a restore that has read all its input, building its indexes, makes the stop wait;
    // 5.0 lets a restore's indexes be ended too, 2.5 no part of a restore.
    const QByteArray line(stop.line);
    const bool pastInput = line.contains("deferred index");
    const bool restoring = pastInput || line.contains("transportable backup") || line.contains("records restored");
    const QString version = Server().Version();
    const bool old = version == QStringLiteral("2.5");
    const bool waits = old ? restoring : pastInput && version.toDouble() < 5;
    EXPECT_EQ(output.contains(old ? expected::kStopWaitsForOldRestore : expected::kStopWaitsForRestore), waits)
        << output.toStdString();
    if (waits) {
        EXPECT_FALSE(result.err.contains(expected::kJobStopped)) << result.err.toStdString();
    }
    EXPECT_EQ(Files(), names) << "a file was left or lost: " << result.err.toStdString();
    EXPECT_EQ(Snapshot(*this).filter(QStringLiteral(".FBK")), backups) << "a backup was changed";
    EXPECT_EQ(Marker(QStringLiteral("DUV.FDB")), QStringLiteral("changed later")) << result.err.toStdString();
    const DatabaseState state = ReadDatabaseState(
        FbClientLibrary::Instance(), {QStringLiteral("localhost"), Server().Port(), Path(QStringLiteral("DUV.FDB")),
                                      QStringLiteral("QMTDUV"), Server().Password(QStringLiteral("QMTDUV"))});
    EXPECT_TRUE(state.Online());
    EXPECT_TRUE(state.inactiveIndices.isEmpty());
    EXPECT_EQ(ReadVerification(Path(QStringLiteral("DUV.FBK"))).outcome, Verification::Never)
        << "a stopped verification recorded an outcome";
    EXPECT_EQ(ReadValidation(Path(QStringLiteral("DUV.FDB"))).outcome, Validation::Never)
        << "a stopped validation recorded an outcome";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopTest,
    testing::Values(
        StopCase{"backup_early", "backup", "DUV.FDB", nullptr, "gbak:readied database", SIGTERM},
        StopCase{"backup_data", "backup", "DUV.FDB", nullptr, "records written", SIGINT},
        StopCase{"backup_verification_indexes", "backup", "DUV.FDB", "--verificar",
                 "activating and creating deferred index", SIGTERM},
        StopCase{"restore_early", "restaurar", "DUV.FBK", nullptr, "gbak:transportable backup", SIGTERM},
        StopCase{"restore_data", "restaurar", "DUV.FBK", nullptr, "records restored", SIGINT},
        StopCase{"restore_indexes", "restaurar", "DUV.FBK", nullptr, "activating and creating deferred index", SIGTERM},
        StopCase{"reindex_backup", "reindexar", "DUV.FDB", nullptr, "records written", SIGTERM},
        StopCase{"reindex_indexes", "reindexar", "DUV.FDB", nullptr, "activating and creating deferred index", SIGINT},
        StopCase{"verification_data", "verificar", "DUV.FBK", nullptr, "records restored", SIGTERM},
        StopCase{"verification_indexes", "verificar", "DUV.FBK", nullptr, "activating and creating deferred index",
                 SIGINT},
        StopCase{"rescue_data", "resgatar", "DUV.FBK", nullptr, "records restored", SIGTERM},
        StopCase{"rescue_activation", "resgatar", "DUV.FBK", nullptr, "Ativando o índice", SIGINT},
        // The damaged database's rescue: its copy's backup, then that backup's restore.
        StopCase{"rescue_database_backup", "resgatar", "DUV.FDB", nullptr, "records written", SIGINT},
        StopCase{"rescue_database_restore", "resgatar", "DUV.FDB", nullptr, "records restored", SIGTERM},
        StopCase{"validation", "validar", "DUV.FDB", nullptr, "(PEDIDOS)", SIGTERM},
        StopCase{"backup_validation", "backup", "DUV.FDB", "--validar", "(PEDIDOS)", SIGINT}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

} // namespace
