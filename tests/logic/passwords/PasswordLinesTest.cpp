/*
 * Checks the reading and editing of a text that holds one ACCOUNT=password pair per line.
 * FindPassword looks up an account, WithPassword sets its line and WithoutAccount removes it; the
 * editing functions return a new text and leave the other lines in place. The tables use one
 * account throughout and surround it with near misses such as comments and longer names.
 */
#include "QtPrinting.h"
#include "passwords/PasswordLines.h"

#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char* what;
    const char16_t* text;
    // Kept apart from the password because an account with an empty password is found, which is
    // not the same as having no line.
    bool found;
    const char16_t* password;
};

// The account must fill the line from its start to the first = exactly, case included. What
// follows is the password as it stands, with its blanks and further = signs; only the line end, \n
// or \r\n, is left out. Of two lines for one account the first wins.
const FindCase kFindCases[] = {
    {"plain line", u"MKLHEUR2=abc\n", true, u"abc"},
    {"among others", u"QMTDUV=x\nMKLHEUR2=abc\nSYSDBA=y\n", true, u"abc"},
    {"last line without line end", u"QMTDUV=x\nMKLHEUR2=abc", true, u"abc"},
    {"password holding = and blanks", u"MKLHEUR2= a=b c \n", true, u" a=b c "},
    {"Windows line end", u"MKLHEUR2=abc\r\n", true, u"abc"},
    {"empty password", u"MKLHEUR2=\n", true, u""},
    {"first of two lines", u"MKLHEUR2=one\nMKLHEUR2=two\n", true, u"one"},
    {"comment", u"#MKLHEUR2=abc\n", false, u""},
    {"longer account", u"MKLHEUR22=abc\n", false, u""},
    {"other case", u"mklheur2=abc\n", false, u""},
    {"blank before =", u"MKLHEUR2 =abc\n", false, u""},
    {"no =", u"MKLHEUR2\n", false, u""},
    {"empty text", u"", false, u""},
};

class FindPasswordTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindPasswordTest, FindsTheLineOfTheAccount)
{
    const FindCase& c = GetParam();
    const auto password = FindPassword(QString::fromUtf16(c.text), QStringLiteral("MKLHEUR2"));
    // Ends the test on a mismatch; the check below then runs only for rows that expect a password.
    ASSERT_EQ(password.has_value(), c.found);
    if (password) {
        EXPECT_EQ(*password, QString::fromUtf16(c.password));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FindPasswordTest, testing::ValuesIn(kFindCases), NamedByWhat());

struct EditCase {
    const char* what;
    const char16_t* text;
    const char16_t* withPassword; // MKLHEUR2 set to "new"
    // Removal also completes a missing last line end, so QMTDUV=x becomes QMTDUV=x\n, but an empty
    // text stays empty.
    const char16_t* withoutAccount;
};

// Setting a password replaces the account's first line where it stands and drops later ones, which
// leaves a single line; an account without a line is added at the end. A last line without its end
// gets one first, or the new entry would run on from it.
const EditCase kEditCases[] = {
    {"empty text", u"", u"MKLHEUR2=new\n", u""},
    {"other accounts kept in place", u"# senhas\nQMTDUV=x\n\nSYSDBA=y\n",
     u"# senhas\nQMTDUV=x\n\nSYSDBA=y\nMKLHEUR2=new\n", u"# senhas\nQMTDUV=x\n\nSYSDBA=y\n"},
    {"line replaced where it stands", u"QMTDUV=x\nMKLHEUR2=old\nSYSDBA=y\n", u"QMTDUV=x\nMKLHEUR2=new\nSYSDBA=y\n",
     u"QMTDUV=x\nSYSDBA=y\n"},
    {"later duplicates dropped", u"MKLHEUR2=a\nQMTDUV=x\nMKLHEUR2=b\n", u"MKLHEUR2=new\nQMTDUV=x\n", u"QMTDUV=x\n"},
    {"missing last line end", u"QMTDUV=x", u"QMTDUV=x\nMKLHEUR2=new\n", u"QMTDUV=x\n"},
    {"comment and longer account untouched", u"#MKLHEUR2=c\nMKLHEUR22=d\n", u"#MKLHEUR2=c\nMKLHEUR22=d\nMKLHEUR2=new\n",
     u"#MKLHEUR2=c\nMKLHEUR22=d\n"},
};

class EditPasswordsTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditPasswordsTest, ChangesOnlyTheLinesOfTheAccount)
{
    const EditCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    const QString account = QStringLiteral("MKLHEUR2");
    // Both edits start from the same original text, so the second result does not depend on the
    // first.
    EXPECT_EQ(WithPassword(text, account, QStringLiteral("new")), QString::fromUtf16(c.withPassword));
    EXPECT_EQ(WithoutAccount(text, account), QString::fromUtf16(c.withoutAccount));
}

INSTANTIATE_TEST_SUITE_P(Texts, EditPasswordsTest, testing::ValuesIn(kEditCases), NamedByWhat());

} // namespace
