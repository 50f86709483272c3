// A backup that fails its verification is kept beside the verified ones under a name that
// says so, the newest alone, and `estado` and the metrics tell of it until a verified
// backup takes its place.
#include "ExpectedTexts.h"
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "TaskFixture.h"
#include "TestFiles.h"
#include "UnrestorableIndex.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace expected;

// The letter after `DUV.` keeps the two patterns apart: `DUV.FALHOU-2026-01-01T0300.FBK` matches
// this one, while a generation must have four digits there. No file is therefore counted by both
// Failed() and Generations(), and `DUV.FBK` itself by neither.
const QRegularExpression kFailedName(QStringLiteral("^DUV\\.FALHOU-\\d{4}-\\d{2}-\\d{2}T\\d{4}\\.FBK$"));
const QRegularExpression kGenerationName(QStringLiteral("^DUV\\.\\d{4}-.*\\.FBK$"));

class FailedBackupTest : public TaskToolTest {
protected:
    void SetUp() override { Server().Password(unrestorable::kReader); }

    // From now on, the database's backups do not restore.
    void MakeUnrestorable() const { Server().Query(QStringLiteral("QMTDUV"), Path(kDuvDatabase), unrestorable::Sql()); }

    // One night's run: back up, verify, keep three and write the metrics. Each run names the same
    // `metricas.prom`, so Metrics() tells of the latest night alone and has to be read before the
    // next one.
    CommandRun VerifiedNight(const QStringList& more = {}) const
    {
        return Task(On("backup", kDuvDatabase,
                       QStringList{QStringLiteral("--verificar"), QStringLiteral("--manter"), QStringLiteral("3"),
                                   QStringLiteral("--metricas"), Path(QStringLiteral("metricas.prom"))} +
                           more));
    }
    // The folder is listed anew at each call. A test that compares before and after must hold on
    // to the earlier list, as `generations` does below.
    QStringList Failed() const { return Files().filter(kFailedName); }
    QStringList Generations() const { return Files().filter(kGenerationName); }
    QString Metrics() const { return QString::fromUtf8(FileContent(Path(QStringLiteral("metricas.prom")))); }
    // The line breaks at both ends pin the sample to a whole line, so that a value of `1` is not
    // found inside `10`, nor the name inside a comment line of the metrics.
    QString FailedKeptSample(const char* value) const
    {
        return QStringLiteral("\nutilitario_backup_failed_backup_kept{banco=\"%1\"} %2\n")
            .arg(Path(kDuvDatabase), QLatin1String(value));
    }
};

// Goes through one database's life in order: three good nights, two failing ones, the status
// check, then a good night after mending. Each stage starts from the files the one before it left.
TEST_F(FailedBackupTest, FailingNightsKeepTheNewestFailedBackupAndTheVerifiedGenerations)
{
    CreateDatabase(kDuvDatabase, QStringLiteral("dados"), 2000);
    // `DUV.FBK` counts among the three kept, so three nights leave it and two dated generations.
    // The folder is then at its limit: one more backup taken as good would push out the oldest
    // generation, which the comparison after the failing nights would show.
    for (int night = 0; night < 3; ++night) ASSERT_EQ(VerifiedNight().status, 0);
    const QStringList generations = Generations();
    ASSERT_EQ(generations.size(), 2) << Files().join(u' ').toStdString();
    const QByteArray verified = FileContent(Path(kDuvBackup));
    MakeUnrestorable();

    CommandRun run = VerifiedNight();
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    ASSERT_EQ(Failed().size(), 1) << Files().join(u' ').toStdString();
    // An earlier night's failed backup, by the date in its name, goes when a newer one is kept.
    const QString earlierFailed = QStringLiteral("DUV.FALHOU-2026-01-01T0300.FBK");
    // The names go down to the minute only, so two failing runs in quick succession could get the
    // same one. Renaming the first to an older date makes it certain that the second run writes a
    // different name and has something to remove.
    ASSERT_TRUE(QFile::rename(Path(Failed().first()), Path(earlierFailed)));
    run = VerifiedNight();

    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const QStringList failed = Failed();
    ASSERT_EQ(failed.size(), 1) << Files().join(u' ').toStdString();
    EXPECT_NE(failed.first(), earlierFailed);
    const QString kept = Path(failed.first());
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("O novo backup não passou na verificação e foi mantido como %1").arg(kept)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("o backup anterior %1 foi mantido como estava.").arg(Path(kDuvBackup))))
        << run.err.toStdString();
    // The rescue command is given ready to run, with the kept file's full path and the port of the
    // server in use. The status check further down knows no port to offer and prints `--porta N`
    // instead.
    EXPECT_TRUE(run.err.contains(QStringLiteral("utilitario-backup-tarefa resgatar %1 --porta %2").arg(kept, Port())))
        << run.err.toStdString();
    EXPECT_EQ(Generations(), generations) << "no verified generation is pushed out";
    EXPECT_TRUE(FileContent(Path(kDuvBackup)) == verified) << "the backup stays the newest verified one";
    EXPECT_TRUE(Metrics().contains(FailedKeptSample("1"))) << Metrics().toStdString();
    // Only the text up to the space before the value is compared, since the time itself changes
    // with each run.
    EXPECT_TRUE(Metrics().contains(
        QStringLiteral("\nutilitario_backup_failed_backup_timestamp_seconds{banco=\"%1\"} ").arg(Path(kDuvDatabase))))
        << Metrics().toStdString();

    CommandRun status = Task(Arguments("estado", kDuvDatabase));
    // A failed newest backup is critical even though `DUV.FBK` is still there and verified: the
    // data since that backup has no verified copy.
    EXPECT_EQ(status.status, 2) << status.out.toStdString();
    const QString first = status.out.split(u'\n').first();
    EXPECT_TRUE(first.startsWith(QStringLiteral("CRITICAL - o backup mais novo, de "))) << first.toStdString();
    for (const QString& part :
         {QStringLiteral("falhou na verificação ("), unrestorable::kIndex,
          QStringLiteral(" e foi mantido como ") + kept,
          QStringLiteral("; o último backup verificado é %1, de ").arg(Path(kDuvBackup)),
          QStringLiteral("; para tirar os dados dele: utilitario-backup-tarefa resgatar %1 --porta N").arg(kept)})
        EXPECT_TRUE(first.contains(part)) << part.toStdString() << " in " << first.toStdString();
    // In a plugin's output the bar divides the text from the performance data. The line carries
    // the reason of the failure and file paths, and a second bar from any of them would break that
    // division.
    EXPECT_EQ(first.count(u'|'), 1) << first.toStdString();
    // Searching from the line break to the two spaces finds the kept file's own line in the long
    // output, not its mention in the first line.
    EXPECT_TRUE(status.out.contains(u'\n' + kept + QStringLiteral("  "))) << status.out.toStdString();

    // Mended, the database's next verified backup takes the failed one's place.
    Server().Query(QStringLiteral("QMTDUV"), Path(kDuvDatabase), QStringLiteral("drop table DUPS;\ncommit;\n"));
    run = VerifiedNight();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(Failed().isEmpty()) << Files().join(u' ').toStdString();
    EXPECT_TRUE(Metrics().contains(FailedKeptSample("0"))) << Metrics().toStdString();
    // The time of a failed backup has no meaning once none is kept, so the sample must be gone
    // rather than zero. The opening brace limits the search to samples; the bare name may still
    // stand in a comment line.
    EXPECT_FALSE(Metrics().contains(QStringLiteral("utilitario_backup_failed_backup_timestamp_seconds{")))
        << Metrics().toStdString();
    status = Task(Arguments("estado", kDuvDatabase));
    EXPECT_EQ(status.status, 0) << status.out.toStdString();
}

TEST_F(FailedBackupTest, WithNoEarlierBackupTheFailedOneIsStillKept)
{
    ServerFolder::CreateDatabase(QStringLiteral("QMTDUV"), kDuvDatabase, QStringLiteral("original"),
                                 unrestorable::Sql());

    const CommandRun run = VerifiedNight();

    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    ASSERT_EQ(Failed().size(), 1) << Files().join(u' ').toStdString();
    // The failed backup must not take the verified one's name even when that name is free, or a
    // later reader would take it for a good backup.
    EXPECT_FALSE(Files().contains(kDuvBackup));
    const QString kept = Path(Failed().first());
    EXPECT_TRUE(run.err.contains(QStringLiteral("foi mantido como %1, pois pode ser a única cópia recente dos dados; "
                                                "não há backup anterior.")
                                     .arg(kept)))
        << run.err.toStdString();
    const CommandRun status = Task(Arguments("estado", kDuvDatabase));
    EXPECT_EQ(status.status, 2) << status.out.toStdString();
    const QString first = status.out.split(u'\n').first();
    EXPECT_TRUE(first.contains(QStringLiteral(" e foi mantido como %1; não há backup verificado; ").arg(kept)))
        << first.toStdString();
    // `DUV.FBK` is indeed absent here, but the plain "no backup" message would hide that a copy of
    // the data exists, so the status has to speak of the kept file instead.
    EXPECT_FALSE(first.contains(QStringLiteral("não há backup ") + Path(kDuvBackup))) << first.toStdString();

    // It stands for DUV.FBK, as a generation does: it can be verified again, and fails as it did.
    const CommandRun again = Task(On("verificar", Failed().first()));
    EXPECT_EQ(again.status, 1) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(unrestorable::kIndex)) << again.err.toStdString();
    // Verifying the kept file again only reads it: a second failure neither removes it nor adds
    // another beside it.
    EXPECT_EQ(Failed().size(), 1) << Files().join(u' ').toStdString();
}

} // namespace
