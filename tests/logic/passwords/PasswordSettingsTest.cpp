#include "PasswordSettings.h"
#include "QtPrinting.h"
#include "TestPasswords.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

const QString kAccount = QStringLiteral("MKLHEUR2");

enum class FileKind { Missing, File, Folder };

struct LookupCase {
    const char* what;
    FileKind kind;
    unsigned mode;
    const char* content;
    const char16_t* password;
    const char16_t* problemStart; // empty when a password is found
};

const LookupCase kCases[] = {
    {"owner only", FileKind::File, 0600, "QMTDUV=other\nMKLHEUR2=s3cr3t=pw\n", u"s3cr3t=pw", u""},
    {"owner read only", FileKind::File, 0400, "MKLHEUR2=s3cr3t=pw\n", u"s3cr3t=pw", u""},
    {"no line for the account", FileKind::File, 0600, "QMTDUV=s3cr3t=pw\n", u"",
     u"Não há senha para a conta MKLHEUR2 no arquivo de senhas "},
    {"no file", FileKind::Missing, 0600, "", u"", u"Não há senha para a conta MKLHEUR2: o arquivo de senhas "},
    {"group may read", FileKind::File, 0640, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"others may read", FileKind::File, 0604, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"group may write", FileKind::File, 0620, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"others may run", FileKind::File, 0601, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"a folder in its place", FileKind::Folder, 0700, "", u"", u"Não foi possível ler o arquivo de senhas "},
};

class PasswordLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(PasswordLookupTest, GivesThePasswordOrTellsWhyThereIsNone)
{
    const LookupCase& c = GetParam();
    TestPasswords passwords;
    if (c.kind == FileKind::File) passwords.Write(c.content, c.mode);
    if (c.kind == FileKind::Folder) {
        ASSERT_TRUE(QDir().mkpath(passwords.Path()));
    }

    const PasswordSettings::Lookup lookup = passwords.settings().Find(kAccount);
    EXPECT_EQ(lookup.password, QString::fromUtf16(c.password));
    const QString problemStart = QString::fromUtf16(c.problemStart);
    if (problemStart.isEmpty()) {
        EXPECT_TRUE(lookup.problem.isEmpty()) << lookup.problem.toStdString();
        return;
    }
    EXPECT_TRUE(lookup.problem.startsWith(problemStart)) << lookup.problem.toStdString();
    EXPECT_TRUE(lookup.problem.contains(kAccount)) << lookup.problem.toStdString();
    EXPECT_TRUE(lookup.problem.contains(passwords.Path())) << lookup.problem.toStdString();
    EXPECT_FALSE(lookup.problem.contains(QStringLiteral("s3cr3t"))) << "the notice shows a password";
}

INSTANTIATE_TEST_SUITE_P(Files, PasswordLookupTest, testing::ValuesIn(kCases), NamedByWhat());

TEST(PasswordLookup, ReadsTheFileAfreshAtEachLookup)
{
    TestPasswords passwords;
    EXPECT_EQ(passwords.settings().Find(kAccount).password, QString());
    passwords.Write("MKLHEUR2=first\n");
    EXPECT_EQ(passwords.settings().Find(kAccount).password, QStringLiteral("first"));
    passwords.Write("MKLHEUR2=second\n");
    EXPECT_EQ(passwords.settings().Find(kAccount).password, QStringLiteral("second"));
}

// Sets or unsets an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        if (const char* earlier = std::getenv(name)) earlier_ = QByteArray(earlier);
        Set(value);
    }
    ~ScopedEnvironment() { Set(earlier_); }

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            ::setenv(name_, value->constData(), 1);
        else
            ::unsetenv(name_);
    }

    const char* name_;
    std::optional<QByteArray> earlier_;
};

struct LocationCase {
    const char* what;
    std::optional<QByteArray> configHome;
    const char* expected; // "~" stands for HOME
};

class PasswordLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(PasswordLocationTest, LiesInTheUsersConfigurationFolder)
{
    const ScopedEnvironment home("HOME", QByteArray("/home/tecnico"));
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", GetParam().configHome);
    EXPECT_EQ(PasswordSettings::DefaultPath(),
              QString::fromUtf8(GetParam().expected).replace(u'~', QStringLiteral("/home/tecnico")));
}

INSTANTIATE_TEST_SUITE_P(Environments, PasswordLocationTest,
                         testing::Values(LocationCase{"set", QByteArray("/cfg"), "/cfg/utilitario-backup/senhas"},
                                         LocationCase{"unset", std::nullopt, "~/.config/utilitario-backup/senhas"},
                                         LocationCase{"empty", QByteArray(""), "~/.config/utilitario-backup/senhas"},
                                         LocationCase{"relative", QByteArray("cfg"),
                                                      "~/.config/utilitario-backup/senhas"}),
                         NamedByWhat());

} // namespace
