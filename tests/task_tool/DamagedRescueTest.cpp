// resgatar of a damaged database: data pages zeroed as a torn write leaves them. The
// backup fails and names the rescue; the rescue gives a usable database with every row
// that the zeroed pages did not hold, a report of what the mend gave up, and leaves the
// damaged file byte for byte as it was and no file of its own but the new database and
// its report.
#include "DamagedPages.h"
#include "DatabaseAttachment.h"
#include "FbClientLibrary.h"
#include "QtPrinting.h"
#include "RowsSql.h"
#include "SampleAccounts.h"
#include "TaskFixture.h"
#include "TestFiles.h"
#include "UnrestorableIndex.h"

#include <QFile>
#include <QProcess>

#include <memory>
#include <optional>

namespace {

constexpr int kRows = 5000;

std::string Said(const CommandRun& run) { return (run.out + run.err).toStdString(); }

// How the damaged database is found: with no attachment, copied directly and left byte for
// byte as it was; or held by a user's attachment, copied under BEGIN BACKUP, its data
// pages left as they were (the attachment and the lock write the server's own pages).
struct HeldOrNot {
    const char* name;
    bool held;
};

class DamagedRescueTest : public TaskToolTest, public testing::WithParamInterface<HeldOrNot> {
protected:
    void SetUp() override
    {
        Server().Password(unrestorable::kReader);
        ServerFolder::CreateDatabase(
            kDuvAccount, kDuvDatabase, QStringLiteral("danificado"),
            QStringLiteral("create table T2 (ID integer not null primary key, NOME varchar(60));\n"
                           "create index T2_NOME on T2 (NOME);\ncommit;\n") +
                RowsSql(QStringLiteral("T2"), QStringLiteral(":i, 'linha ' || :i"), kRows) +
                QStringLiteral("grant select on T to user %1;\ngrant select on T2 to user %1;\ncommit;\n")
                    .arg(unrestorable::kReader));
    }
    QString Single(const QString& account, const QString& database, const QString& sql) const
    {
        return Server().Query(account, Path(database), sql).split(u'\n', Qt::SkipEmptyParts).last().trimmed();
    }
    // Zeroes three of T2's data pages; the rows they held.
    qint64 Damage() const
    {
        const int relation = Single(QStringLiteral("SYSDBA"), kDuvDatabase,
                                    QStringLiteral("select rdb$relation_id from rdb$relations where "
                                                   "rdb$relation_name = 'T2';"))
                                 .toInt();
        // The server has no attachment to the database left to write over the zeroed pages.
        return ZeroDataPagesOf(Path(kDuvDatabase), relation, 3);
    }
    QString Rescued() const
    {
        const QStringList found = Files().filter(QStringLiteral(".RESGATE-")).filter(QStringLiteral(".FDB"));
        return found.size() == 1 ? found.first() : QString();
    }
    QString Listing() const
    {
        QProcess ls;
        ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), Folder()});
        ls.waitForFinished();
        return QString::fromUtf8(ls.readAllStandardOutput());
    }
};

TEST_P(DamagedRescueTest, GivesBackEveryRowTheZeroedPagesDidNotHold)
{
    const HeldOrNot& c = GetParam();
    const qint64 lost = Damage();
    ASSERT_GT(lost, 0);
    const QString database = Path(kDuvDatabase);

    // The backup fails, as the server cannot read those pages, and names the rescue.
    const CommandRun backup = Task(On("backup", kDuvDatabase));
    RecordProperty("backup", backup.err.toStdString());
    EXPECT_EQ(backup.status, 1) << Said(backup);
    EXPECT_TRUE(
        backup.err.contains(QStringLiteral("O banco está danificado. Para tirar os dados dele para um banco novo: "
                                           "utilitario-backup-tarefa resgatar %1 --porta %2")
                                .arg(database, Port())))
        << Said(backup);
    const QByteArray before = FileContent(database);
    std::optional<DatabaseAttachment> user;
    if (c.held) {
        FbClientLibrary::Instance().EnsureLoaded();
        user.emplace(FbClientLibrary::Instance(),
                     DatabaseAddress{QStringLiteral("localhost"), Server().Port(), database, kDuvAccount,
                                     Server().Password(kDuvAccount)},
                     DatabaseAttachment::Read);
    }

    const CommandRun run = Task(On("resgatar", kDuvDatabase));
    RecordProperty("resgatar", (run.out + run.err).toStdString());
    user.reset();

    ASSERT_EQ(run.status, 0) << Said(run);
    // A 2.5 server locks no database file: its copy is always taken under the lock.
    const bool direct = !c.held && Server().Version() != QStringLiteral("2.5");
    EXPECT_TRUE(run.out.contains(direct ? QStringLiteral("com nenhuma conexão aberta nele")
                                        : QStringLiteral("sob ALTER DATABASE BEGIN BACKUP")))
        << Said(run);
    if (!direct) {
        // Its tables' data pages are as they were; the server wrote its own pages (the
        // header, the transactions', its own tables', a page it took for them) for the
        // attachment and the lock. The tables of a database's own start at relation 128.
        const QByteArray after = FileContent(database);
        const qsizetype pageSize = qFromLittleEndian<quint16>(before.constData() + 16);
        ASSERT_GE(after.size(), before.size());
        QStringList written;
        for (qsizetype at = pageSize; at < before.size(); at += pageSize)
            if (before[at] == '\5' && qFromLittleEndian<quint16>(before.constData() + at + 20) >= 128 &&
                after.mid(at, pageSize) != before.mid(at, pageSize))
                written << QString::number(at / pageSize);
        EXPECT_TRUE(written.isEmpty()) << "data pages written: " << written.join(u' ').toStdString();
    } else {
        EXPECT_TRUE(FileContent(database) == before) << "the damaged file was written";
    }
    const QString rescued = Rescued();
    ASSERT_FALSE(rescued.isEmpty()) << Files().join(u' ').toStdString();
    EXPECT_TRUE(run.out.contains(Path(rescued))) << Said(run);
    // Online, read by an account that only reads, with the rows the mend kept.
    EXPECT_EQ(Single(unrestorable::kReader, rescued, QStringLiteral("select count(*) from T2;")),
              QString::number(kRows - lost))
        << Said(run);
    EXPECT_EQ(Single(unrestorable::kReader, rescued, QStringLiteral("select V from T;")), QStringLiteral("danificado"));
    // Only the damaged database, the rescued one and its report are left.
    const QString report = rescued.chopped(4) + QStringLiteral(".txt");
    EXPECT_EQ(Files(), (QStringList{kDuvDatabase, rescued, report})) << Listing().toStdString();
    RecordProperty("ls", Listing().toStdString());

    // The damage stays known: validar finds it, and estado names the rescue (a 2.5 server
    // has no online validation).
    if (Server().Version() != QStringLiteral("2.5")) {
        EXPECT_EQ(Task(On("validar", kDuvDatabase)).status, 1);
        const CommandRun status = Task(Arguments("estado", kDuvDatabase));
        RecordProperty("estado", status.out.toStdString());
        EXPECT_EQ(status.status, 2) << Said(status);
        EXPECT_TRUE(status.out.contains(
            QStringLiteral("utilitario-backup-tarefa resgatar %1 --porta N (o resgate trabalha numa cópia")
                .arg(database)))
            << Said(status);
    }

    const QString text = QString::fromUtf8(FileContent(Path(report)));
    for (const QString& told :
         {QStringLiteral("RESGATE DO BANCO DANIFICADO %1").arg(database), QStringLiteral("Number of data page errors"),
          QStringLiteral("(no banco resgatado / no banco danificado)"), QStringLiteral("- T2: %1 / ").arg(kRows - lost),
          QStringLiteral("- T: 1 / 1")}) {
        EXPECT_TRUE(text.contains(told)) << told.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(run.out.contains(told)) << told.toStdString() << "\n" << run.out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, DamagedRescueTest,
                         testing::Values(HeldOrNot{"unheld", false}, HeldOrNot{"held_by_a_user", true}),
                         [](const testing::TestParamInfo<HeldOrNot>& info) { return std::string(info.param.name); });

} // namespace
