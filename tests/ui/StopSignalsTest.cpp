// The real program and the signals that a logout, Ctrl-C or systemctl send it: idle,
// each ends it at once with status 0, whatever handlers the client library brought,
// and the program leaves no settings file behind.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

struct SignalCase {
    const char* name;
    int signal;
};

class IdleSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(IdleSignalTest, EndsTheProgramAtOnceWithStatusZero)
{
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // Loaded from the start, so that its handlers are in place before the program's.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libfbclient.so.2"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    // The window is up and the event loop runs once the program sits idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    ::kill(pid_t(program.processId()), GetParam().signal);

    // Idle, nothing is waited for; the bound only leaves room for a loaded machine and a
    // sanitized build's checks at exit.
    ASSERT_TRUE(program.waitForFinished(5000)) << "still running five seconds after the signal";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Ended as Sair ends it, the file dialog destroyed with the window: no settings written.
    EXPECT_TRUE(QDir(config.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << QDir(config.path())
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, IdleSignalTest,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                         SignalCase{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

} // namespace
