/*
 * Runs the password tool as a command of its own and checks its exit status, its output and the
 * password file it leaves. Each test has its own configuration folder, handed over in the
 * command's environment, so no test sees another's file. Tests that need an earlier file write it
 * with WriteFile first, mode included, because the mode decides whether the tool agrees to change
 * it. Status 0 is a change made, 1 a change refused or failed and 2 wrong arguments.
 */
#include "CommandRun.h"
#include "PseudoTerminal.h"
#include "QtPrinting.h"
#include "TestFiles.h"
#include "passwords/PasswordSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Holds a blank, an "=" and a letter outside ASCII, so it comes back whole only if the line is
// split at its first "=", blanks are kept and the text is stored as UTF-8.
const QString kSecret = QStringLiteral("s3cr3t pa=ss wörd");

class PasswordToolTest : public testing::Test {
protected:
    CommandRun Run(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return RunCommand(QStringLiteral(PASSWORD_TOOL), arguments, CommandEnvironment(ConfigHome()), input);
    }

    // Just a path: nothing here creates the folder. The tool has to make it with mode 0700, and
    // the usage tests count on it staying absent.
    QString ConfigHome() const { return dir_.filePath(QStringLiteral("config")); }
    QString Folder() const { return ConfigHome() + QStringLiteral("/utilitario-backup"); }
    QString File() const { return Folder() + QStringLiteral("/senhas"); }
    QByteArray Content() const { return FileContent(File()); }
    // Sets the mode with chmod, since the mode a file gets at creation depends on the umask. A
    // failed ASSERT leaves this helper and not the test that called it.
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
    // The account is given in lower case and stored as MKLHEUR2; the newline ends the password and
    // is not part of it.
    const CommandRun result = Run({QStringLiteral("definir"), QStringLiteral("mklheur2")}, (kSecret + u'\n').toUtf8());

    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("MKLHEUR2"))) << result.out.toStdString();
    EXPECT_FALSE((result.out + result.err).contains(QStringLiteral("s3cr3t")));
    EXPECT_EQ(FileMode(ConfigHome()), 0700u);
    EXPECT_EQ(FileMode(Folder()), 0700u);
    EXPECT_EQ(FileMode(File()), 0600u);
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
    EXPECT_EQ(FileMode(File()), 0600u);
}

TEST_F(PasswordToolTest, RemoveDropsTheAccountsLine)
{
    WriteFile("QMTDUV=duv\nMKLHEUR2=old\n", 0600);
    const CommandRun result = Run({QStringLiteral("remover"), QStringLiteral("MKLHEUR2")});

    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(Content(), QByteArray("QMTDUV=duv\n"));
    EXPECT_EQ(FileMode(File()), 0600u);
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
        EXPECT_EQ(FileMode(File()), 0644u);
    }
}

TEST_F(PasswordToolTest, AnEmptyPasswordChangesNothing)
{
    // No input and a bare newline both count as an empty password. Both runs share one folder, so
    // the first must not leave a file for the second to find.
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
    // Not even the folder is made, so the arguments are judged before anything is written.
    EXPECT_FALSE(QFileInfo::exists(ConfigHome()));
}

// Some of the refused account names would be misread in the file: "A=B" with password "pw" gives
// the line "A=B=pw", which splits at its first "=" into account A and password "B=pw", and a line
// that begins with "#" is a comment.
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

TEST_F(PasswordToolTest, OnATerminalThePasswordIsNotEchoed)
{
    PseudoTerminal terminal(QStringLiteral(PASSWORD_TOOL), {QStringLiteral("definir"), QStringLiteral("MKLHEUR2")},
                            CommandEnvironment(ConfigHome()));
    ASSERT_TRUE(terminal.Started());

    // Waits for the prompt before typing; text sent while the terminal still echoes would come
    // back in rest and fail the test.
    const QByteArray prompt = terminal.Read([](const QByteArray& s) { return s.contains("MKLHEUR2: "); });
    EXPECT_TRUE(prompt.contains("Senha da conta MKLHEUR2: ")) << prompt.toStdString();
    ASSERT_TRUE(terminal.Type("typed-secret\n"));
    // Starts after the prompt, so the account name expected in it below comes from the tool's
    // closing words.
    const QByteArray rest = terminal.Read();

    EXPECT_EQ(terminal.Wait(), 0) << rest.toStdString();
    EXPECT_FALSE(rest.contains("typed-secret")) << "the terminal echoed the password: " << rest.toStdString();
    EXPECT_TRUE(rest.contains("MKLHEUR2")) << rest.toStdString();
    EXPECT_EQ(Content(), QByteArray("MKLHEUR2=typed-secret\n"));
}

// Nobody types a password in vain: a file the change would refuse is told before the prompt.
TEST_F(PasswordToolTest, OnATerminalAFileOthersCanReadIsToldBeforeThePrompt)
{
    WriteFile("MKLHEUR2=old\n", 0644);
    PseudoTerminal terminal(QStringLiteral(PASSWORD_TOOL), {QStringLiteral("definir"), QStringLiteral("MKLHEUR2")},
                            CommandEnvironment(ConfigHome()));
    ASSERT_TRUE(terminal.Started());

    // The prompt is not expected, so this reads until the tool's output ends. Nothing is typed:
    // the tool has to exit by itself.
    const QByteArray shown = terminal.Read([](const QByteArray& s) { return s.contains("Senha da conta"); });

    EXPECT_EQ(terminal.Wait(), 1) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Senha da conta")) << "a password was asked for: " << shown.toStdString();
    EXPECT_TRUE(shown.contains("chmod 600")) << shown.toStdString();
    EXPECT_EQ(Content(), QByteArray("MKLHEUR2=old\n"));
}

} // namespace
