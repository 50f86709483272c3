// The progress a run reports, on the private server: rising, under 1 until the last
// job's closing line, nothing where nothing measures it, and the facts it keeps.
#include "QtPrinting.h"
#include "RowsSql.h"
#include "SampleAccounts.h"
#include "ServerFixture.h"
#include "files/BackupGenerations.h"
#include "progress/GbakLine.h"
#include "progress/JobHistory.h"
#include "progress/JobTimeline.h"
#include "progress/RecordCounts.h"

#include <QFile>

#include <algorithm>
#include <limits>

#include <sys/xattr.h>

namespace {

// Lower case, as a server's files often are: the recognised name is found ignoring case.
const QString kDatabase = QStringLiteral("korv2021.fdb");
const QString kBackup = QStringLiteral("KORV2021.FBK");

// Many small tables, one with a name of spaces and accents, and one big enough that
// the server reports its records as it goes.
const QString kTablesSql =
    QStringLiteral("create table \"Tabela Ação\" (id integer primary key, x varchar(10));\n"
                   "create table grande (id integer primary key, nome varchar(40), valor integer);\n"
                   "create index grande_valor on grande (valor);\n"
                   "create table p1 (id integer); create table p2 (id integer); create table p3 (id integer);\n"
                   "commit;\n"
                   "insert into \"Tabela Ação\" values (1, 'um'); insert into \"Tabela Ação\" values (2, 'dois');\n"
                   "insert into \"Tabela Ação\" values (3, 'três');\n") +
    RowsSql(QStringLiteral("grande"), QStringLiteral(":i, 'linha ' || :i, :i * 2"), 60000);

// The line that closes a restore's work, on 2.5 (its last) as on later releases (which
// then only set the database online).
const QString kRestoreClosing = QStringLiteral("finishing, closing, and going home");

class ProgressTest : public ServerFixture {
protected:
    ProgressTest() { CreateDatabase(kKorvAccount, kDatabase, QStringLiteral("medido"), kTablesSql); }

    void Run(const QString& file, Procedure procedure)
    {
        frontEnd_.progress.clear();
        frontEnd_.progressAt.clear();
        frontEnd_.Choose(Path(file));
        frontEnd_.Start(procedure);
        ASSERT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty())
            << frontEnd_.Events(QStringLiteral("error")).join(u'\n').toStdString();
    }

    // The fraction rises, stays under 1 until the closing line of the run's last job
    // (`closing`), and is 1 at the end.
    void ExpectRisingToTheEnd(const QString& closing) const
    {
        const std::vector<Progress>& seen = frontEnd_.progress;
        ASSERT_FALSE(seen.empty());
        qsizetype closingAt = -1;
        for (qsizetype i = 0; i < frontEnd_.log.size(); ++i)
            if (frontEnd_.log[i].contains(closing)) closingAt = i;
        ASSERT_GE(closingAt, 0) << "no closing line " << closing.toStdString();
        double last = 0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            if (!seen[i].fraction) continue;
            EXPECT_GE(*seen[i].fraction, last);
            last = *seen[i].fraction;
            if (frontEnd_.progressAt[i] <= closingAt) {
                EXPECT_LT(*seen[i].fraction, 1.0);
            }
        }
        EXPECT_EQ(seen.back().fraction, std::optional<double>(1.0));
        EXPECT_EQ(seen.back().secondsLeft, std::optional<qint64>(0));
    }

    // The reports that came before the closing line of the run's last job.
    std::vector<Progress> BeforeTheEnd(const QString& closing) const
    {
        qsizetype closingAt = 0;
        while (closingAt < frontEnd_.log.size() && !frontEnd_.log[closingAt].contains(closing)) ++closingAt;
        std::vector<Progress> before;
        for (std::size_t i = 0; i < frontEnd_.progress.size(); ++i)
            if (frontEnd_.progressAt[i] <= closingAt) before.push_back(frontEnd_.progress[i]);
        return before;
    }

    bool ToldTimeLeft(const QString& closing) const
    {
        const std::vector<Progress> before = BeforeTheEnd(closing);
        return std::any_of(before.cbegin(), before.cend(), [](const Progress& p) { return p.secondsLeft.has_value(); });
    }
};

TEST_F(ProgressTest, ABackupWithoutHistoryHasAFractionButNoTimeLeftAndTheNextHasBoth)
{
    frontEnd_.logic.settings.verify = true;
    Run(kDatabase, Procedure::Backup);
    ExpectRisingToTheEnd(kRestoreClosing); // the verification's restore is the last job
    EXPECT_FALSE(ToldTimeLeft(kRestoreClosing));
    for (const Progress& progress : frontEnd_.progress) EXPECT_TRUE(progress.fraction.has_value());

    Run(kDatabase, Procedure::Backup);
    ExpectRisingToTheEnd(kRestoreClosing);
    EXPECT_TRUE(frontEnd_.progress.front().secondsLeft.has_value()) << "the history tells the time from the start";
}

TEST_F(ProgressTest, TheBackupsCountsAreKeptWithItThroughItsRenameAndItsGeneration)
{
    frontEnd_.logic.settings.keep = 2;
    Run(kDatabase, Procedure::Backup);
    const std::optional<RecordCounts> first = ReadRecordCounts(Path(kBackup));
    ASSERT_TRUE(first.has_value()) << "no counts with the backup";
    // The table T of every test database holds its one row of marker.
    EXPECT_EQ(first->total, 60004);
    EXPECT_EQ(first->tables, 6);
    EXPECT_TRUE(first->largest.contains(std::pair(QStringLiteral("GRANDE"), qint64(60000))));
    // The name as the service client reads it under the tests' locale, spaces kept.
    const auto accented = std::find_if(first->largest.cbegin(), first->largest.cend(), [](const auto& table) {
        return table.first.startsWith(QStringLiteral("Tabela A")) && table.first.endsWith(u'o');
    });
    ASSERT_NE(accented, first->largest.cend());
    EXPECT_EQ(accented->second, 3);
    EXPECT_TRUE(first->largest.contains(std::pair(QStringLiteral("P1"), qint64(0))));

    Server().Query(kKorvAccount, Path(kDatabase), QStringLiteral("insert into p1 values (1); commit;"));
    Run(kDatabase, Procedure::Backup);
    const QStringList generations = Generations(Path(kBackup));
    ASSERT_EQ(generations.size(), 1);
    const std::optional<RecordCounts> kept = ReadRecordCounts(generations.first());
    ASSERT_TRUE(kept.has_value()) << "the dated generation lost its counts";
    EXPECT_EQ(kept->total, 60004);
    const std::optional<RecordCounts> newest = ReadRecordCounts(Path(kBackup));
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->total, 60005);
}

TEST_F(ProgressTest, ARestoreIsMeasuredByTheCountsOfItsBackupThenByItsHistory)
{
    Run(kDatabase, Procedure::Backup);
    Run(kBackup, Procedure::Restaurar);
    ExpectRisingToTheEnd(kRestoreClosing);
    EXPECT_FALSE(ToldTimeLeft(kRestoreClosing)) << "no restore ran on this database before";
    for (const Progress& progress : frontEnd_.progress) EXPECT_TRUE(progress.fraction.has_value());

    // The restored database is another file: the history stays with its folder.
    Run(kBackup, Procedure::Restaurar);
    ExpectRisingToTheEnd(kRestoreClosing);
    EXPECT_TRUE(frontEnd_.progress.front().secondsLeft.has_value());
}

// A backup that carries no counts of its own, and a restore never run on its database:
// nothing measures the restore until its end.
TEST_F(ProgressTest, NothingMeasuresARestoreOfABackupWithoutCountsOrHistory)
{
    struct Case {
        const char* name;
        std::function<void(const QString& backup)> spoil;
    };
    const std::vector<Case> cases{
        {"attribute removed",
         [](const QString& backup) {
             ::removexattr(QFile::encodeName(backup).constData(), "user.utilitario-backup.registros");
         }},
        {"file changed since",
         [](const QString& backup) {
             QFile file(backup);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("x");
         }},
        {"attribute of another file",
         [this](const QString& backup) {
             const QString other = Path(QStringLiteral("outro.fbk"));
             ASSERT_TRUE(QFile::copy(backup, other));
             ASSERT_NO_THROW(KeepRecordCounts(other, CountsOfTables({{QStringLiteral("X"), 5}})));
             char value[4096];
             const ssize_t size = ::getxattr(QFile::encodeName(other).constData(), "user.utilitario-backup.registros",
                                             value, sizeof value);
             ASSERT_GT(size, 0);
             ::setxattr(QFile::encodeName(backup).constData(), "user.utilitario-backup.registros", value,
                        static_cast<size_t>(size), 0);
         }},
    };
    Run(kDatabase, Procedure::Backup);
    for (const Case& spoilt : cases) {
        SCOPED_TRACE(spoilt.name);
        const QString backup = Path(kBackup);
        const QString copy = Path(QStringLiteral("KORV2021-copia.FBK"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(backup, copy));
        ASSERT_TRUE(ReadRecordCounts(backup).has_value());
        spoilt.spoil(copy);
        EXPECT_FALSE(ReadRecordCounts(copy).has_value());
    }
    // The restore of such a backup, with the database's history gone.
    ::removexattr(QFile::encodeName(Folder()).constData(), "user.utilitario-backup.duracoes.KORV2021.FDB");
    ::removexattr(QFile::encodeName(Path(kBackup)).constData(), "user.utilitario-backup.registros");
    Run(kBackup, Procedure::Restaurar);
    ExpectRisingToTheEnd(kRestoreClosing);
    const std::vector<Progress> before = BeforeTheEnd(kRestoreClosing);
    EXPECT_FALSE(before.empty());
    for (const Progress& progress : before) {
        EXPECT_FALSE(progress.fraction.has_value());
        EXPECT_FALSE(progress.secondsLeft.has_value());
    }
}

// A real restore's lines, one a millisecond: the data ends at its last line, each
// deferred index lasts to the next line, and the rest is told apart around them.
TEST_F(ProgressTest, ARestoresDeferredIndexesAreFollowedOneByOne)
{
    Run(kDatabase, Procedure::Backup);
    Run(kBackup, Procedure::Restaurar);
    JobTimeline timeline(Job::Restore, 0);
    QStringList activated;
    qint64 now = 0, lastData = -1, firstIndex = -1, closing = -1;
    for (const QString& line : frontEnd_.log) {
        const GbakLine read = ReadGbakLine(line);
        timeline.Note(read, ++now);
        if (read.kind == GbakLine::TableData || read.kind == GbakLine::Records) lastData = now;
        if (read.kind == GbakLine::Closing && closing < 0) closing = now;
        if (!line.contains(QStringLiteral("activating and creating deferred index"))) continue;
        SCOPED_TRACE(line.toStdString());
        ASSERT_EQ(read.kind, GbakLine::IndexBuilt);
        EXPECT_EQ(timeline.CurrentRestPart(), JobTimeline::Indexes);
        EXPECT_EQ(timeline.CurrentIndex(), read.table);
        if (firstIndex < 0) firstIndex = now;
        activated << read.table;
    }
    ASSERT_EQ(timeline.CurrentPhase(), JobTimeline::Done);
    for (const char* index : {"GRANDE_VALOR"}) EXPECT_TRUE(activated.contains(QLatin1String(index))) << index;
    ASSERT_GE(activated.size(), 3); // the two primary keys as well
    QStringList built;
    for (const auto& [name, ms] : timeline.BuiltIndexes()) {
        built << name;
        EXPECT_EQ(ms, 1) << name.toStdString();
    }
    EXPECT_EQ(built, activated);
    const JobMeasure measure = timeline.Measure();
    EXPECT_EQ(measure.indexes, activated.size());
    EXPECT_EQ(measure.indexesMs, activated.size());
    EXPECT_EQ(measure.restMs, closing - lastData);
    EXPECT_EQ(measure.beforeIndexesMs, firstIndex - lastData);
    EXPECT_EQ(measure.AfterIndexesMs(), measure.restMs - measure.beforeIndexesMs - measure.indexesMs);
    EXPECT_EQ(measure.records, 60004);
}

TEST_F(ProgressTest, ARestoreKeepsItsIndexesTimesForTheNext)
{
    Run(kDatabase, Procedure::Backup);
    Run(kBackup, Procedure::Restaurar);
    QStringList activated;
    for (const QString& line : frontEnd_.log)
        if (const GbakLine read = ReadGbakLine(line); read.kind == GbakLine::IndexBuilt) activated << read.table;
    const std::optional<JobMeasure> kept = ReadJobHistory(Path(kDatabase), Job::Restore);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->indexes, activated.size());
    EXPECT_EQ(kept->slowestIndexes.size(), activated.size()) << "a few indexes fit whole";
    qint64 listed = 0, previous = std::numeric_limits<qint64>::max();
    for (const auto& [name, ms] : kept->slowestIndexes) {
        EXPECT_TRUE(activated.contains(name)) << name.toStdString();
        EXPECT_LE(ms, previous) << "slowest first";
        previous = ms;
        listed += ms;
    }
    EXPECT_EQ(listed, kept->indexesMs);
    EXPECT_LE(kept->beforeIndexesMs + kept->indexesMs, kept->restMs);
    EXPECT_EQ(kept->bytes, QFileInfo(Path(kBackup)).size()) << "the size of the backup it read";

    // The next restore tells its time left all the way, through its indexes too.
    Run(kBackup, Procedure::Restaurar);
    ExpectRisingToTheEnd(kRestoreClosing);
    for (const Progress& progress : BeforeTheEnd(kRestoreClosing)) {
        EXPECT_TRUE(progress.fraction.has_value());
        EXPECT_TRUE(progress.secondsLeft.has_value());
    }
}

// What a folder keeps of a restore's indexes: the slowest, in order, while they fit.
TEST_F(ProgressTest, TheKeptIndexesAreTheSlowestThatFit)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, qint64>> indexes;
        qsizetype kept;
    };
    QList<std::pair<QString, qint64>> many;
    for (int i = 0; i < 200; ++i) many.append({QStringLiteral("INDICE_DE_NOME_BEM_COMPRIDO_%1").arg(i), 1000 - i});
    const std::vector<Case> cases{
        {"none", {}, 0},
        {"names of spaces, accents and colons",
         {{QStringLiteral("Índice: ação"), 900}, {QStringLiteral("a b"), 20}, {QStringLiteral("50%"), 3}},
         3},
        {"more than the room holds", many, 14},
    };
    const QString database = Path(kDatabase);
    const JobMeasure backup{10, 20, 30, 40, 5, 0.5, 0.25, 30, 0, 0, {}, 283115520};
    ASSERT_NO_THROW(RecordJobHistory(database, Job::Backup, backup));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobMeasure measure{100, 200, 3000, 400, 5, 1.5, 0.125, 700, 0, c.indexes.size(), c.indexes};
        for (const auto& index : c.indexes) measure.indexesMs += index.second;
        ASSERT_NO_THROW(RecordJobHistory(database, Job::Restore, measure));
        const std::optional<JobMeasure> kept = ReadJobHistory(database, Job::Restore);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->beforeIndexesMs, 700);
        EXPECT_EQ(kept->indexesMs, measure.indexesMs);
        EXPECT_EQ(kept->indexes, c.indexes.size());
        EXPECT_EQ(kept->slowestIndexes, c.indexes.mid(0, c.kept));
        const std::optional<JobMeasure> other = ReadJobHistory(database, Job::Backup);
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(other->restMs, 30);
        EXPECT_EQ(other->bytes, 283115520);
        EXPECT_TRUE(other->slowestIndexes.isEmpty());
    }
}

} // namespace
