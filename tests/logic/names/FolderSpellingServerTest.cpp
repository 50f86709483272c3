// On a Linux server a database copied from elsewhere is often "walp.fdb": the names a
// procedure builds ("WALP.FBK", "WALP.FDB", "WALPORIGINAL.FDB") are that folder's own
// files, as they are where these systems come from, and a folder where two files
// answer to one name runs nothing.
#include "ExpectedTexts.h"
#include "QtPrinting.h"
#include "ServerFixture.h"
#include "run/ProcedureTable.h"

#include <QFile>

namespace {

using namespace expected;

const QString kSysdba = QStringLiteral("SYSDBA");

class FolderSpellingTest : public ServerFixture {
protected:
    // walp.fdb holding "backed up" and its backup walp.fbk; then the database changes.
    void LowerCaseDatabaseAndBackup()
    {
        // The order matters: the backup is taken while the marker says "backed up", and the marker
        // changes afterwards. A later restore or backup can then be told from one that did
        // nothing.
        CreateDatabase(kSysdba, QStringLiteral("walp.fdb"), QStringLiteral("backed up"));
        frontEnd_.Choose(Path(QStringLiteral("walp.fdb")));
        frontEnd_.Start(Procedure::Backup);
        // With no backup in the folder yet, the procedure creates it under the upper-case name it
        // builds. The rename gives it the spelling these tests are about.
        ASSERT_TRUE(QFile::rename(Path(QStringLiteral("WALP.FBK")), Path(QStringLiteral("walp.fbk"))));
        SetMarker(kSysdba, QStringLiteral("walp.fdb"), QStringLiteral("changed later"));
        // Forgets what the preparing backup reported, so that the tests count the events of their
        // own procedure alone.
        frontEnd_.events.clear();
        frontEnd_.log.clear();
    }
    // Writes a short text that is no database, creating the file or emptying an existing one
    // first. It serves where a file's name and bytes matter and its content is not meant to be
    // opened.
    void Touch(const QString& name) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not this one");
    }
};

TEST_F(FolderSpellingTest, RestoreReplacesTheLowerCaseDatabase)
{
    LowerCaseDatabaseAndBackup();
    frontEnd_.Choose(Path(QStringLiteral("walp.fbk")));
    frontEnd_.Start(Procedure::Restaurar);

    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty()) << frontEnd_.events.join(u'\n').toStdString();
    // The marker was "changed later" before the restore, so reading "backed up" proves that the
    // content came from the backup.
    EXPECT_EQ(Marker(kSysdba, QStringLiteral("walp.fdb")), QStringLiteral("backed up"));
    // The exact list shows that no WALP.FDB was created beside the lower-case file.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("walp.fbk"), QStringLiteral("walp.fdb")}));
}

TEST_F(FolderSpellingTest, BackupReplacesTheLowerCaseBackup)
{
    LowerCaseDatabaseAndBackup();
    const QByteArray earlier = Bytes(QStringLiteral("walp.fbk"));
    frontEnd_.Choose(Path(QStringLiteral("walp.fdb")));
    frontEnd_.Start(Procedure::Backup);

    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty()) << frontEnd_.events.join(u'\n').toStdString();
    // The marker changed after the earlier backup, so a fresh backup cannot have the same bytes.
    EXPECT_NE(Bytes(QStringLiteral("walp.fbk")), earlier) << "the stale backup stayed";
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("walp.fbk"), QStringLiteral("walp.fdb")}));
}

TEST_F(FolderSpellingTest, TheCopyBeforeAReindexReplacesTheLowerCaseCopy)
{
    CreateDatabase(kSysdba, QStringLiteral("walp.fdb"), QStringLiteral("original"));
    // A stale copy under the lower-case name, which the new copy has to replace rather than join
    // as WALPORIGINAL.FDB.
    Touch(QStringLiteral("walporiginal.fdb"));
    // Read before the procedure starts, because the reindex works on this file afterwards and the
    // copy must match its earlier state.
    const QByteArray original = Bytes(QStringLiteral("walp.fdb"));
    frontEnd_.Choose(Path(QStringLiteral("walp.fdb")));
    // Answers yes to the copy offered before the reindex; without the copy there would be nothing
    // to replace.
    frontEnd_.confirmAnswers.push_back(true);
    frontEnd_.Start(Procedure::Reindexar);

    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty()) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_EQ(Bytes(QStringLiteral("walporiginal.fdb")), original);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("walp.fdb"), QStringLiteral("walporiginal.fdb")}));
}

struct TwinCase {
    const char* what;
    Procedure procedure;
    const char16_t* chosen;
    const char16_t* twin; // a second spelling of the name the procedure builds
    // The lower-case spelling that stands in the folder beside the twin. Neither is preferred, and
    // the error must name both.
    const char16_t* builtAs;
    // A reference, so building the table binds to the heading without reading its text, and the
    // order in which the globals are initialised does not matter.
    const QString& heading;
};

const TwinCase kTwins[] = {
    {"backup", Procedure::Backup, u"walp.fdb", u"WALP.FBK", u"walp.fbk", kBackupHeading},
    {"restore", Procedure::Restaurar, u"walp.fbk", u"WALP.FDB", u"walp.fdb", kRestoreHeading},
    {"reindex with its copy", Procedure::Reindexar, u"walp.fdb", u"WALPORIGINAL.FDB", u"walporiginal.fdb",
     kReindexHeading},
};

// ServerFixture already brings the googletest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add that base a second time.
class TwinNamesTest : public FolderSpellingTest, public testing::WithParamInterface<TwinCase> {};

TEST_P(TwinNamesTest, RunNothingAndNameTheFiles)
{
    LowerCaseDatabaseAndBackup();
    // For the backup and restore rows this file exists already and must keep its real content,
    // which Touch would wipe. Only the reindex row lacks it, as no copy named walporiginal.fdb has
    // been made yet.
    if (!QFile::exists(Path(QString::fromUtf16(GetParam().builtAs)))) Touch(QString::fromUtf16(GetParam().builtAs));
    Touch(QString::fromUtf16(GetParam().twin));
    // Names and bytes are recorded once both spellings are in place, so the checks at the end
    // cover the twins as well as the database and its backup.
    const QStringList before = Files();
    QMap<QString, QByteArray> contents;
    for (const QString& name : before) contents.insert(name, Bytes(name));

    frontEnd_.Choose(Path(QString::fromUtf16(GetParam().chosen)));
    // Matters to the reindex row: the clashing name is that of the copy, so the copy has to be
    // accepted for the clash to arise.
    frontEnd_.confirmAnswers.push_back(true);
    frontEnd_.Start(GetParam().procedure);

    const QStringList errors = frontEnd_.Events(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1) << frontEnd_.events.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(GetParam().heading + QStringLiteral("\r\n"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf16(GetParam().twin)) &&
                errors[0].contains(QString::fromUtf16(GetParam().builtAs)))
        << errors[0].toStdString();
    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("info")).isEmpty());
    EXPECT_TRUE(frontEnd_.exitEnabled) << "left working";
    EXPECT_EQ(Files(), before);
    // The same names could still hide a file overwritten in place, so the bytes are compared too.
    for (const QString& name : before) EXPECT_EQ(Bytes(name), contents.value(name)) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Procedures, TwinNamesTest, testing::ValuesIn(kTwins), NamedByWhat());

} // namespace
