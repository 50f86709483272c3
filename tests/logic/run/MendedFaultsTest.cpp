// Runs in which the plain reading of the names would lose data: each test keeps a
// file that must not be replaced and checks its content afterwards.

#include "ExpectedTexts.h"
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "ServerFixture.h"
#include "run/ProcedureTable.h"

#include <QDir>

#include <functional>

namespace {

using namespace expected;

// Supplies the set-up shared by the suites below: a valid backup that belongs to another database,
// and a check that prints the error boxes when it fails. The run under test goes through the
// fixture's own frontEnd_.
class MendedFaultsTest : public ServerFixture {
protected:
    // A real backup of another database of the same account, under `name`.
    void MakeForeignBackup(const QString& name)
    {
        // The marker "foreign" differs from those the tests give their own databases, so a restore
        // of this backup over one of them shows up in Marker().
        CreateDatabase(kKorvAccount, QStringLiteral("KORV2019.FDB"), QStringLiteral("foreign"));
        // Through a window of its own, so that the test's window starts fresh.
        ScriptedFrontEnd other(passwords_.settings());
        // The new window is built from the password settings alone, so it has to be given the
        // fixture's port to reach the same server.
        other.port = frontEnd_.port;
        other.Choose(Path(QStringLiteral("KORV2019.FDB")));
        other.Start(Procedure::Backup);
        // A fatal assertion in a helper returns from the helper alone; the calling test is marked
        // failed but goes on.
        ASSERT_TRUE(other.Events(QStringLiteral("error")).isEmpty());
        // QFile::rename does not overwrite, so `name` must be free in the folder.
        ASSERT_TRUE(QFile::rename(Path(QStringLiteral("KORV2019.FBK")), Path(name)));
        // With the source database gone, the renamed backup is all that this helper leaves in the
        // folder.
        QFile::remove(Path(QStringLiteral("KORV2019.FDB")));
    }

    // Joins the texts of the error boxes into the failure message, so a failed run shows what the
    // server or the program said.
    void ExpectNoErrors() const
    {
        EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty())
            << frontEnd_.Events(QStringLiteral("error")).join(u'\n').toStdString();
    }
};

// Each case leaves the selection pointing elsewhere than the identified database
// KORV2021, with a real backup OUTRO.FBK at hand that a restore would write over it.
struct StaleCase {
    const char* what;
    // `folder` comes with its trailing slash, so a case can append a file name directly.
    std::function<void(ScriptedFrontEnd&, const QString& folder)> select;
    Procedure procedure;
};

// WithParamInterface is used instead of TestWithParam because the fixture already derives from
// testing::Test.
class StaleSelectionTest : public MendedFaultsTest, public testing::WithParamInterface<StaleCase> {};

// Puts the front end into the stale state of the case, then starts the procedure and expects one
// notice and an unchanged folder.
TEST_P(StaleSelectionTest, RunsNothingAndKeepsTheDatabase)
{
    MakeForeignBackup(QStringLiteral("OUTRO.FBK"));
    CreateDatabase(kKorvAccount, QStringLiteral("KORV2021.FDB"), QStringLiteral("korv"));
    GetParam().select(frontEnd_, Folder() + u'/');
    // Listed after select(), because the case that runs a backup adds KORV2021.FBK by itself and
    // that must not count as a change.
    const QStringList filesBefore = Files();
    // Drops what the selection raised, so the comparison below sees the events of this Start()
    // alone.
    frontEnd_.events.clear();
    frontEnd_.Start(GetParam().procedure);

    // The whole list is compared: not even "start off" or a question may come before the notice.
    EXPECT_EQ(frontEnd_.events, QStringList{QStringLiteral("notice: ") + kChooseNotice});
    EXPECT_EQ(Files(), filesBefore);
    // A restore of OUTRO.FBK over this database would have turned "korv" into "foreign".
    EXPECT_EQ(Marker(kKorvAccount, QStringLiteral("KORV2021.FDB")), QStringLiteral("korv"));
}

INSTANTIATE_TEST_SUITE_P(Selections, StaleSelectionTest,
                         testing::Values(StaleCase{"an unrecognised backup chosen after the database",
                                                   [](ScriptedFrontEnd& w, const QString& folder) {
                                                       w.Choose(folder + QStringLiteral("KORV2021.FDB"));
                                                       // The path now names OUTRO.FBK, while the last
                                                       // database identified is still KORV2021.
                                                       w.Choose(folder + QStringLiteral("OUTRO.FBK"));
                                                   },
                                                   Procedure::Restaurar},
                                         StaleCase{"the path edited by hand after the identification",
                                                   [](ScriptedFrontEnd& w, const QString& folder) {
                                                       // No KORV2021.FBK exists in this case, so the
                                                       // identification has just the name to go by; the
                                                       // next assignment changes the path without a new
                                                       // Choose().
                                                       w.Choose(folder + QStringLiteral("KORV2021.FBK"));
                                                       w.dirBanco = folder + QStringLiteral("OUTRO.FBK");
                                                   },
                                                   Procedure::Restaurar},
                                         StaleCase{"a procedure ran since the identification",
                                                   [](ScriptedFrontEnd& w, const QString& folder) {
                                                       w.Choose(folder + QStringLiteral("KORV2021.FDB"));
                                                       // This first run spends the identification, so the
                                                       // second Start() in the test body must ask for a new
                                                       // choice.
                                                       w.Start(Procedure::Backup);
                                                   },
                                                   Procedure::Backup},
                                         StaleCase{"a path typed by hand without any identification",
                                                   [](ScriptedFrontEnd& w, const QString& folder) {
                                                       w.dirBanco = folder + QStringLiteral("OUTRO.FBK");
                                                   },
                                                   Procedure::Restaurar}),
                         NamedByWhat());

// Choosing KORV2021.FDB between the backup and the restore leaves a year behind. If "2021" were
// carried over to DUV.FBK, the restore would go to DUV2021.FDB, which is why that database exists
// here.
TEST_F(MendedFaultsTest, AnotherSystemDoesNotTakeTheYearSuffixOfTheLastOne)
{
    CreateDatabase(kDuvAccount, QStringLiteral("DUV2021.FDB"), QStringLiteral("duv 2021"));
    CreateDatabase(kDuvAccount, QStringLiteral("DUV.FDB"), QStringLiteral("backed up"));
    frontEnd_.Choose(Path(QStringLiteral("DUV.FDB")));
    frontEnd_.Start(Procedure::Backup);
    // Changed after the backup, so the marker reads "backed up" again just when the restore really
    // replaced DUV.FDB.
    SetMarker(kDuvAccount, QStringLiteral("DUV.FDB"), QStringLiteral("changed later"));

    // No such file exists here; the choice serves to have a name with a year identified before
    // DUV.FBK.
    frontEnd_.Choose(Path(QStringLiteral("KORV2021.FDB")));
    frontEnd_.Choose(Path(QStringLiteral("DUV.FBK")));
    frontEnd_.Start(Procedure::Restaurar);

    ExpectNoErrors();
    // The jobs list still holds the earlier backup, so the last entry is the one to look at.
    EXPECT_EQ(frontEnd_.jobs.back(), Job::Restore);
    EXPECT_EQ(Marker(kDuvAccount, QStringLiteral("DUV.FDB")), QStringLiteral("backed up"));
    EXPECT_EQ(Marker(kDuvAccount, QStringLiteral("DUV2021.FDB")), QStringLiteral("duv 2021"));
}

// A pair of file names that differ although the identification leads from the first to the second,
// for example KORVFOTOS2020.FDB to KORVFOTOS.FDB.
struct NameCase {
    const char16_t* chosen;    // the database reindexed
    const char16_t* builtName; // what the identification's names make of it
    const char16_t* account;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase.
void PrintTo(const NameCase& c, std::ostream* out) { *out << testing::PrintToString(c.chosen); }

class ReindexTargetTest : public MendedFaultsTest, public testing::WithParamInterface<NameCase> {};

// Both names exist as databases of one account. A reindex that built its target from the
// identification's names would restore over the bystander and leave the chosen database as it was.
TEST_P(ReindexTargetTest, RestoresOverTheDatabaseItBackedUp)
{
    const QString chosen = QString::fromUtf16(GetParam().chosen);
    const QString builtName = QString::fromUtf16(GetParam().builtName);
    const QString account = QString::fromUtf16(GetParam().account);
    CreateDatabase(account, chosen, QStringLiteral("chosen"));
    // The first case needs korv2021.fdb and KORV2021.FDB side by side, so the folder must be on a
    // file system that tells case apart.
    CreateDatabase(account, builtName, QStringLiteral("bystander"));
    // A restore creates the database anew, so a changed creation date proves the rebuild; the
    // marker cannot, since it is the same before and after.
    const QString chosenBefore = CreationDate(account, chosen);
    const QByteArray bystander = Bytes(builtName);

    frontEnd_.Choose(Path(chosen));
    frontEnd_.confirmAnswers.push_back(false);
    frontEnd_.Start(Procedure::Reindexar);

    ExpectNoErrors();
    EXPECT_NE(CreationDate(account, chosen), chosenBefore) << "the chosen database was not rebuilt";
    EXPECT_EQ(Marker(account, chosen), QStringLiteral("chosen"));
    // Bytes are compared before Marker() opens the bystander, because an attachment changes the
    // file's header.
    EXPECT_EQ(Bytes(builtName), bystander);
    EXPECT_EQ(Marker(account, builtName), QStringLiteral("bystander"));
}

// The names differ in case, in a year after FOTOS, in letters past the built name's length (XYZWQ
// becomes XYZ) and in the extension.
INSTANTIATE_TEST_SUITE_P(Names, ReindexTargetTest,
                         testing::Values(NameCase{u"korv2021.fdb", u"KORV2021.FDB", u"MKLHEUR2"},
                                         NameCase{u"KORVFOTOS2020.FDB", u"KORVFOTOS.FDB", u"MKLHEUR2"},
                                         NameCase{u"KORV2021XYZWQ.FDB", u"KORV2021XYZ.FDB", u"MKLHEUR2"},
                                         NameCase{u"DUV.GDB", u"DUV.FDB", u"QMTDUV"}));

// The user's DUV.FBK has the name a plain backup of DUV.FDB gets. A reindex that used that name
// for its temporary backup would rewrite the file and then remove it.
TEST_F(MendedFaultsTest, AReindexLeavesTheUsersBackupAlone)
{
    CreateDatabase(kDuvAccount, QStringLiteral("DUV.FDB"), QStringLiteral("duv"));
    frontEnd_.Choose(Path(QStringLiteral("DUV.FDB")));
    frontEnd_.Start(Procedure::Backup);
    const QByteArray backup = Bytes(QStringLiteral("DUV.FBK"));

    // The backup spent the identification, so the database has to be chosen again before the
    // reindex.
    frontEnd_.Choose(Path(QStringLiteral("DUV.FDB")));
    frontEnd_.confirmAnswers.push_back(false);
    frontEnd_.Start(Procedure::Reindexar);

    ExpectNoErrors();
    // One success box comes from the backup and one from the reindex.
    EXPECT_EQ(frontEnd_.Events(QStringLiteral("info")).size(), 2);
    EXPECT_EQ(Bytes(QStringLiteral("DUV.FBK")), backup);
    // The exact list also shows that no temporary backup and no ORIGINAL copy stayed behind.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), QStringLiteral("DUV.FDB")}));
}

TEST_F(MendedFaultsTest, AFailedCopyKeepsTheReindexFromStarting)
{
    CreateDatabase(kDuvAccount, QStringLiteral("DUV.FDB"), QStringLiteral("duv"));
    // A folder under the name of the copy makes the copying fail while the database itself stays
    // readable.
    ASSERT_TRUE(QDir(Folder()).mkdir(QStringLiteral("DUVORIGINAL.FDB")));
    const QString before = CreationDate(kDuvAccount, QStringLiteral("DUV.FDB"));
    frontEnd_.Choose(Path(QStringLiteral("DUV.FDB")));
    frontEnd_.confirmAnswers.push_back(true);
    frontEnd_.Start(Procedure::Reindexar);

    ASSERT_EQ(frontEnd_.Events(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).first().startsWith(kReindexHeading + QStringLiteral("\r\n")));
    // The banner is the first line of a run, so an empty log means that the reindex had not begun.
    EXPECT_TRUE(frontEnd_.log.isEmpty());
    EXPECT_TRUE(frontEnd_.exitEnabled) << "left working";
    EXPECT_EQ(CreationDate(kDuvAccount, QStringLiteral("DUV.FDB")), before);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FDB"), QStringLiteral("DUVORIGINAL.FDB")}));
}

// The backup half succeeds and the restore half fails, so the temporary backup must stay and the
// error box must say where it is.
TEST_F(MendedFaultsTest, AReindexWhoseRestoreFailsKeepsItsTemporaryBackup)
{
    CreateDatabase(kDuvAccount, QStringLiteral("DUV.FDB"), QStringLiteral("duv"));
    frontEnd_.Choose(Path(QStringLiteral("DUV.FDB")));
    frontEnd_.confirmAnswers.push_back(false);
    {
        // A database in use cannot be replaced, so the restore half fails.
        const HeldAttachment attachment(Server(), kDuvAccount, Path(QStringLiteral("DUV.FDB")));
        // The attachment is held for this call alone; the block ends it before the database is
        // opened again for its marker.
        frontEnd_.Start(Procedure::Reindexar);
    }

    const QStringList errors = frontEnd_.Events(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(kReindexHeading + QStringLiteral("\r\n") + kErrorPrefix))
        << errors.first().toStdString();
    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("info")).isEmpty());
    const QStringList temporary = TemporaryBackups();
    ASSERT_EQ(temporary.size(), 1);
    // back() on an empty vector is undefined, so the test stops here if no job ran.
    ASSERT_FALSE(frontEnd_.jobs.empty());
    // The last job being the restore shows that the failure came after the backup half.
    EXPECT_EQ(frontEnd_.jobs.back(), Job::Restore);
    EXPECT_TRUE(errors.first().endsWith(QStringLiteral("\r\n\r\nO backup temporário foi mantido em ") +
                                        Path(temporary.first())))
        << errors.first().toStdString();
    // The kept file must have content, not just a name.
    EXPECT_GT(QFileInfo(Path(temporary.first())).size(), 0);
    EXPECT_EQ(Marker(kDuvAccount, QStringLiteral("DUV.FDB")), QStringLiteral("duv"));
}

} // namespace
