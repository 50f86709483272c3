/*
 * Starts procedures through a scripted front end and checks what the user is shown, which job is
 * configured and which files are left. The fixture gives its tests a temporary folder, passwords
 * and a port without a server, so a run that reaches its first job ends there with an error. The
 * files, the choice, the port and the answers to the confirm box have to be ready first, because
 * Start has run the whole procedure by the time it returns. The recorded events, whose order is
 * checked too, then tell what happened.
 */
#include "ExpectedTexts.h"
#include "FolderEntries.h"
#include "ProcedureCase.h"
#include "QtPrinting.h"
#include "ScriptedFrontEnd.h"
#include "TestFiles.h"
#include "TestPasswords.h"
#include "files/DatabaseLock.h"
#include "run/ProcedureTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace expected;

struct RuleCase {
    const char16_t* fileType;
    bool backup, restaurar, reindexar;
    bool readsABackup; // what resgatar, which takes either, reads it as
};

TEST(ProcedureTable, FitsTheTypeToTheProcedure)
{
    // Case matters to what is refused but not to what is read as a backup. ".FDB" is refused by
    // Restaurar while ".fdb" fits, and ".FBK" is refused by Backup and Reindexar while ".fbk"
    // fits. For Resgatar neither spelling of FDB is a backup; the other types, even the empty one,
    // are.
    const RuleCase cases[] = {
        {u".FDB", true, false, true, false}, {u".FBK", false, true, false, true}, {u".fdb", true, true, true, false},
        {u".fbk", true, true, true, true},   {u".FDX", true, true, true, true},   {u"", true, true, true, true},
    };
    for (const RuleCase& c : cases) {
        const QString type = QString::fromUtf16(c.fileType);
        EXPECT_EQ(FileTypeFits(type, Procedure::Backup), c.backup) << type.toStdString();
        EXPECT_EQ(FileTypeFits(type, Procedure::Restaurar), c.restaurar) << type.toStdString();
        EXPECT_EQ(FileTypeFits(type, Procedure::Reindexar), c.reindexar) << type.toStdString();
        EXPECT_TRUE(FileTypeFits(type, Procedure::Resgatar)) << type.toStdString();
        EXPECT_EQ(ReadsABackup(Procedure::Resgatar, QStringLiteral("DUV") + type), c.readsABackup)
            << type.toStdString();
    }
}

// No server listens on port 1: every procedure fails at its first job, so these tests
// see which procedure ran without needing a server.
constexpr int kNoServerPort = 1;

class StartCommandTest : public testing::Test {
protected:
    StartCommandTest() { passwords_.Write("MKLHEUR2=pw\nQMTDUV=pw\n"); }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Clears the events and jobs last, so a test sees only what Start adds and not traces of the
    // choice. The log and the queued answers are left alone: a test that loops over cases keeps
    // them from one case to the next.
    void ChooseAndPreparePort(const QString& name)
    {
        frontEnd_.Choose(Path(name));
        frontEnd_.port = kNoServerPort;
        frontEnd_.events.clear();
        frontEnd_.jobs.clear();
    }
    QStringList Files() const { return FolderEntries(dir_.path()); }

    QTemporaryDir dir_;
    TestPasswords passwords_;
    // Has to stay below passwords_: members are built in the order of their declaration, and this
    // one calls passwords_.settings().
    ScriptedFrontEnd frontEnd_{passwords_.settings()};
};

struct RefusedTypeCase {
    const char16_t* name;
    Procedure procedure;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedTypeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusedTypeCase& c, std::ostream* out)
{
    *out << testing::PrintToString(c.name) << " with procedure " << RowOf(c.procedure).word;
}

class RefusedTypeTest : public StartCommandTest, public testing::WithParamInterface<RefusedTypeCase> {};

TEST_P(RefusedTypeTest, ShowsTheNoticeAndRunsNothing)
{
    const QString name = QString::fromUtf16(GetParam().name);
    ChooseAndPreparePort(name);
    frontEnd_.Start(GetParam().procedure);

    // The notice is the one event: there is no "start off" before it, so the type is refused
    // before the run touches the buttons. No file was written either, so the name alone decides.
    EXPECT_EQ(frontEnd_.events, QStringList{QStringLiteral("notice: ") + TypeNoticeWithHelp(QStringLiteral("\r\n"))});
    EXPECT_TRUE(frontEnd_.log.isEmpty());
    EXPECT_TRUE(frontEnd_.jobs.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedTypeTest,
                         testing::Values(RefusedTypeCase{u"DUV.FBK", Procedure::Backup},
                                         RefusedTypeCase{u"DUV.FBK", Procedure::Reindexar},
                                         RefusedTypeCase{u"DUV.FDB", Procedure::Restaurar}));

const ProcedureCase kDispatchCases[] = {
    {u"KORV2021.FDB", Procedure::Backup, &kBackupBanner, &kBackupHeading},
    {u"KORV2021.FBK", Procedure::Restaurar, &kRestoreBanner, &kRestoreHeading},
    {u"KORV2021.FDB", Procedure::Reindexar, &kReindexBanner, &kReindexHeading},
};

class DispatchTest : public StartCommandTest, public testing::WithParamInterface<ProcedureCase> {};

// Each procedure runs after its banner and fails at its first job, where no server
// answers; the order of the buttons and boxes is the same for all three.
TEST_P(DispatchTest, RunsTheChosenProcedureAfterItsBanner)
{
    const ProcedureCase& c = GetParam();
    ChooseAndPreparePort(QString::fromUtf16(c.name));
    frontEnd_.confirmAnswers.push_back(false);
    frontEnd_.Start(c.procedure);

    QStringList expected{QStringLiteral("start off")};
    if (c.procedure == Procedure::Reindexar) expected << QStringLiteral("confirm: ") + kCopyQuestion;
    expected << QStringLiteral("log: ") + *c.banner << QStringLiteral("buttons off") << QStringLiteral("buttons on");
    // A backup gives four fixed events and then the error, five in all; a reindex has the question
    // as well and gives six. The error is compared by its beginning, since its tail is the
    // client's own wording.
    ASSERT_EQ(frontEnd_.events.size(), expected.size() + 1) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_EQ(frontEnd_.events.mid(0, expected.size()), expected);
    const QString& error = frontEnd_.events.last();
    EXPECT_TRUE(error.startsWith(QStringLiteral("error: ") + *c.heading + QStringLiteral("\r\n") + kErrorPrefix))
        << error.toStdString();
    EXPECT_EQ(frontEnd_.log, QStringList{*c.banner});
    EXPECT_TRUE(frontEnd_.startEnabled);
    EXPECT_TRUE(frontEnd_.exitEnabled);
    // The procedure's first job, and no other.
    EXPECT_EQ(frontEnd_.jobs, std::vector<Job>{c.procedure == Procedure::Restaurar ? Job::Restore : Job::Backup});
    // A procedure that ran, even one that failed, spends the identification's names.
    EXPECT_TRUE(frontEnd_.AsksForANewChoice(c.procedure));
}

INSTANTIATE_TEST_SUITE_P(Procedures, DispatchTest, testing::ValuesIn(kDispatchCases));

class PortNumberTest : public StartCommandTest, public testing::WithParamInterface<int> {};

// Any whole number goes to the service call unchecked; what the client makes of it is
// the client's (here no server answers, so the call fails). That the number is the
// server's port is the server tests' to see.
TEST_P(PortNumberTest, GoesToTheServiceCall)
{
    ChooseAndPreparePort(QStringLiteral("KORV2021.FDB"));
    // Has to follow ChooseAndPreparePort, which sets the port to kNoServerPort.
    frontEnd_.port = GetParam();
    frontEnd_.Start(Procedure::Backup);

    EXPECT_EQ(frontEnd_.jobs, std::vector<Job>{Job::Backup});
    const QStringList errors = frontEnd_.Events(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(kBackupHeading + QStringLiteral("\r\n") + kErrorPrefix))
        << errors.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Numbers, PortNumberTest, testing::Values(70000, 2, -2));

TEST_F(StartCommandTest, AYesCopiesTheDatabaseBeforeTheBanner)
{
    WriteTestFile(Path(QStringLiteral("KORV2021.FDB")), "the database");
    WriteTestFile(Path(QStringLiteral("KORV2021ORIGINAL.FDB")), "an older copy");
    ChooseAndPreparePort(QStringLiteral("KORV2021.FDB"));
    frontEnd_.confirmAnswers.push_back(true);
    QByteArray copyAtBanner;
    // Reads the copy at the moment the banner is logged; looking after Start would not tell a copy
    // made before the banner from one made later. If the banner did not come, copyAtBanner would
    // stay empty and the comparison fail.
    frontEnd_.onEvent = [&](const QString& event) {
        if (event == QStringLiteral("log: ") + kReindexBanner)
            copyAtBanner = FileContent(Path(QStringLiteral("KORV2021ORIGINAL.FDB")));
    };
    frontEnd_.Start(Procedure::Reindexar);

    EXPECT_EQ(copyAtBanner, QByteArray("the database"));
    EXPECT_EQ(frontEnd_.log, QStringList{kReindexBanner});
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("KORV2021.FDB"), QStringLiteral("KORV2021ORIGINAL.FDB")}));
}

TEST_F(StartCommandTest, ANoMakesNoCopy)
{
    WriteTestFile(Path(QStringLiteral("KORV2021.FDB")), "the database");
    ChooseAndPreparePort(QStringLiteral("KORV2021.FDB"));
    frontEnd_.confirmAnswers.push_back(false);
    frontEnd_.Start(Procedure::Reindexar);

    EXPECT_EQ(frontEnd_.log, QStringList{kReindexBanner});
    EXPECT_EQ(Files(), QStringList{QStringLiteral("KORV2021.FDB")});
}

// Without the copy the user asked for, the reindex must not start.
TEST_F(StartCommandTest, AFailedCopyStopsTheReindex)
{
    struct CopyFailure {
        const char* what;
        bool databaseExists;
        bool folderInPlaceOfCopy;
    };
    for (const CopyFailure& c :
         {CopyFailure{"no database file", false, false}, CopyFailure{"a folder where the copy goes", true, true}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder under the same path, so the files of one case
        // cannot decide the next.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        if (c.databaseExists) WriteTestFile(Path(QStringLiteral("DUV.FDB")), "the database");
        if (c.folderInPlaceOfCopy) QDir(dir_.path()).mkdir(QStringLiteral("DUVORIGINAL.FDB"));
        ChooseAndPreparePort(QStringLiteral("DUV.FDB"));
        frontEnd_.confirmAnswers.push_back(true);
        frontEnd_.Start(Procedure::Reindexar);

        // The run that never began leaves the front end idle again.
        ASSERT_EQ(frontEnd_.events.size(), 4);
        // A run that never began tells its error before the buttons come back, the reverse of
        // DispatchTest, where "buttons on" precedes the error. There is no "buttons off" either.
        EXPECT_EQ(frontEnd_.events[3], QStringLiteral("buttons on"));
        EXPECT_EQ(frontEnd_.events.mid(0, 2),
                  (QStringList{QStringLiteral("start off"), QStringLiteral("confirm: ") + kCopyQuestion}));
        // The arg call binds to the literal alone and fills %1 and %2 in one pass, so a percent
        // sign in the heading or in a path is not taken for a placeholder. Whatever follows the
        // colon is left out of the comparison.
        EXPECT_TRUE(frontEnd_.events[2].startsWith(
            QStringLiteral("error: ") + kReindexHeading +
            QStringLiteral("\r\nNão foi possível copiar o banco de dados %1 para %2: ")
                .arg(Path(QStringLiteral("DUV.FDB")), Path(QStringLiteral("DUVORIGINAL.FDB")))))
            << frontEnd_.events[2].toStdString();
        EXPECT_TRUE(frontEnd_.log.isEmpty());
        EXPECT_TRUE(frontEnd_.jobs.empty()) << "the reindex was configured";
        // The reindex never began: the choice still stands.
        EXPECT_FALSE(frontEnd_.AsksForANewChoice(Procedure::Backup));
    }
}

// Another run holds the database: the run gives up with the same words whether its wait
// ran out or a stop ended it, and only the stop shows as one.
TEST_F(StartCommandTest, AStopEndsTheWaitForAnotherRunsLockAsAStop)
{
    WriteTestFile(Path(QStringLiteral("DUV.FDB")), "the database");
    DatabaseLock otherRun;
    // Held by this same process until the test ends, so the lock has to shut out a second holder
    // here as it would one in another process.
    ASSERT_NO_THROW(otherRun.Acquire(Path(QStringLiteral("DUV.FDB")), 0, [] { return false; }));
    const struct {
        const char* what;
        int lockWaitSeconds;
        bool stop;
        QString shown;
    } cases[] = {{"the wait ran out", 0, false, QStringLiteral("error: ") + kBackupHeading},
                 {"a stop ended the wait", 60, true, QStringLiteral("stopped: ") + kBackupStopped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With 0 seconds the wait is over at once and ends as an error. With 60 the stop is
        // already set and comes long before the wait could run out, so "stopped" can come from the
        // stop alone.
        frontEnd_.logic.settings.lockWaitSeconds = c.lockWaitSeconds;
        frontEnd_.stopRequested = c.stop;
        ChooseAndPreparePort(QStringLiteral("DUV.FDB"));
        frontEnd_.Start(Procedure::Backup);

        const QString refused = c.shown + QStringLiteral("\r\nOutra execução está trabalhando com o banco de dados ") +
                                Path(QStringLiteral("DUV.FDB"));
        const QStringList told = frontEnd_.events.filter(QStringLiteral("Outra execução"));
        ASSERT_EQ(told.size(), 1) << frontEnd_.events.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(refused)) << told.first().toStdString();
        EXPECT_TRUE(frontEnd_.jobs.empty());
    }
}

} // namespace
