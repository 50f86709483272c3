// The dated generations beside a backup, whatever case the folder spells them in.
#include "files/BackupGenerations.h"
#include "FolderEntries.h"
#include "QtPrinting.h"
#include "names/GenerationNames.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BackupGenerationsTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return folder_.filePath(name); }
    void Make(const QStringList& names, const QDateTime& written = QDateTime(QDate(2026, 12, 15), QTime(3, 0))) const
    {
        for (const QString& name : names) {
            QFile file(Path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
            file.flush(); // before the time is set, which a later write would move
            ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
        }
    }

    QTemporaryDir folder_;
};

TEST_F(BackupGenerationsTest, FindsTheGenerationsOfAnySpellingOldestFirstAndNothingElse)
{
    Make({QStringLiteral("duv.fbk"), QStringLiteral("duv.2026-12-14T0300.fbk"),
          QStringLiteral("DUV.2026-12-12T0300.FBK"), QStringLiteral("Duv.2026-12-13T030005.Fbk"),
          // Not generations of duv.fbk.
          QStringLiteral("duv.2026-12-11T0300.fbk.txt"), QStringLiteral("duvx.2026-12-11T0300.fbk"),
          QStringLiteral("duv.2026-12-11T03.fbk"), QStringLiteral("duv.2026-12-11T0300.fdb")});
    EXPECT_EQ(
        Generations(Path(QStringLiteral("duv.fbk"))),
        (QStringList{Path(QStringLiteral("DUV.2026-12-12T0300.FBK")), Path(QStringLiteral("Duv.2026-12-13T030005.Fbk")),
                     Path(QStringLiteral("duv.2026-12-14T0300.fbk"))}));
}

TEST_F(BackupGenerationsTest, KeepsTheBackupUnderItsOwnSpellingAndAFreeNameOfAnyCase)
{
    Make({QStringLiteral("duv.fbk")});
    Make({QStringLiteral("DUV.2026-12-15T0300.FBK")}, QDateTime(QDate(2026, 12, 1), QTime(3, 0)));
    EXPECT_NO_THROW(KeepAsGeneration(Path(QStringLiteral("duv.fbk"))));
    EXPECT_EQ(FolderEntries(folder_.path()),
              (QStringList{QStringLiteral("DUV.2026-12-15T0300.FBK"), QStringLiteral("duv.2026-12-15T030000.fbk")}));

    EXPECT_NO_THROW(PruneGenerations(Path(QStringLiteral("duv.fbk")), 1));
    EXPECT_EQ(FolderEntries(folder_.path()), QStringList{QStringLiteral("duv.2026-12-15T030000.fbk")});
}

// A failed backup is named for the backup and its date, and taken for nothing else: no
// generation to prune, no generation's date, no backup of its own.
TEST_F(BackupGenerationsTest, FailedBackupsAreTheirOwnAndNoGeneration)
{
    const QString backup = Path(QStringLiteral("duv.fbk"));
    EXPECT_EQ(FailedBackupName(backup, QDateTime(QDate(2026, 12, 15), QTime(3, 0))),
              Path(QStringLiteral("duv.FALHOU-2026-12-15T0300.fbk")));
    Make({QStringLiteral("duv.fbk"), QStringLiteral("duv.2026-12-14T0300.fbk"),
          QStringLiteral("duvx.FALHOU-2026-12-16T0300.fbk")});
    Make({QStringLiteral("DUV.FALHOU-2026-12-13T0300.FBK")}, QDateTime(QDate(2026, 12, 13), QTime(3, 0)));
    Make({QStringLiteral("duv.falhou-2026-12-16T0300.fbk")}, QDateTime(QDate(2026, 12, 16), QTime(3, 0)));
    EXPECT_EQ(FailedBackups(backup), (QStringList{Path(QStringLiteral("DUV.FALHOU-2026-12-13T0300.FBK")),
                                                  Path(QStringLiteral("duv.falhou-2026-12-16T0300.fbk"))}));
    for (const QString& failed : FailedBackups(backup)) {
        EXPECT_EQ(GenerationOf(failed), std::nullopt) << failed.toStdString();
        EXPECT_EQ(GenerationDate(failed), std::nullopt) << failed.toStdString();
    }
    EXPECT_EQ(NewerFailedBackup(backup), Path(QStringLiteral("duv.falhou-2026-12-16T0300.fbk")));

    EXPECT_NO_THROW(PruneGenerations(backup, 0));
    EXPECT_NO_THROW(RemoveFailedBackups(backup, Path(QStringLiteral("duv.falhou-2026-12-16T0300.fbk"))));
    EXPECT_EQ(FolderEntries(folder_.path()),
              (QStringList{QStringLiteral("duv.falhou-2026-12-16T0300.fbk"), QStringLiteral("duv.fbk"),
                           QStringLiteral("duvx.FALHOU-2026-12-16T0300.fbk")}));
    // A newer backup in its place leaves the failed one nothing to tell.
    Make({QStringLiteral("duv.fbk")}, QDateTime(QDate(2026, 12, 17), QTime(3, 0)));
    EXPECT_EQ(NewerFailedBackup(backup), std::nullopt);
}

} // namespace
