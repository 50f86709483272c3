// resgatar: a backup that does not restore as it is gives its data back in a new database
// beside it, usable by the systems' accounts, with a report of what could not be put back;
// the backup and the working database stay as they were.
#include "ExpectedTexts.h"
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "TaskFixture.h"
#include "TestFiles.h"
#include "UnrestorableIndex.h"

#include <QFile>

namespace {

using namespace expected;

// Nulls in a column made NOT NULL over them, which only a 2.5 server lets in: a restore
// then refuses those rows.
const QString kNullsInANotNullColumn = QStringLiteral("create table NN (A integer);\n"
                                                      "commit;\n"
                                                      "insert into NN values (1);\n"
                                                      "insert into NN values (2);\n"
                                                      "commit;\n"
                                                      "alter table NN add B integer not null;\n"
                                                      "commit;\n"
                                                      "grant select on T to user LEITOR;\n"
                                                      "commit;\n");
// A backup that restores as it is, with an index of its own to compare.
const QString kClean = QStringLiteral("create table C (V integer not null primary key, W integer);\n"
                                      "create index C_W on C (W);\n"
                                      "commit;\n"
                                      "insert into C values (1, 2);\n"
                                      "commit;\n"
                                      "grant select on T to user LEITOR;\n"
                                      "commit;\n");

struct RescueCase {
    const char* what;
    const QString* sql;
    QString table;              // the table whose rows the restore refuses or cannot index
    int rows;                   // what it holds
    bool restoreFails;          // restaurar fails on it, as it does today
    QStringList reported;       // what the report names
    QStringList inactiveAfter;  // the indexes left inactive
    bool oldServerOnly = false; // a backup that only a 2.5 server lets be made
};

const QString kUnrestorableSql = unrestorable::Sql();

class RescueTest : public TaskToolTest, public testing::WithParamInterface<RescueCase> {
protected:
    QByteArray Contents(const QString& name) const { return FileContent(Path(name)); }
    // The rescued database among the folder's files, the only one of its kind.
    QString Rescued() const
    {
        const QStringList found = Files().filter(QStringLiteral(".RESGATE-")).filter(QStringLiteral(".FDB"));
        return found.size() == 1 ? found.first() : QString();
    }
    QString Single(const QString& account, const QString& database, const QString& sql) const
    {
        return Server().Query(account, Path(database), sql).split(u'\n', Qt::SkipEmptyParts).last().trimmed();
    }
    QString Inactive(const QString& database) const
    {
        return Server().Query(QStringLiteral("SYSDBA"), Path(database),
                              QStringLiteral("select list(trim(rdb$index_name)) from rdb$indices where "
                                             "coalesce(rdb$system_flag, 0) = 0 and rdb$index_inactive = 1;"));
    }
};

TEST_P(RescueTest, EveryRowComesBackInANewDatabaseAndTheReportNamesWhatIsMissing)
{
    const RescueCase& c = GetParam();
    if (c.oldServerOnly && Server().Version().toDouble() >= 3)
        GTEST_SKIP() << "Firebird 3.0 and later refuse to make a column NOT NULL over nulls";
    Server().Password(unrestorable::kReader);
    ServerFolder::CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("original"), *c.sql);
    ASSERT_EQ(Task(On("backup", kDuvDatabase)).status, 0);
    const QByteArray backupBefore = Contents(kDuvBackup);
    const QByteArray databaseBefore = Contents(kDuvDatabase);

    const CommandRun run = Task(On("resgatar", kDuvBackup));

    ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    const QString rescued = Rescued();
    ASSERT_FALSE(rescued.isEmpty()) << Files().join(u' ').toStdString();
    EXPECT_TRUE(rescued.startsWith(QStringLiteral("DUV.RESGATE-"))) << rescued.toStdString();
    EXPECT_TRUE(run.out.contains(Path(rescued))) << "the new database is named: " << run.out.toStdString();
    // Nothing of the user's is written.
    EXPECT_TRUE(Contents(kDuvBackup) == backupBefore);
    EXPECT_TRUE(Contents(kDuvDatabase) == databaseBefore);
    // Online, and read by an account that only reads, with every row.
    EXPECT_EQ(Single(unrestorable::kReader, rescued, QStringLiteral("select count(*) from T;")), QStringLiteral("1"));
    EXPECT_EQ(Single(QStringLiteral("SYSDBA"), rescued, QStringLiteral("select count(*) from %1;").arg(c.table)),
              QString::number(c.rows));
    for (const QString& index : c.inactiveAfter) EXPECT_TRUE(Inactive(rescued).contains(index));
    if (c.inactiveAfter.isEmpty()) {
        EXPECT_FALSE(Inactive(rescued).contains(u'_')) << Inactive(rescued).toStdString();
    }

    const QString report = QString::fromUtf8(Contents(rescued.chopped(4) + QStringLiteral(".txt")));
    // Its mode as ls shows it: rw-r-----.
    EXPECT_EQ(QFile::permissions(Path(rescued.chopped(4) + QStringLiteral(".txt"))) & 0x0777,
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup)
        << "the keys it shows are no other account's to read";
    EXPECT_TRUE(run.out.contains(Path(rescued.chopped(4) + QStringLiteral(".txt")))) << run.out.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("- %1: %2 / %2\n").arg(c.table).arg(c.rows))) << report.toStdString();
    for (const QString& text : c.reported) {
        EXPECT_TRUE(report.contains(text)) << text.toStdString() << "\n" << report.toStdString();
        EXPECT_TRUE(run.out.contains(text)) << text.toStdString() << "\n" << run.out.toStdString();
    }
    if (c.reported.isEmpty()) {
        EXPECT_TRUE(report.contains(QStringLiteral("O banco resgatado está completo")));
    }

    // The server's own way, as restaurar takes it, for the same backup.
    const CommandRun restore = Task(On("restaurar", kDuvBackup));
    EXPECT_EQ(restore.status, c.restoreFails ? 1 : 0) << restore.err.toStdString();
    EXPECT_EQ(restore.err.contains(QStringLiteral("utilitario-backup-tarefa resgatar ") + Path(kDuvBackup)),
              c.restoreFails)
        << restore.err.toStdString();
    if (!c.restoreFails) {
        EXPECT_EQ(Inactive(rescued), Inactive(kDuvDatabase)) << "the same indexes as a restore";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backups, RescueTest,
    testing::Values(RescueCase{"unrebuildable_unique_index",
                               &kUnrestorableSql,
                               QStringLiteral("DUPS"),
                               2,
                               true,
                               {unrestorable::kIndex, QStringLiteral("Problematic key value is"),
                                QStringLiteral("ALTER INDEX \"DUPS_U\" ACTIVE;")},
                               {unrestorable::kIndex}},
                    RescueCase{"nulls_in_a_not_null_column",
                               &kNullsInANotNullColumn,
                               QStringLiteral("NN"),
                               2,
                               true,
                               {QStringLiteral("NOT NULL"),
                                QStringLiteral("  [FireDAC][Phys][FB]validation error for column \"NN\".\"B\"")},
                               {},
                               true},
                    RescueCase{"clean", &kClean, QStringLiteral("C"), 1, false, {}, {}}),
    NamedByWhat());

} // namespace
