/*
 * Checks what choosing a file does to the window: the system recognised from the file name, the
 * account and password that go with it, the bold label and the procedure. Most tests script a
 * dialog answer through ScriptedWindow, run the select button and read back the fields, the state
 * and the recorded events. The password file is rewritten by the tests that need a missing account
 * or loose permissions, and this has to happen before the choice. The last test calls the dialog's
 * close hook directly.
 */
#include "ExpectedTexts.h"
#include "FileTypeRule.h"
#include "QtPrinting.h"
#include "ScriptedWindow.h"
#include "TestPasswords.h"

#include <gtest/gtest.h>

namespace {

using namespace expected;

const QMap<QString, QString> kPasswords = {
    {QStringLiteral("MKLHEUR2"), QStringLiteral("pw-mklheur2")},
    {QStringLiteral("QMTANEXOS"), QStringLiteral("pw-anexos")},
    {QStringLiteral("QMTDUV"), QStringLiteral("pw-duv")},
    {QStringLiteral("QMTMEK"), QStringLiteral("pw-mek")},
    {QStringLiteral("SYSDBA"), QStringLiteral("pw-sysdba")},
};

// The passwords are written after window_ is built, so the tests rely on the settings being read
// when a file is chosen and not at construction.
class SelectionTest : public testing::Test {
protected:
    SelectionTest() { passwords_.Write(kPasswords); }

    bool Bold(SystemLabel label) const { return window_.bold[size_t(label)]; }

    TestPasswords passwords_;
    ScriptedWindow window_{passwords_.settings()};
};

// The expected state after one accepted path: exer is the part of the file name after the system's
// name, where the system has one, and usuario also selects the expected password in kPasswords.
struct ChoiceCase {
    const char16_t* path;
    const char16_t* nomeBanco;
    const char16_t* exer;
    const char16_t* usuario;
    SystemLabel label;
    int procIndexAfter; // starting from Backup
};

// The rows pin the edges of the name rules. System names match in either case, but only an
// upper-case .FBK moves the procedure to Restaurar, so DUV.fbk stays at Backup. A dot in a folder
// name has no effect, and a file without an extension is still recognised. In KORV2021.OLD.FBK the
// text after KORV is 2021.OLD, of which exer holds the first seven characters, 2021.OL.
const ChoiceCase kChoices[] = {
    {u"/dados/korv2021.fdb", u"KORV", u"2021", u"MKLHEUR2", SystemLabel::lblKORV, procBackup},
    {u"/dados/KORV20215.FDB", u"KORV", u"20215", u"MKLHEUR2", SystemLabel::lblKORV, procBackup},
    {u"/dados/KORV2021.OLD.FBK", u"KORV", u"2021.OL", u"MKLHEUR2", SystemLabel::lblKORV, procRestaurar},
    {u"/dados/KORVFOTOS2020.FDB", u"KORVFOTOS", u"", u"MKLHEUR2", SystemLabel::lblKORVFotos, procBackup},
    {u"/dados/Secretaria.fdb", u"SECRETARIA", u"", u"SYSDBA", SystemLabel::lblJUX, procBackup},
    {u"/dados/BAV_FOTOS.FDB", u"BAV_FOTOS", u"", u"SYSDBA", SystemLabel::lblBavFotos, procBackup},
    {u"/dados/DUV.FBK", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, procRestaurar},
    {u"/copia.dados/DUV.FBK", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, procRestaurar},
    {u"/dados/DUV", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, procBackup},
    {u"/dados/DUV.fbk", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, procBackup},
    {u"/dados/FILESERVER.FDB", u"FILESERVER", u"", u"QMTANEXOS", SystemLabel::lblFileServer, procBackup},
    {u"/dados/MEKARQUIVOS.FDB", u"MEKARQUIVOS", u"", u"QMTMEK", SystemLabel::lblMekArq, procBackup},
    // The dated generations that the nightly run keeps stand for their backup.
    {u"/dados/KORV2021.2026-12-15T0300.FBK", u"KORV", u"2021", u"MKLHEUR2", SystemLabel::lblKORV, procRestaurar},
    {u"/dados/DUV.2026-12-15T030012.FBK", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, procRestaurar},
    {u"/dados/walp.2026-12-15T030012345.fbk", u"WALP", u"", u"SYSDBA", SystemLabel::lblWALP, procBackup},
};

// Makes a failing case print its path, where googletest would otherwise dump the bytes of the
// struct.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << testing::PrintToString(c.path); }

class RecognisedChoiceTest : public SelectionTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(RecognisedChoiceTest, FillsTheSelectionAndMarksTheSystem)
{
    const ChoiceCase& c = GetParam();
    const QString path = QString::fromUtf16(c.path);
    window_.Choose(path);

    EXPECT_EQ(window_.dirBanco, path);
    EXPECT_EQ(window_.State().nomeBanco, QString::fromUtf16(c.nomeBanco));
    EXPECT_EQ(window_.State().exer, QString::fromUtf16(c.exer));
    EXPECT_EQ(window_.State().usuario, QString::fromUtf16(c.usuario));
    EXPECT_EQ(window_.State().senha, kPasswords.value(window_.State().usuario));
    EXPECT_TRUE(Bold(c.label));
    // With the check above, this proves that no other label is bold.
    EXPECT_EQ(window_.BoldCount(), 1);
    EXPECT_EQ(window_.procIndex, c.procIndexAfter);
    // The dialog is the sole event, so a recognised file brings up no notice, not even about
    // passwords.
    EXPECT_EQ(window_.events, QStringList{QStringLiteral("dialog")});
}

INSTANTIATE_TEST_SUITE_P(Files, RecognisedChoiceTest, testing::ValuesIn(kChoices));

class UnrecognisedChoiceTest : public SelectionTest, public testing::WithParamInterface<const char16_t*> {};

// A first, valid choice leaves names behind, and its events are cleared so that only the second
// choice is judged. The labels must then be cleared while the name, account and password of DUV
// stay.
TEST_P(UnrecognisedChoiceTest, ShowsTheNoticeAndKeepsTheEarlierIdentification)
{
    window_.Choose(QStringLiteral("/dados/DUV.FDB"));
    window_.events.clear();
    const QString path = QString::fromUtf16(GetParam());
    window_.Choose(path);

    EXPECT_EQ(window_.Events(QStringLiteral("notice")), QStringList{kInvalidNotice});
    EXPECT_EQ(window_.dirBanco, path);
    EXPECT_EQ(window_.BoldCount(), 0);
    EXPECT_EQ(window_.State().nomeBanco, QStringLiteral("DUV"));
    EXPECT_EQ(window_.State().usuario, QStringLiteral("QMTDUV"));
    EXPECT_EQ(window_.State().senha, QStringLiteral("pw-duv"));
}

// Near misses of the accepted names: KORV without a year, DUV with a digit, a hyphen for the
// underscore, and an empty base name. The dated ones have an hour without minutes, a date before
// .FDB instead of .FBK, and a date without a time.
INSTANTIATE_TEST_SUITE_P(Files, UnrecognisedChoiceTest,
                         testing::Values(u"/dados/KORV.FDB", u"/dados/DUV2.FDB", u"/dados/BAV-FOTOS.FDB",
                                         u"/dados/backup.fbk", u"/dados/.FDB",
                                         // Dates of no form the nightly run makes.
                                         u"/dados/DUV.2026-12-15T03.FBK", u"/dados/DUV.2026-12-15T0300.FDB",
                                         u"/dados/DUV.2026-12-15.FBK"));

TEST_F(SelectionTest, BackupInLowerCaseLeavesTheProcedureAlone)
{
    window_.Choose(QStringLiteral("/dados/backup.fbk"));
    EXPECT_EQ(window_.procIndex, procBackup);
    EXPECT_EQ(window_.Events(QStringLiteral("notice")), QStringList{kInvalidNotice});
}

// The close hook moves the procedure to Restaurar for a backup, but nothing moves it back when a
// database is chosen next.
TEST_F(SelectionTest, ADatabaseAfterABackupKeepsRestaurar)
{
    window_.Choose(QStringLiteral("/dados/DUV.FBK"));
    window_.Choose(QStringLiteral("/dados/DUV.FDB"));
    EXPECT_EQ(window_.procIndex, procRestaurar);
}

// A cancelled dialog does not end the command: the identification still runs, here on an empty
// path since no file was accepted before. That gives the notice, while the text in the path field
// stays.
TEST_F(SelectionTest, CancelAtFirstUseIdentifiesTheEmptyName)
{
    window_.dirBanco = QStringLiteral("typed by hand");
    window_.dialogAnswers.push_back({false, {}});
    window_.btnSelBancoClick();

    EXPECT_EQ(window_.dirBanco, QStringLiteral("typed by hand"));
    EXPECT_EQ(window_.Events(QStringLiteral("notice")), QStringList{kInvalidNotice});
    EXPECT_EQ(window_.BoldCount(), 0);
    EXPECT_TRUE(window_.State().usuario.isEmpty());
}

// The labels are cleared by hand so that a bold one proves a new identification, and the path
// field is changed to show that the last accepted file is used and not the field's text.
TEST_F(SelectionTest, CancelIdentifiesTheLastAcceptedFileAgain)
{
    window_.Choose(QStringLiteral("/dados/DUV.FDB"));
    window_.bold.fill(false);
    window_.dirBanco = QStringLiteral("/outro/caminho.FDB");
    window_.dialogAnswers.push_back({false, {}});
    window_.btnSelBancoClick();

    EXPECT_EQ(window_.dirBanco, QStringLiteral("/outro/caminho.FDB"));
    EXPECT_TRUE(Bold(SystemLabel::lblDuv));
    EXPECT_TRUE(window_.Events(QStringLiteral("notice")).isEmpty());
}

TEST_F(SelectionTest, AnotherSystemDoesNotInheritTheYearSuffix)
{
    window_.Choose(QStringLiteral("/dados/KORV2021.FDB"));
    // Without this check the test could pass with a year that was never set.
    ASSERT_EQ(window_.State().exer, QStringLiteral("2021"));
    window_.Choose(QStringLiteral("/dados/DUV.FDB"));
    EXPECT_EQ(window_.State().nomeBanco, QStringLiteral("DUV"));
    EXPECT_EQ(window_.State().exer, QString());
}

TEST_F(SelectionTest, AMissingPasswordIsNamedByItsAccount)
{
    // Replaces the fixture's passwords, so the account that KORV needs has none.
    passwords_.Write("QMTDUV=pw-duv\n");
    window_.Choose(QStringLiteral("/dados/KORV2021.FDB"));

    const QStringList notices = window_.Events(QStringLiteral("notice"));
    // Must stop the test on failure, because notices[0] is read next.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("conta MKLHEUR2"))) << notices[0].toStdString();
    // Every password in these tests begins with pw-, so this catches any of them shown in the
    // notice.
    EXPECT_FALSE(notices[0].contains(QStringLiteral("pw-"))) << notices[0].toStdString();
    EXPECT_EQ(window_.State().senha, QString());
    // The database is still identified; the server will refuse the empty password.
    EXPECT_EQ(window_.State().usuario, QStringLiteral("MKLHEUR2"));
    EXPECT_TRUE(Bold(SystemLabel::lblKORV));
}

TEST_F(SelectionTest, PasswordsOthersCanReadAreNotUsed)
{
    // Mode 0644 lets the group and others read the file. The password in it is the right one, so
    // an empty senha can only come from the refusal.
    passwords_.Write("QMTDUV=pw-duv\n", 0644);
    window_.Choose(QStringLiteral("/dados/DUV.FDB"));

    const QStringList notices = window_.Events(QStringLiteral("notice"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("chmod 600"))) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains(QStringLiteral("pw-duv")));
    EXPECT_EQ(window_.State().senha, QString());
}

TEST_F(SelectionTest, TheCloseHookNeverRefusesAndMovesOnlyToRestaurar)
{
    struct HookCase {
        const char16_t* path;
        int before;
        int after;
    };
    // The hook looks at the file name and not its folder, so /x.FBK/DUV.FDB changes nothing. It is
    // case-sensitive, and an extension that merely begins with .FBK, such as .FBKX, also moves the
    // procedure.
    const HookCase cases[] = {
        {u"/x/DUV.FBK", procBackup, procRestaurar},        {u"/x/DUV.FBK", procReindexar, procRestaurar},
        {u"/x.FBK/DUV.FDB", procReindexar, procReindexar}, {u"/x/DUV.fbk", procReindexar, procReindexar},
        {u"/x/DUV.FDB", procRestaurar, procRestaurar},     {u"/x/DUV.FBKX", procBackup, procRestaurar},
    };
    for (const HookCase& c : cases) {
        window_.procIndex = c.before;
        // The hook gets the path through DialogPath, so this must be set before the call.
        window_.dialogPath = QString::fromUtf16(c.path);
        bool canClose = true;
        window_.odDirBaseCanClose(nullptr, canClose);
        EXPECT_TRUE(canClose);
        EXPECT_EQ(window_.procIndex, c.after) << window_.dialogPath.toStdString();
    }
}

} // namespace
