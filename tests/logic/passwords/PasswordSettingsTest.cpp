/*
 * Exercises the password file through PasswordSettings: Find, Set and Remove run on a real file
 * laid out for each case, while AccountName and DefaultPath are checked without one. Lay prepares
 * the file, the test makes its call, then compares the password or the message, and after a change
 * the file's content and mode too. Messages are searched for the marker s3cr3t, so that none
 * repeats a password. The location tests alter the process's environment and put it back
 * afterwards.
 */
#include "passwords/PasswordSettings.h"
#include "QtPrinting.h"
#include "Raised.h"
#include "TestFiles.h"
#include "TestPasswords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

namespace {

// The tables below spell this name out in their file contents and messages, so it cannot change
// alone.
const QString kAccount = QStringLiteral("MKLHEUR2");

enum class EntryKind { Missing, File, Folder };

// One state of the password file and what Find makes of it: either a password or the start of a
// problem, with the other left empty.
struct LookupCase {
    const char* what;
    EntryKind kind;
    // Counts for File only; Lay ignores it for a missing file and for a folder.
    unsigned mode;
    const char* content;
    const char16_t* password;
    const char16_t* problemStart; // empty when a password is found
};

// A line divides at its first equals sign: MKLHEUR2=s3cr3t=pw gives s3cr3t=pw. One permission bit
// for group or others is enough to refuse the file, even the lone run bit of 0601, although the
// account's line is there. Owner modes 0600 and 0400 are both accepted.
const LookupCase kLookups[] = {
    {"owner only", EntryKind::File, 0600, "QMTDUV=other\nMKLHEUR2=s3cr3t=pw\n", u"s3cr3t=pw", u""},
    {"owner read only", EntryKind::File, 0400, "MKLHEUR2=s3cr3t=pw\n", u"s3cr3t=pw", u""},
    {"no line for the account", EntryKind::File, 0600, "QMTDUV=s3cr3t=pw\n", u"",
     u"Não há senha para a conta MKLHEUR2 no arquivo de senhas "},
    {"no file", EntryKind::Missing, 0600, "", u"", u"Não há senha para a conta MKLHEUR2: o arquivo de senhas "},
    {"group may read", EntryKind::File, 0640, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"others may read", EntryKind::File, 0604, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"group may write", EntryKind::File, 0620, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"others may run", EntryKind::File, 0601, "MKLHEUR2=s3cr3t=pw\n", u"", u"O arquivo de senhas "},
    {"a folder in its place", EntryKind::Folder, 0700, "", u"", u"Não foi possível ler o arquivo de senhas "},
};

// The password file as a case lays it: none, written in its mode, or a folder in its place.
void Lay(const TestPasswords& passwords, EntryKind kind, unsigned mode, const char* content)
{
    // Missing matches neither condition, so nothing is made and the path stays free.
    if (kind == EntryKind::File) passwords.Write(content, mode);
    if (kind == EntryKind::Folder) {
        // A failed ASSERT returns from this function only, not from the test that called it. That
        // is why callers wrap Lay in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QDir().mkpath(passwords.Path()));
    }
}

class PasswordLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(PasswordLookupTest, GivesThePasswordOrTellsWhyThereIsNone)
{
    const LookupCase& c = GetParam();
    TestPasswords passwords;
    ASSERT_NO_FATAL_FAILURE(Lay(passwords, c.kind, c.mode, c.content));

    const PasswordSettings::Lookup lookup = passwords.settings().Find(kAccount);
    // Compared in the failing cases as well: a lookup with a problem must hand out no password,
    // even where the refused file contains one.
    EXPECT_EQ(lookup.password, QString::fromUtf16(c.password));
    const QString problemStart = QString::fromUtf16(c.problemStart);
    if (problemStart.isEmpty()) {
        EXPECT_TRUE(lookup.problem.isEmpty()) << lookup.problem.toStdString();
        return;
    }
    // Only the start is compared, since the path that follows differs with the test's folder. The
    // next two checks look for the account and that path separately.
    EXPECT_TRUE(lookup.problem.startsWith(problemStart)) << lookup.problem.toStdString();
    EXPECT_TRUE(lookup.problem.contains(kAccount)) << lookup.problem.toStdString();
    EXPECT_TRUE(lookup.problem.contains(passwords.Path())) << lookup.problem.toStdString();
    // Covers other accounts as well: in "no line for the account" the marker stands on QMTDUV's
    // line.
    EXPECT_FALSE(lookup.problem.contains(QStringLiteral("s3cr3t"))) << "the notice shows a password";
}

INSTANTIATE_TEST_SUITE_P(Files, PasswordLookupTest, testing::ValuesIn(kLookups), NamedByWhat());

// Guards against a password being remembered: the file is absent, then written, then rewritten,
// and each lookup must show the state of that moment.
TEST(PasswordLookup, ReadsTheFileAfreshAtEachLookup)
{
    TestPasswords passwords;
    EXPECT_EQ(passwords.settings().Find(kAccount).password, QString());
    passwords.Write("MKLHEUR2=first\n");
    EXPECT_EQ(passwords.settings().Find(kAccount).password, QStringLiteral("first"));
    passwords.Write("MKLHEUR2=second\n");
    EXPECT_EQ(passwords.settings().Find(kAccount).password, QStringLiteral("second"));
}

// A typed name and the form under which the file keeps it, or null when such a name could not
// stand before the equals sign of a line.
struct AccountCase {
    const char* what;
    const char16_t* typed;
    const char16_t* account; // null when it names no account
};

class AccountNameTest : public testing::TestWithParam<AccountCase> {};

TEST_P(AccountNameTest, IsTheFilesFormOfTheTypedName)
{
    const std::optional<QString> account = PasswordSettings::AccountName(QString::fromUtf16(GetParam().typed));
    // The streamed text is evaluated only when the comparison fails, and then account does hold a
    // value to dereference.
    if (!GetParam().account)
        EXPECT_EQ(account, std::nullopt) << account->toStdString();
    else
        EXPECT_EQ(account, QString::fromUtf16(GetParam().account));
}

// Only ASCII letters are raised: joão becomes JOãO, with ã left as typed. A leading #, an equals
// sign, a blank or a control character would not read back as one account's line, so these give no
// name.
INSTANTIATE_TEST_SUITE_P(
    Names, AccountNameTest,
    testing::Values(AccountCase{"upper case", u"MKLHEUR2", u"MKLHEUR2"},
                    AccountCase{"lower case", u"qmtduv", u"QMTDUV"}, AccountCase{"accents kept", u"joão", u"JOãO"},
                    AccountCase{"empty", u"", nullptr}, AccountCase{"a comment", u"#QMTDUV", nullptr},
                    AccountCase{"an equals sign", u"A=B", nullptr}, AccountCase{"a blank", u"A B", nullptr},
                    AccountCase{"a tab", u"A\tB", nullptr}, AccountCase{"a control character", u"A\u0001B", nullptr}),
    NamedByWhat());

enum class Change { Set, Remove };

// One change tried on one state of the file, with the file expected afterwards and the failure, if
// there is one.
struct ChangeCase {
    const char* what;
    EntryKind kind;
    unsigned mode;
    const char* content;
    Change change;
    const char16_t* password;     // what Set is given
    // Null for the folder case, where there is no content to compare.
    const char* after;            // the file afterwards; "<missing>" when there is none
    const char16_t* failureStart; // empty when the change is made
    // True when RequireChangeable alone already refuses, because of the file's state. An empty
    // password or an account without a line fails later, in Set or Remove, and so has false here.
    bool refusedBefore;           // whatever the account and the password
};

// Set leaves one line for the account where two stood, and Remove takes both, even with another
// account's line between them; comments and other accounts stay. An owner read only file, 0400,
// can still be changed, while 0644 and 0604 are refused with their content untouched.
const ChangeCase kChanges[] = {
    {"set into no file", EntryKind::Missing, 0600, "", Change::Set, u"s3cr3t pa=ss", "MKLHEUR2=s3cr3t pa=ss\n", u"",
     false},
    {"set over the account's lines", EntryKind::File, 0600,
     "# senhas\nQMTDUV=duv\nMKLHEUR2=s3cr3t-old\nMKLHEUR2=s3cr3t-older\n", Change::Set, u"s3cr3t-new",
     "# senhas\nQMTDUV=duv\nMKLHEUR2=s3cr3t-new\n", u"", false},
    {"set over an owner read only file", EntryKind::File, 0400, "MKLHEUR2=s3cr3t-old\n", Change::Set, u"s3cr3t-new",
     "MKLHEUR2=s3cr3t-new\n", u"", false},
    {"set an empty password", EntryKind::Missing, 0600, "", Change::Set, u"", "<missing>",
     u"Nenhuma senha informada; nada foi alterado.", false},
    {"set into a file others may read", EntryKind::File, 0644, "MKLHEUR2=s3cr3t-old\n", Change::Set, u"s3cr3t-new",
     "MKLHEUR2=s3cr3t-old\n", u"O arquivo de senhas ", true},
    {"set where a folder stands", EntryKind::Folder, 0700, "", Change::Set, u"s3cr3t-new", nullptr,
     u"Não foi possível ler o arquivo de senhas ", true},
    {"remove the account's lines", EntryKind::File, 0600, "MKLHEUR2=s3cr3t-old\nQMTDUV=duv\nMKLHEUR2=s3cr3t\n",
     Change::Remove, u"", "QMTDUV=duv\n", u"", false},
    {"remove an account without a password", EntryKind::File, 0600, "QMTDUV=duv\n", Change::Remove, u"", "QMTDUV=duv\n",
     u"Não há senha para a conta MKLHEUR2 em ", false},
    {"remove from no file", EntryKind::Missing, 0600, "", Change::Remove, u"", "<missing>",
     u"Não há senha para a conta MKLHEUR2 em ", false},
    {"remove from a file others may read", EntryKind::File, 0604, "MKLHEUR2=s3cr3t-old\n", Change::Remove, u"",
     "MKLHEUR2=s3cr3t-old\n", u"O arquivo de senhas ", true},
};

class PasswordChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(PasswordChangeTest, ChangesTheOwnersFileOrSaysWhyNot)
{
    const ChangeCase& c = GetParam();
    TestPasswords passwords;
    ASSERT_NO_FATAL_FAILURE(Lay(passwords, c.kind, c.mode, c.content));
    const PasswordSettings& settings = passwords.settings();
    // Asked before the change, as a successful one replaces the very state being judged.
    const std::optional<QString> refusedBefore = ReasonRaised([&] { settings.RequireChangeable(); });

    // Either call reports failure by raising; nullopt therefore means the change was made.
    const std::optional<QString> failure = ReasonRaised([&] {
        if (c.change == Change::Set)
            settings.Set(kAccount, QString::fromUtf16(c.password));
        else
            settings.Remove(kAccount);
    });

    // A folder has no content to read and its case no text to compare, so it is enough that it
    // still stands.
    if (c.kind == EntryKind::Folder)
        EXPECT_TRUE(QFileInfo(passwords.Path()).isDir());
    else
        EXPECT_EQ(FileContent(passwords.Path()), QByteArray(c.after));
    // The refusal that comes before a password is typed is the change's own.
    EXPECT_EQ(refusedBefore.has_value(), c.refusedBefore) << refusedBefore.value_or(QString()).toStdString();
    // Whole messages are compared, so the user reads the same refusal before typing a password as
    // the change itself would give.
    if (c.refusedBefore) {
        EXPECT_EQ(refusedBefore, failure);
    }
    const QString failureStart = QString::fromUtf16(c.failureStart);
    if (failureStart.isEmpty()) {
        EXPECT_EQ(failure, std::nullopt) << failure->toStdString();
        // The mode ends as 0600 whatever it was: a new file gets it, and so does one that was
        // 0400.
        EXPECT_EQ(FileMode(passwords.Path()), 0600u);
        // Hidden files are listed too, so a leftover whose name starts with a dot would also show.
        EXPECT_EQ(QDir(QFileInfo(passwords.Path()).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("senhas")})
            << "no temporary file is left";
        return;
    }
    // Stops the test here when nothing was raised, since the lines below dereference failure.
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(failureStart)) << failure->toStdString();
    EXPECT_FALSE(failure->contains(QStringLiteral("s3cr3t"))) << "the failure shows a password";
    // A refused change must not mend the mode either: a file laid as 0644 is still 0644. A missing
    // file has no mode to compare.
    if (c.kind == EntryKind::File) {
        EXPECT_EQ(FileMode(passwords.Path()), c.mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PasswordChangeTest, testing::ValuesIn(kChanges), NamedByWhat());

TEST(PasswordChange, AFileThatCannotBeWrittenIsReported)
{
    // Nobody, root included, makes a folder in /proc.
    const PasswordSettings settings(QStringLiteral("/proc/utilitario-backup-teste/senhas"));
    // A file that does not exist yet is no reason to refuse, so the failure below comes from the
    // writing itself.
    ASSERT_EQ(ReasonRaised([&] { settings.RequireChangeable(); }), std::nullopt);
    const std::optional<QString> failure = ReasonRaised([&] { settings.Set(kAccount, QStringLiteral("s3cr3t")); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(QStringLiteral("Não foi possível gravar o arquivo de senhas: /proc/")))
        << failure->toStdString();
    EXPECT_FALSE(failure->contains(QStringLiteral("s3cr3t")));
}

// Sets or unsets an environment variable for one test.
class ScopedEnvironment {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the string
    // literals used here do.
    ScopedEnvironment(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        // Copied before Set runs, because setenv may invalidate the pointer that getenv returned.
        if (const char* earlier = std::getenv(name)) earlier_ = QByteArray(earlier);
        Set(value);
    }
    // Puts the variable back as it was, or removes it again if it was not set before.
    ~ScopedEnvironment() { Set(earlier_); }

private:
    // An empty value is set as empty and only nullopt unsets, two states that the location cases
    // tell apart.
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
    // Both need names: an unnamed temporary would restore the variable before DefaultPath is
    // called. HOME is fixed so that the result does not depend on who runs the tests.
    const ScopedEnvironment home("HOME", QByteArray("/home/tecnico"));
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", GetParam().configHome);
    EXPECT_EQ(PasswordSettings::DefaultPath(),
              QString::fromUtf8(GetParam().expected).replace(u'~', QStringLiteral("/home/tecnico")));
}

// Only an absolute XDG_CONFIG_HOME is followed. Empty and relative values count as unset, so "cfg"
// leads to ~/.config, not to a folder under the current one.
INSTANTIATE_TEST_SUITE_P(Environments, PasswordLocationTest,
                         testing::Values(LocationCase{"set", QByteArray("/cfg"), "/cfg/utilitario-backup/senhas"},
                                         LocationCase{"unset", std::nullopt, "~/.config/utilitario-backup/senhas"},
                                         LocationCase{"empty", QByteArray(""), "~/.config/utilitario-backup/senhas"},
                                         LocationCase{"relative", QByteArray("cfg"),
                                                      "~/.config/utilitario-backup/senhas"}),
                         NamedByWhat());

} // namespace
