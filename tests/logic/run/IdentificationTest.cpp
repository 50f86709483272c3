/*
 * Checks how the path of a chosen file is turned into a database name, a year, an account and a
 * highlighted system label, and which procedure the choice proposes. The fixture writes a password
 * file and builds a scripted front end on its settings; a test then calls Choose and reads back
 * the label states, the shown path and the recorded notices. IdentifyFile and ItemForChosenFile
 * are also called directly, since they need only the path. Tests that need other passwords rewrite
 * the file before they choose.
 */
#include "ExpectedTexts.h"
#include "QtPrinting.h"
#include "ScriptedFrontEnd.h"
#include "TestPasswords.h"
#include "names/RecognisedDatabases.h"
#include "run/ProcedureTable.h"

#include <gtest/gtest.h>

namespace {

using namespace expected;

// Holds every account that kChoices expects, so a recognised choice raises no notice about a
// missing password. The shared "pw-" prefix lets a test search a notice for any of these values at
// once.
const QMap<QString, QString> kPasswords = {
    {QStringLiteral("MKLHEUR2"), QStringLiteral("pw-mklheur2")},
    {QStringLiteral("QMTANEXOS"), QStringLiteral("pw-anexos")},
    {QStringLiteral("QMTDUV"), QStringLiteral("pw-duv")},
    {QStringLiteral("QMTMEK"), QStringLiteral("pw-mek")},
    {QStringLiteral("SYSDBA"), QStringLiteral("pw-sysdba")},
};

class SelectionTest : public testing::Test {
protected:
    // Runs before each test body, as googletest builds a new fixture per test; a later Write in
    // one test cannot reach another.
    SelectionTest() { passwords_.Write(kPasswords); }

    bool Bold(SystemLabel label) const { return frontEnd_.bold[size_t(label)]; }

    // Must stay declared before frontEnd_, whose initialiser calls passwords_.settings(): members
    // are built in declaration order.
    TestPasswords passwords_;
    ScriptedFrontEnd frontEnd_{passwords_.settings()};
};

struct ChoiceCase {
    const char16_t* path;
    const char16_t* nomeBanco;
    // Empty when the name carries no year, as for KORVFOTOS2020.FDB, whose digits are expected to
    // be dropped.
    const char16_t* exer;
    const char16_t* usuario;
    SystemLabel label;
    Procedure procedureAfter; // the window's choice after it, starting from Backup
};

const ChoiceCase kChoices[] = {
    {u"/dados/korv2021.fdb", u"KORV", u"2021", u"MKLHEUR2", SystemLabel::lblKORV, Procedure::Backup},
    {u"/dados/KORV20215.FDB", u"KORV", u"20215", u"MKLHEUR2", SystemLabel::lblKORV, Procedure::Backup},
    {u"/dados/KORV2021.OLD.FBK", u"KORV", u"2021.OL", u"MKLHEUR2", SystemLabel::lblKORV, Procedure::Restaurar},
    {u"/dados/KORVFOTOS2020.FDB", u"KORVFOTOS", u"", u"MKLHEUR2", SystemLabel::lblKORVFotos, Procedure::Backup},
    {u"/dados/Secretaria.fdb", u"SECRETARIA", u"", u"SYSDBA", SystemLabel::lblJUX, Procedure::Backup},
    {u"/dados/BAV_FOTOS.FDB", u"BAV_FOTOS", u"", u"SYSDBA", SystemLabel::lblBavFotos, Procedure::Backup},
    {u"/dados/DUV.FBK", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, Procedure::Restaurar},
    {u"/copia.dados/DUV.FBK", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, Procedure::Restaurar},
    {u"/dados/DUV", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, Procedure::Backup},
    {u"/dados/DUV.fbk", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, Procedure::Backup},
    {u"/dados/FILESERVER.FDB", u"FILESERVER", u"", u"QMTANEXOS", SystemLabel::lblFileServer, Procedure::Backup},
    {u"/dados/MEKARQUIVOS.FDB", u"MEKARQUIVOS", u"", u"QMTMEK", SystemLabel::lblMekArq, Procedure::Backup},
    // The dated generations that the nightly run keeps stand for their backup.
    {u"/dados/KORV2021.2026-12-15T0300.FBK", u"KORV", u"2021", u"MKLHEUR2", SystemLabel::lblKORV, Procedure::Restaurar},
    {u"/dados/DUV.2026-12-15T030012.FBK", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, Procedure::Restaurar},
    {u"/dados/walp.2026-12-15T030012345.fbk", u"WALP", u"", u"SYSDBA", SystemLabel::lblWALP, Procedure::Backup},
    {u"/dados/KORV2021.FALHOU-2026-12-15T0300.FBK", u"KORV", u"2021", u"MKLHEUR2", SystemLabel::lblKORV,
     Procedure::Restaurar},
    {u"/dados/duv.falhou-2026-12-15T0300.fbk", u"DUV", u"", u"QMTDUV", SystemLabel::lblDuv, Procedure::Backup},
};

// Found by argument-dependent lookup, so it must share ChoiceCase's namespace; without it
// googletest would print a failing case as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << testing::PrintToString(c.path); }

class RecognisedChoiceTest : public SelectionTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(RecognisedChoiceTest, IdentifiesTheFileAndMarksTheSystem)
{
    const ChoiceCase& c = GetParam();
    const QString path = QString::fromUtf16(c.path);
    const std::optional<Identification> identified = IdentifyFile(path);
    // Stops the test here when nothing was identified, because the lines below dereference the
    // optional.
    ASSERT_TRUE(identified);
    EXPECT_EQ(identified->nomeBanco, QString::fromUtf16(c.nomeBanco));
    EXPECT_EQ(identified->exer, QString::fromUtf16(c.exer));
    // Both sides become QString so that the texts are compared, not the pointers.
    EXPECT_EQ(QString::fromUtf16(identified->row->account), QString::fromUtf16(c.usuario));

    frontEnd_.Choose(path);
    EXPECT_EQ(frontEnd_.dirBanco, path);
    EXPECT_TRUE(Bold(c.label));
    // Together with the check above, a count of one proves that no other label is bold.
    EXPECT_EQ(frontEnd_.BoldCount(), 1);
    // An empty result means "leave the choice alone", so it falls back to the Backup each case
    // starts from.
    EXPECT_EQ(ItemForChosenFile(path).value_or(Procedure::Backup), c.procedureAfter);
    EXPECT_TRUE(frontEnd_.events.isEmpty()); // no notice
}

INSTANTIATE_TEST_SUITE_P(Files, RecognisedChoiceTest, testing::ValuesIn(kChoices));

class UnrecognisedChoiceTest : public SelectionTest, public testing::WithParamInterface<const char16_t*> {};

TEST_P(UnrecognisedChoiceTest, ShowsTheNoticeAndNoRunTakesTheEarlierNames)
{
    // A good choice comes first, so there is a bold label and a set of names that the bad choice
    // must clear. Its events are dropped so that only the second choice's notice is counted.
    frontEnd_.Choose(QStringLiteral("/dados/DUV.FDB"));
    frontEnd_.events.clear();
    const QString path = QString::fromUtf16(GetParam());
    frontEnd_.Choose(path);

    EXPECT_EQ(frontEnd_.Events(QStringLiteral("notice")), QStringList{InvalidNoticeWithHelp(QStringLiteral("\r\n"))});
    EXPECT_EQ(frontEnd_.dirBanco, path);
    EXPECT_EQ(frontEnd_.BoldCount(), 0);
    // A procedure that takes the file's type, so that only the choice is judged.
    EXPECT_TRUE(frontEnd_.AsksForANewChoice(path.endsWith(u".FBK") ? Procedure::Restaurar : Procedure::Backup));
}

// Near misses of recognised names: KORV without a year, DUV with a digit, a hyphen for the
// underscore, an empty base name. T0300 is an accepted time, but here it stands before .FDB, and
// only backups have dated generations.
INSTANTIATE_TEST_SUITE_P(Files, UnrecognisedChoiceTest,
                         testing::Values(u"/dados/KORV.FDB", u"/dados/DUV2.FDB", u"/dados/BAV-FOTOS.FDB",
                                         u"/dados/backup.fbk", u"/dados/.FDB",
                                         // Dates of no form the nightly run makes.
                                         u"/dados/DUV.2026-12-15T03.FBK", u"/dados/DUV.2026-12-15T0300.FDB",
                                         u"/dados/DUV.2026-12-15.FBK"));

TEST_F(SelectionTest, BackupInLowerCaseLeavesTheProcedureAlone)
{
    frontEnd_.Choose(QStringLiteral("/dados/backup.fbk"));
    EXPECT_EQ(ItemForChosenFile(QStringLiteral("/dados/backup.fbk")), std::nullopt);
    EXPECT_EQ(frontEnd_.Events(QStringLiteral("notice")), QStringList{InvalidNoticeWithHelp(QStringLiteral("\r\n"))});
}

// The second result has to be empty rather than Backup, which would move the window's choice back.
TEST_F(SelectionTest, ADatabaseAfterABackupKeepsRestaurar)
{
    EXPECT_EQ(ItemForChosenFile(QStringLiteral("/dados/DUV.FBK")), Procedure::Restaurar);
    // A database names no item: the window's choice stays where the backup put it.
    EXPECT_EQ(ItemForChosenFile(QStringLiteral("/dados/DUV.FDB")), std::nullopt);
}

TEST_F(SelectionTest, AMissingPasswordIsNamedByItsAccount)
{
    // Replaces the fixture's file with one that lacks MKLHEUR2, the account KORV2021 needs.
    passwords_.Write("QMTDUV=pw-duv\n");
    frontEnd_.Choose(QStringLiteral("/dados/KORV2021.FDB"));

    const QStringList notices = frontEnd_.Events(QStringLiteral("notice"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("conta MKLHEUR2"))) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains(QStringLiteral("pw-"))) << notices[0].toStdString();
    // The database is still identified; the server will refuse the empty password.
    EXPECT_TRUE(Bold(SystemLabel::lblKORV));
}

TEST_F(SelectionTest, PasswordsOthersCanReadAreNotUsed)
{
    // Mode 0644 lets group and others read the file. DUV's password is in it, so the notice can
    // only come from the permissions.
    passwords_.Write("QMTDUV=pw-duv\n", 0644);
    frontEnd_.Choose(QStringLiteral("/dados/DUV.FDB"));

    const QStringList notices = frontEnd_.Events(QStringLiteral("notice"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("chmod 600"))) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains(QStringLiteral("pw-duv")));
}

TEST(ItemForChosenFile, OnlyABackupMovesTheChoiceAndOnlyToRestaurar)
{
    // DUV.FBKX shows that the extension need not be exactly .FBK, and /x.FBK/DUV.FDB that a
    // folder's name does not count.
    const std::pair<const char16_t*, std::optional<Procedure>> cases[] = {
        {u"/x/DUV.FBK", Procedure::Restaurar}, {u"/x/DUV.FBKX", Procedure::Restaurar},
        {u"/x.FBK/DUV.FDB", std::nullopt},     {u"/x/DUV.fbk", std::nullopt},
        {u"/x/DUV.FDB", std::nullopt},         {u"/x/DUV", std::nullopt},
    };
    for (const auto& [path, item] : cases)
        EXPECT_EQ(ItemForChosenFile(QString::fromUtf16(path)), item) << testing::PrintToString(path);
}

} // namespace
