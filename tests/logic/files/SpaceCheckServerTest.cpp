// Each procedure on a small disk of its own, against the real server: with too little
// room it shows its error box and changes nothing, without asking the server for
// anything; with just enough room it runs to its end.

#include "ExpectedTexts.h"
#include "FolderEntries.h"
#include "QtPrinting.h"
#include "RowsSql.h"
#include "SampleAccounts.h"
#include "ServerFixture.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "files/FileIdentity.h"
#include "files/SpaceCheck.h"
#include "run/ProcedureTable.h"
#include "texts/SizeText.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// What the disk holds when a procedure starts, and what that procedure should ask for.
struct Sizes {
    std::optional<qint64> database;
    std::optional<qint64> backup;
    bool heldOpen;
};

struct SpaceCase {
    const char* what;
    const char* chosen;
    Procedure procedure;
    const QString* heading;
    qint64 (*need)(const Sizes& sizes);
    bool verify = false;      // the command's verification of a new backup
    bool withDatabase = true; // DUV.FDB on the disk
    bool withBackup = true;   // DUV.FBK on the disk
    bool bloated = false;     // the database grown, since its backup, by rows since deleted
    bool copyFirst = false;   // the copy offered before a reindex is made
};

class SpaceCheckServerTest : public ServerFixture, public testing::WithParamInterface<SpaceCase> {
protected:
    void SetUp() override
    {
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
        // Rows of varied text under a primary key, as a real table has.
        CreateDatabase(kDuvAccount, QStringLiteral("DUV.FDB"), QStringLiteral("original"),
                       QStringLiteral("create table ROWS_ (ID integer primary key, TXT varchar(100));\ncommit;\n") +
                           RowsSql(QStringLiteral("ROWS_"),
                                   QStringLiteral(":i, 'pedido ' || :i || ' ' || uuid_to_char(gen_uuid())"), 60000));
        frontEnd_.Choose(Path(QStringLiteral("DUV.FDB")));
        frontEnd_.Start(Procedure::Backup);
        ASSERT_EQ(frontEnd_.Events(QStringLiteral("info")).size(), 1) << frontEnd_.events.join(u'\n').toStdString();
        frontEnd_.events.clear();

        if (GetParam().bloated)
            Server().Query(kDuvAccount, Path(QStringLiteral("DUV.FDB")),
                           // Bounded: 2.5's insert reads the rows it inserts itself.
                           QStringLiteral("insert into ROWS_ select ID + 100000, TXT from ROWS_ where ID < 100000;\n"
                                          "insert into ROWS_ select ID + 200000, TXT from ROWS_ where ID < 100000;\n"
                                          "delete from ROWS_ where ID >= 100000;\ncommit;\n"));

        ASSERT_TRUE(QDir().mkdir(disk_));
        disk = std::make_unique<SmallDisk>(disk_, 256 << 20);
        ASSERT_TRUE(disk->mounted());
        for (const auto& [wanted, name] : {std::pair{GetParam().withDatabase, QStringLiteral("DUV.FDB")},
                                           std::pair{GetParam().withBackup, QStringLiteral("DUV.FBK")}})
            if (wanted) {
                ASSERT_TRUE(QFile::copy(Path(name), OnDisk(name)));
            }
        frontEnd_.logic.settings.verify = GetParam().verify;
    }

    QString OnDisk(const QString& name) const { return disk_ + u'/' + name; }

    qint64 Need() const
    {
        const auto size = [this](const QString& name) {
            const QFileInfo info(OnDisk(name));
            return info.exists() ? std::optional<qint64>(info.size()) : std::nullopt;
        };
        const auto identity = IdentityOf(OnDisk(QStringLiteral("DUV.FDB")));
        return GetParam().need(Sizes{size(QStringLiteral("DUV.FDB")), size(QStringLiteral("DUV.FBK")),
                                     identity && !identity->hasBirthTime});
    }

    // Each file on the disk with its content.
    QMap<QString, QByteArray> DiskContent() const
    {
        QMap<QString, QByteArray> content;
        for (const QString& name : FolderEntries(disk_)) content.insert(name, FileContent(OnDisk(name)));
        return content;
    }

    void Run()
    {
        frontEnd_.confirmAnswers.push_back(GetParam().copyFirst);
        frontEnd_.Choose(OnDisk(QString::fromLatin1(GetParam().chosen)));
        frontEnd_.Start(GetParam().procedure);
    }

    const QString disk_ = Path(QStringLiteral("disk"));
    std::unique_ptr<SmallDisk> disk;
};

// A quarter of a MiB either side of what the procedure asks for.
constexpr qint64 kMargin = 256 << 10;

TEST_P(SpaceCheckServerTest, TooLittleRoomStartsNothing)
{
    const qint64 need = Need();
    ASSERT_TRUE(disk->LeaveFree(need - kMargin));
    const qint64 free = disk->Free();
    ASSERT_LT(free, need);
    const auto before = DiskContent();

    Run();

    EXPECT_EQ(frontEnd_.Events(QStringLiteral("error")),
              QStringList{*GetParam().heading +
                          QStringLiteral("\r\nEspaço insuficiente em %1: são necessários %2, há %3 livres.")
                              .arg(disk_, SizeText(need, Rounding::Up), SizeText(free, Rounding::Down))});
    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("info")).isEmpty());
    // The banner at most (none when the copy before a reindex is refused): the
    // server, which reports each step, was asked for nothing.
    EXPECT_LE(frontEnd_.log.size(), 1) << frontEnd_.log.join(u'\n').toStdString();
    EXPECT_TRUE(frontEnd_.exitEnabled) << "left working";
    EXPECT_EQ(DiskContent().keys(), before.keys());
    EXPECT_TRUE(DiskContent() == before) << "a file on the disk changed";
}

TEST_P(SpaceCheckServerTest, JustEnoughRoomRuns)
{
    ASSERT_TRUE(disk->LeaveFree(Need() + kMargin));

    Run();

    EXPECT_TRUE(frontEnd_.Events(QStringLiteral("error")).isEmpty())
        << frontEnd_.Events(QStringLiteral("error")).join(u'\n').toStdString();
    EXPECT_EQ(frontEnd_.Events(QStringLiteral("info")).size(), 1);
    EXPECT_GT(frontEnd_.log.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, SpaceCheckServerTest,
    testing::Values(
        SpaceCase{.what = "backup over an earlier one",
                  .chosen = "DUV.FDB",
                  .procedure = Procedure::Backup,
                  .heading = &expected::kBackupHeading,
                  .need = [](const Sizes& s) { return BackupNeed(s.backup, *s.database, false); }},
        SpaceCase{.what = "first backup",
                  .chosen = "DUV.FDB",
                  .procedure = Procedure::Backup,
                  .heading = &expected::kBackupHeading,
                  .need = [](const Sizes& s) { return BackupNeed(std::nullopt, *s.database, false); },
                  .withBackup = false},
        SpaceCase{.what = "backup with its verification",
                  .chosen = "DUV.FDB",
                  .procedure = Procedure::Backup,
                  .heading = &expected::kBackupHeading,
                  .need = [](const Sizes& s) { return BackupNeed(s.backup, *s.database, true); },
                  .verify = true},
        SpaceCase{.what = "restore over a database",
                  .chosen = "DUV.FBK",
                  .procedure = Procedure::Restaurar,
                  .heading = &expected::kRestoreHeading,
                  .need = [](const Sizes& s) { return RestoreNeed(s.database, *s.backup, s.heldOpen); }},
        // Larger than the restored one: the old database's blocks must come back
        // before the server writes the new one, or the restore cannot fit.
        SpaceCase{.what = "restore over a larger database",
                  .chosen = "DUV.FBK",
                  .procedure = Procedure::Restaurar,
                  .heading = &expected::kRestoreHeading,
                  .need =
                      [](const Sizes& s) {
                          EXPECT_GT(*s.database, RestoredEstimate(*s.backup)) << "the database did not grow";
                          return RestoreNeed(s.database, *s.backup, s.heldOpen);
                      },
                  .bloated = true},
        SpaceCase{.what = "restore into a new database",
                  .chosen = "DUV.FBK",
                  .procedure = Procedure::Restaurar,
                  .heading = &expected::kRestoreHeading,
                  .need = [](const Sizes& s) { return RestoreNeed(std::nullopt, *s.backup, s.heldOpen); },
                  .withDatabase = false},
        SpaceCase{.what = "reindex",
                  .chosen = "DUV.FDB",
                  .procedure = Procedure::Reindexar,
                  .heading = &expected::kReindexHeading,
                  .need = [](const Sizes& s) { return ReindexNeed(s.backup, *s.database, s.heldOpen); }},
        SpaceCase{.what = "reindex never backed up",
                  .chosen = "DUV.FDB",
                  .procedure = Procedure::Reindexar,
                  .heading = &expected::kReindexHeading,
                  .need = [](const Sizes& s) { return ReindexNeed(std::nullopt, *s.database, s.heldOpen); },
                  .withBackup = false},
        // The copy of the database comes before the reindex, and goes on the disk with it.
        SpaceCase{.what = "reindex with a copy first",
                  .chosen = "DUV.FDB",
                  .procedure = Procedure::Reindexar,
                  .heading = &expected::kReindexHeading,
                  .need = [](const Sizes& s) { return *s.database + ReindexNeed(s.backup, *s.database, s.heldOpen); },
                  .copyFirst = true},
        SpaceCase{.what = "verification",
                  .chosen = "DUV.FBK",
                  .procedure = Procedure::Verificar,
                  .heading = &expected::kVerifyHeading,
                  .need = [](const Sizes& s) { return VerifyNeed(*s.backup); },
                  .withDatabase = false}),
    NamedByWhat());

} // namespace
