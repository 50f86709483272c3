// The three programs under a bare C locale (LC_ALL=C, no LANG: a cron job, a container,
// a minimal server): standard error holds their own texts and nothing of Qt's.
#include "CommandRun.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

// LC_ALL=C and no other locale variable; a desktop session's runtime folder.
QProcessEnvironment BareCEnvironment(const QTemporaryDir& config, const QTemporaryDir& runtime)
{
    QProcessEnvironment environment = CommandEnvironment(config.path(), QStringLiteral("C"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return environment;
}

struct ProgramCase {
    const char* name;
    const char* program;
    QStringList arguments;
    QByteArray input;
    int status;
    QString errorStart; // what standard error begins with; empty: nothing at all
};

class QuietLocaleTest : public testing::TestWithParam<ProgramCase> {
protected:
    QTemporaryDir config_;
    QTemporaryDir runtime_;
};

TEST_P(QuietLocaleTest, StandardErrorHoldsOnlyTheProgramsOwnTexts)
{
    const ProgramCase& c = GetParam();
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("FOLDER"), config_.path());
    const CommandRun run =
        RunCommand(QString::fromUtf8(c.program), arguments, BareCEnvironment(config_, runtime_), c.input);

    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    if (c.errorStart.isEmpty())
        EXPECT_EQ(run.err, QString()) << run.err.toStdString();
    else
        EXPECT_TRUE(run.err.startsWith(c.errorStart)) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, QuietLocaleTest,
    testing::Values(
        ProgramCase{"StatusCheck", TASK_TOOL, {QStringLiteral("estado"), QStringLiteral("FOLDER/DUV.FDB")}, {}, 2, {}},
        ProgramCase{"UnknownOption",
                    TASK_TOOL,
                    {QStringLiteral("backup"), QStringLiteral("FOLDER/DUV.FDB"), QStringLiteral("--x")},
                    {},
                    2,
                    QStringLiteral("Opção desconhecida para backup: --x\n")},
        ProgramCase{"SetPassword",
                    PASSWORD_TOOL,
                    {QStringLiteral("definir"), QStringLiteral("QMTDUV")},
                    "senha-de-teste\n",
                    0,
                    {}}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST(QuietLocaleWindowTest, StandardErrorStaysEmptyFromStartToSigterm)
{
    QTemporaryDir config;
    QTemporaryDir runtime;
    QProcess program;
    program.setProcessEnvironment(BareCEnvironment(config, runtime));
    program.start(QStringLiteral(PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    // Up and idle in its event loop; Qt has long said what it had to say by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);

    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()), QString());
}

} // namespace
