// A backup whose restore the server ends as done but leaves unusable (a unique index it
// cannot rebuild): every procedure that restores it fails, and the database the systems
// use stays online for them, with its data, whichever server runs.
#include "ExpectedTexts.h"
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "TaskFixture.h"
#include "TestFiles.h"
#include "UnrestorableIndex.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using namespace expected;

struct UnusableCase {
    const char* what;
    const char* procedure;
    const QString* file;
    QStringList more;
    const QString* heading;
    QStringList kept; // what the files the run leaves beside the database and its backup are named after
    const char* rescued; // the file the error names for resgatar, by its name's start; null: none named
};

class UnusableRestoreTest : public TaskToolTest, public testing::WithParamInterface<UnusableCase> {
protected:
    QByteArray Contents(const QString& name) const { return FileContent(Path(name)); }
};

TEST_P(UnusableRestoreTest, FailsAndTheWorkingDatabaseStaysOnline)
{
    const UnusableCase& c = GetParam();
    Server().Password(unrestorable::kReader);
    ServerFolder::CreateDatabase(QStringLiteral("QMTDUV"), kDuvDatabase, QStringLiteral("original"),
                                 unrestorable::Sql());
    ASSERT_EQ(Task(On("backup", kDuvDatabase)).status, 0) << "a backup without verification is made as ever";
    const QByteArray backupBefore = Contents(kDuvBackup);
    const QString metrics = Path(QStringLiteral("metricas.prom"));

    const CommandRun run = Task(On(c.procedure, *c.file, c.more + QStringList{QStringLiteral("--metricas"), metrics}));

    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(*c.heading + u'\n')) << run.err.toStdString();
    // Which index, and the key, as the server gave them.
    EXPECT_TRUE(run.err.contains(unrestorable::kIndex)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Problematic key value is"))) << run.err.toStdString();
    if (Server().Version().toDouble() < 4) { // 2.5 and 3.0 leave it offline; 4.0 fails the job
        EXPECT_TRUE(run.err.contains(kLeftOffline + u'\n' + InactiveIndicesLine(unrestorable::kIndex)))
            << run.err.toStdString();
    }
    EXPECT_FALSE(run.err.contains(QStringLiteral("sucesso"))) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(kClosingLine));
    EXPECT_TRUE(
        QString::fromUtf8(Contents(QStringLiteral("metricas.prom")))
            .contains(QRegularExpression(QStringLiteral("\nutilitario_backup_last_run_success\\{[^}]*\\} 0\n"))));

    // What the systems' users read: only an online database lets them in.
    EXPECT_EQ(ServerFolder::Marker(unrestorable::kReader, kDuvDatabase), QStringLiteral("original"));
    EXPECT_EQ(Server()
                  .Query(unrestorable::kReader, Path(kDuvDatabase), QStringLiteral("select count(*) from T;"))
                  .split(u'\n', Qt::SkipEmptyParts)
                  .last()
                  .trimmed(),
              QStringLiteral("1"));
    EXPECT_TRUE(Contents(kDuvBackup) == backupBefore) << "the earlier backup stays as it was";
    QStringList left = Files();
    for (const QString& name :
         {kDuvDatabase, kDuvBackup, QStringLiteral("DUV.FDB.lock"), QStringLiteral("metricas.prom")})
        left.removeAll(name);
    ASSERT_EQ(left.size(), c.kept.size()) << left.join(u' ').toStdString();
    for (const QString& fragment : c.kept)
        EXPECT_EQ(left.filter(fragment).size(), 1) << fragment.toStdString() << ": " << left.join(u' ').toStdString();
    // The command that still gets the data out, with the file to give it.
    if (c.rescued) {
        const QRegularExpression rescue(QStringLiteral("utilitario-backup-tarefa resgatar ") +
                                        QRegularExpression::escape(Path(QString::fromLatin1(c.rescued))) +
                                        QStringLiteral("\\S* --porta ") + Port());
        EXPECT_TRUE(run.err.contains(rescue)) << run.err.toStdString();
    } else {
        EXPECT_FALSE(run.err.contains(QStringLiteral("resgatar"))) << run.err.toStdString();
    }
    // The reindex's own backup, and a backup kept after it failed its verification, are named:
    // each holds the data.
    for (const QString& name : left.filter(QRegularExpression(QStringLiteral("\\.(REINDEX|FALHOU)-"))))
        EXPECT_TRUE(run.err.contains(Path(name))) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryRestore, UnusableRestoreTest,
    testing::Values(
        UnusableCase{"restore", "restaurar", &kDuvBackup, {}, &kRestoreHeading, {}, "DUV.FBK"},
        UnusableCase{
            "reindex", "reindexar", &kDuvDatabase, {}, &kReindexHeading, {QStringLiteral(".REINDEX-")}, "DUV.REINDEX-"},
        UnusableCase{"reindex_with_a_copy",
                     "reindexar",
                     &kDuvDatabase,
                     {QStringLiteral("--copia")},
                     &kReindexHeading,
                     {QStringLiteral(".REINDEX-"), QStringLiteral("ORIGINAL.FDB")},
                     "DUV.REINDEX-"},
        UnusableCase{"verification", "verificar", &kDuvBackup, {}, &kVerifyHeading, {}, "DUV.FBK"},
        UnusableCase{"verified_backup",
                     "backup",
                     &kDuvDatabase,
                     {QStringLiteral("--verificar")},
                     &kBackupHeading,
                     {QStringLiteral(".FALHOU-")},
                     "DUV.FALHOU-"}),
    NamedByWhat());

TEST_F(UnusableRestoreTest, AFailedVerificationIsCriticalWithItsReason)
{
    Server().Password(unrestorable::kReader);
    ServerFolder::CreateDatabase(QStringLiteral("QMTDUV"), kDuvDatabase, QStringLiteral("original"),
                                 unrestorable::Sql());
    ASSERT_EQ(Task(On("backup", kDuvDatabase)).status, 0);
    ASSERT_EQ(Task(On("verificar", kDuvBackup)).status, 1);

    const CommandRun status = Task(Arguments("estado", kDuvDatabase));

    EXPECT_EQ(status.status, 2) << status.out.toStdString();
    const QString first = status.out.split(u'\n').first();
    EXPECT_TRUE(first.startsWith(QStringLiteral("CRITICAL - o backup falhou na verificação de ")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(unrestorable::kIndex)) << first.toStdString();
    EXPECT_EQ(first.count(u'|'), 1) << "the reason must not start the performance data: " << first.toStdString();
}

} // namespace
