// The run's restore and its judgement against the scripted client library: answers a
// real server does not give on demand (output cut short, a malformed answer, a restored
// database left offline or with an index inactive).
#include "CallRecorders.h"
#include "Exception.h"
#include "ExpectedTexts.h"
#include "FakeScripting.h"
#include "FbClientLibrary.h"
#include "ScriptedFrontEnd.h"
#include "ServiceJobs.h"
#include "ServiceTexts.h"
#include "TestPasswords.h"
#include "files/RunRecord.h"
#include "run/ProcedureSteps.h"
#include "run/RestoreCheck.h"
#include "run/Run.h"
#include "run/SelectionState.h"
#include "texts/LogicTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QByteArray kClosing = "gbak:adjusting the ONLINE and FORCED WRITES flags";
const QByteArray kActivating = "gbak:    activating and creating deferred index PEDIDOS_CLIENTE";

// What the scripted server answers a restore, and what its judgement must say.
struct Judgement {
    const char* name;
    std::vector<QByteArray> lines;
    const char* shutdownMode = "0";
    std::vector<const char*> inactive = {};
    bool malformed = false; // an answer whose length runs past the buffer, after the lines
    // Expected: no failure when empty; else the start of its text, and whether it is
    // the backup's own data that was refused.
    QString failureStart = {};
    bool dataRefused = false;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

class FakeRestore : public testing::TestWithParam<Judgement> {
protected:
    void SetUp() override
    {
        script = ScriptOf(FAKE_COMPLETE_DIR);
        script->answer_databases = 1;
        const Judgement& c = GetParam();
        int index = 0;
        for (const QByteArray& line : c.lines) SetLine(script, index++, line);
        if (c.malformed) {
            script->answers[index][0] = 62;
            script->answers[index][1] = 0xFF;
            script->answers[index][2] = 0x7F;
            script->answer_count = index + 1;
        }
        std::snprintf(script->shutdown_mode, sizeof script->shutdown_mode, "%s", c.shutdownMode);
        for (const char* name : c.inactive)
            std::snprintf(script->inactive_indexes[script->inactive_count++], 32, "%s", name);
    }

    // Checks the failure's text that `call` raised; returns whether it was the data's own.
    bool ExpectJudged(const std::function<void()>& call, const QString& context)
    {
        const Judgement& c = GetParam();
        QString message = QStringLiteral("<no failure>");
        bool refused = false;
        try {
            call();
        } catch (const BackupDataRefused& failure) {
            message = failure.Message();
            refused = true;
        } catch (const Exception& failure) {
            message = failure.Message();
        }
        if (c.failureStart.isEmpty())
            EXPECT_EQ(message, QStringLiteral("<no failure>")) << context.toStdString();
        else
            EXPECT_TRUE(message.startsWith(c.failureStart)) << context.toStdString() << ": " << message.toStdString();
        return refused;
    }

    // A reindex's run over `database`, which holds "the database as it was" beside its
    // backup, its lock taken; the front end stands in for the server as a job starts.
    std::unique_ptr<::Run> LockedRun(const std::function<void()>& serverAtStart)
    {
        WriteFile(database, "the database as it was");
        WriteFile(backup, "a backup");
        frontEnd.onJob = [serverAtStart](Job) { serverAtStart(); };
        settings.parallelWorkers = 1;
        auto run = std::make_unique<::Run>(library, frontEnd, state, StartRequest{3050, database, Procedure::Reindexar},
                                           settings);
        EXPECT_TRUE(run->Lock());
        return run;
    }

    FakeScript* script = nullptr;
    FbClientLibrary library{kFakeLibraryNames, QStringLiteral(FAKE_COMPLETE_DIR)};
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("KORV2021.FDB"));
    const QString backup = folder.filePath(QStringLiteral("KORV2021.FBK"));
    TestPasswords passwords;
    ScriptedFrontEnd frontEnd{passwords.settings()};
    const SelectionState state{QStringLiteral("MKLHEUR2"), QStringLiteral("senha"), {}, {},
                               QStringLiteral("KORV"),     QStringLiteral("2021")};
    RunSettings settings;
};

TEST_P(FakeRestore, TheCheckJudgesWhatTheServerLeft)
{
    RecordingObserver observer;
    JobResult result;
    const RestoreJob job{{folder.filePath(QStringLiteral("X.FBK"))}, folder.filePath(QStringLiteral("X.FDB"))};
    EXPECT_EQ(
        ExpectJudged([&] { RestoreAndCheck(library, {}, job, observer, result); }, QStringLiteral("RestoreAndCheck")),
        GetParam().dataRefused);
    EXPECT_EQ(script->detach_calls, 1);
    // Only a restore that ran to its end is read back.
    EXPECT_EQ(script->database_attach_calls, GetParam().failureStart.startsWith(kFailurePrefix) ? 0 : 1);
}

// Whatever the judgement, a restore over the database leaves the database that was there
// unless the restored one stands: the safety copy is put back over what the server wrote.
TEST_P(FakeRestore, ARestoreOverTheDatabaseKeepsItUntilJudged)
{
    // The server replaces the database as the restore begins.
    const auto run = LockedRun([this] {
        QFile::remove(database);
        WriteFile(database, "what the restore wrote");
    });
    ExpectJudged([&] { RestoreKeeping(*run, database, backup); }, QStringLiteral("RestoreKeeping"));
    // Refused data makes the backup one a rescue can still get the data out of.
    EXPECT_EQ(run->Rescuable(), GetParam().dataRefused ? backup : QString());
    EXPECT_EQ(ReadAll(database), GetParam().failureStart.isEmpty() ? QByteArray("what the restore wrote")
                                                                   : QByteArray("the database as it was"));
    EXPECT_EQ(run->DatabaseAsItWas(), true) << "no safety copy is left waiting";
    EXPECT_EQ(frontEnd.jobs, std::vector<Job>{Job::Restore});
}

// A put-back the file system refuses (here a folder stands where the database was) loses
// track of nothing: the record on disk still names the copy, with the database as it was,
// for the next run's repair (I5).
TEST_P(FakeRestore, APutBackRefusedLeavesTheRecordForTheRepair)
{
    if (GetParam().failureStart.isEmpty()) GTEST_SKIP() << "the restore stands: nothing is put back";
    auto run = LockedRun([this] {
        QFile::remove(database);
        ASSERT_TRUE(QDir().mkpath(database + QStringLiteral("/ocupado")));
    });
    QString message;
    try {
        RestoreKeeping(*run, database, backup);
    } catch (const Exception& failure) {
        message = failure.Message();
    }
    EXPECT_FALSE(run->DatabaseAsItWas());
    run.reset(); // the run ends, and lets its lock go
    EXPECT_TRUE(message.startsWith(GetParam().failureStart)) << message.toStdString();
    const std::optional<RunRecord> record = ReadRunRecord(database);
    ASSERT_TRUE(record) << "the run let its record go with the copy not put back";
    ASSERT_TRUE(record->replacing && !record->replacing->isEmpty());
    const QString kept = folder.filePath(*record->replacing);
    EXPECT_EQ(ReadAll(kept), QByteArray("the database as it was"));
    EXPECT_TRUE(message.contains(kept)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("A próxima execução com este banco de dados tenta devolvê-lo de novo")))
        << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FakeRestore,
    testing::Values(
        Judgement{"Usable", {kActivating, kClosing}},
        // The server ends a restore cut short quietly: only its missing last line tells.
        Judgement{"CutShort",
                  {"gbak:    restoring data for table PEDIDOS"},
                  "0",
                  {},
                  false,
                  kFailurePrefix + expected::kEndedEarly},
        Judgement{
            "MalformedAnswer", {"gbak:    restoring data for table PEDIDOS"}, "0", {}, true, MalformedAnswerText(1024)},
        Judgement{"LeftOffline", {kClosing}, "1", {}, false, RestoreIncompleteText(true, {}, {})},
        Judgement{"IndexLeftInactive",
                  {kActivating, kClosing},
                  "0",
                  {"PEDIDOS_CLIENTE"},
                  false,
                  RestoreIncompleteText(false, {QStringLiteral("PEDIDOS_CLIENTE")}, {}),
                  true},
        // An index the restore did not set out to activate is no finding of it.
        Judgement{"AnotherIndexInactive", {kActivating, kClosing}, "0", {"OUTRO_INDICE"}}),
    [](const testing::TestParamInfo<Judgement>& info) { return std::string(info.param.name); });

} // namespace
