#include "CommandRun.h"
#include "PasswordSettings.h"
#include "QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kSecret = QStringLiteral("s3cr3t pa=ss wörd");

unsigned Mode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

class PasswordToolTest : public testing::Test {
protected:
    CommandRun Run(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return RunCommand(QStringLiteral(PASSWORD_TOOL), arguments, CommandEnvironment(ConfigHome()), input);
    }

    QString ConfigHome() const { return dir_.filePath(QStringLiteral("config")); }
    QString Folder() const { return ConfigHome() + QStringLiteral("/utilitario-backup"); }
    QString File() const { return Folder() + QStringLiteral("/senhas"); }
    QByteArray Content() const
    {
        QFile file(File());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void WriteFile(const QByteArray& content, unsigned mode) const
    {
        ASSERT_TRUE(QDir().mkpath(Folder()));
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(File()).constData(), mode), 0);
    }

    QTemporaryDir dir_;
};

TEST_F(PasswordToolTest, SetCreatesAFileOnlyItsOwnerCanRead)
{
    const CommandRun result = Run({QStringLiteral("definir"), QStringLiteral("mklheur2")}, (kSecret + u'\n').toUtf8());

    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("MKLHEUR2"))) << result.out.toStdString();
    EXPECT_FALSE((result.out + result.err).contains(QStringLiteral("s3cr3t")));
    EXPECT_EQ(Mode(ConfigHome()), 0700u);
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_EQ(Mode(File()), 0600u);
    EXPECT_EQ(Content(), (QStringLiteral("MKLHEUR2=") + kSecret + u'\n').toUtf8());
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("senhas")});

    const PasswordSettings settings(File());
    const PasswordSettings::Lookup lookup = settings.Find(QStringLiteral("MKLHEUR2"));
    EXPECT_EQ(lookup.password, kSecret);
    EXPECT_TRUE(lookup.problem.isEmpty()) << lookup.problem.toStdString();
}

TEST_F(PasswordToolTest, SetReplacesTheAccountsLineAndKeepsTheOthers)
{
    WriteFile("# senhas do utilitario\nQMTDUV=duv\nMKLHEUR2=old\n", 0600);
    const CommandRun result = Run({QStringLiteral("definir"), QStringLiteral("MKLHEUR2")}, "new\r\n");

    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(Content(), QByteArray("# senhas do utilitario\nQMTDUV=duv\nMKLHEUR2=new\n"));
    EXPECT_EQ(Mode(File()), 0600u);
}

TEST_F(PasswordToolTest, RemoveDropsTheAccountsLine)
{
    WriteFile("QMTDUV=duv\nMKLHEUR2=old\n", 0600);
    const CommandRun result = Run({QStringLiteral("remover"), QStringLiteral("MKLHEUR2")});

    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(Content(), QByteArray("QMTDUV=duv\n"));
    EXPECT_EQ(Mode(File()), 0600u);
}

TEST_F(PasswordToolTest, RemovingAnAccountWithoutPasswordFails)
{
    WriteFile("QMTDUV=duv\n", 0600);
    const CommandRun result = Run({QStringLiteral("remover"), QStringLiteral("MKLHEUR2")});

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("MKLHEUR2"))) << result.err.toStdString();
    EXPECT_EQ(Content(), QByteArray("QMTDUV=duv\n"));
}

TEST_F(PasswordToolTest, AFileOthersCanReadIsLeftAsItIs)
{
    WriteFile("MKLHEUR2=old\n", 0644);
    for (const QString& command : {QStringLiteral("definir"), QStringLiteral("remover")}) {
        const CommandRun result = Run({command, QStringLiteral("MKLHEUR2")}, "new\n");
        EXPECT_EQ(result.status, 1) << command.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("chmod 600"))) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QStringLiteral("old")));
        EXPECT_EQ(Content(), QByteArray("MKLHEUR2=old\n"));
        EXPECT_EQ(Mode(File()), 0644u);
    }
}

TEST_F(PasswordToolTest, AnEmptyPasswordChangesNothing)
{
    for (const QByteArray& input : {QByteArray(), QByteArray("\n")}) {
        const CommandRun result = Run({QStringLiteral("definir"), QStringLiteral("MKLHEUR2")}, input);
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(QFileInfo::exists(File()));
    }
}

struct UsageCase {
    const char* what;
    QStringList arguments;
};

class PasswordToolUsageTest : public PasswordToolTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(PasswordToolUsageTest, RefusesWithUsageExitCode)
{
    const CommandRun result = Run(GetParam().arguments, "pw\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(result.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ConfigHome()));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, PasswordToolUsageTest,
    testing::Values(UsageCase{"nothing", {}}, UsageCase{"no account", {QStringLiteral("definir")}},
                    UsageCase{"unknown command", {QStringLiteral("mostrar"), QStringLiteral("MKLHEUR2")}},
                    UsageCase{"one too many", {QStringLiteral("definir"), QStringLiteral("A"), QStringLiteral("B")}},
                    UsageCase{"empty account", {QStringLiteral("definir"), QString()}},
                    UsageCase{"account with =", {QStringLiteral("definir"), QStringLiteral("A=B")}},
                    UsageCase{"account with a blank", {QStringLiteral("definir"), QStringLiteral("A B")}},
                    UsageCase{"account like a comment", {QStringLiteral("definir"), QStringLiteral("#A")}}),
    NamedByWhat());

// Reads what the terminal shows until `done` says enough, or the child has ended.
QByteArray ReadTerminal(int fd, const std::function<bool(const QByteArray&)>& done)
{
    QByteArray shown;
    while (!done(shown)) {
        pollfd p{fd, POLLIN, 0};
        // Only a guard against a hung child; the test measures no time.
        if (::poll(&p, 1, 60000) <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break; // EIO once the child has closed the terminal
        shown.append(buffer, n);
    }
    return shown;
}

TEST_F(PasswordToolTest, OnATerminalThePasswordIsNotEchoed)
{
    const QByteArray configHome = QFile::encodeName(ConfigHome());
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("XDG_CONFIG_HOME", configHome.constData(), 1);
        ::execl(PASSWORD_TOOL, PASSWORD_TOOL, "definir", "MKLHEUR2", static_cast<char*>(nullptr));
        ::_exit(127);
    }

    const QByteArray prompt = ReadTerminal(terminal, [](const QByteArray& s) { return s.contains("MKLHEUR2: "); });
    EXPECT_TRUE(prompt.contains("Senha da conta MKLHEUR2: ")) << prompt.toStdString();
    const QByteArray typed = "typed-secret\n";
    ASSERT_EQ(::write(terminal, typed.constData(), size_t(typed.size())), typed.size());
    const QByteArray rest = ReadTerminal(terminal, [](const QByteArray&) { return false; });
    ::close(terminal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rest.toStdString();
    EXPECT_FALSE(rest.contains("typed-secret")) << "the terminal echoed the password: " << rest.toStdString();
    EXPECT_TRUE(rest.contains("MKLHEUR2")) << rest.toStdString();
    EXPECT_EQ(Content(), QByteArray("MKLHEUR2=typed-secret\n"));
}

} // namespace
