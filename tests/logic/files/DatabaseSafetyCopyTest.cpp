// The safety copy on its own, with files standing in for what the server does to the
// database: write it in place, or drop it and make a new one. Each case runs on the
// tests' folder and on ramfs, where no birth times are kept and the copy holds the
// old database open instead.
#include "QtPrinting.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "files/DatabaseSafetyCopy.h"
#include "files/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

struct FolderCase {
    const char* what;
    bool ramfs;
};

class DatabaseSafetyCopyTest : public testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override
    {
        if (GetParam().ramfs) {
            if (geteuid() != 0) GTEST_SKIP() << "mounting ramfs needs root";
            ramfs_ = std::make_unique<SmallDisk>(dir_.path(), 0, "ramfs");
            ASSERT_TRUE(ramfs_->mounted());
        }
        WriteTestFile(database_, "old database");
    }

    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The descriptors of this process open on the database.
    int DescriptorsOnDatabase() const
    {
        int count = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (QFile::symLinkTarget(fds.filePath(fd)) == database_) ++count;
        return count;
    }

    QTemporaryDir dir_;
    const QString database_ = dir_.filePath(QStringLiteral("DUV.FDB"));
    std::unique_ptr<SmallDisk> ramfs_;
};

TEST_P(DatabaseSafetyCopyTest, HoldsTheDatabaseOpenOnlyWithoutBirthTimes)
{
    const auto identity = IdentityOf(database_);
    ASSERT_TRUE(identity.has_value());
    DatabaseSafetyCopy safety(database_);
    // The copy is kept beside the database, under a name of its own.
    const QStringList kept = QDir(dir_.path()).entryList({QStringLiteral("DUV.ANTERIOR-*.FDB")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(FileContent(dir_.filePath(kept.first())), QByteArray("old database"));
    // Held open, the database's blocks would stay in use while the restore writes its successor.
    EXPECT_EQ(identity->hasBirthTime, !GetParam().ramfs);
    EXPECT_EQ(DescriptorsOnDatabase(), identity->hasBirthTime ? 0 : 1);
}

TEST_P(DatabaseSafetyCopyTest, ADatabaseWrittenInPlaceIsLeftAsItIs)
{
    DatabaseSafetyCopy safety(database_);
    QFile file(database_);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(" with a newer header");
    file.close();

    EXPECT_EQ(safety.Recover(), QStringLiteral("\r\n\r\nO banco de dados %1 não foi alterado.").arg(database_));
    EXPECT_EQ(FileContent(database_), QByteArray("old database with a newer header"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("DUV.FDB")});
}

TEST_P(DatabaseSafetyCopyTest, AnIncompleteDatabaseInTheOldOnesPlaceIsReplacedByTheCopy)
{
    const auto old = IdentityOf(database_);
    ASSERT_TRUE(old.has_value());
    DatabaseSafetyCopy safety(database_);
    // The server drops the database and starts a new one, which on ext4 takes the
    // freed inode number; tried a few times so that the case is met where it can be.
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_TRUE(QFile::remove(database_));
        WriteTestFile(database_, "incomplete");
        if (IdentityOf(database_)->inode == old->inode) break;
    }

    EXPECT_EQ(
        safety.Recover(),
        QStringLiteral("\r\n\r\nO banco de dados %1 foi devolvido como estava antes da restauração.").arg(database_));
    EXPECT_EQ(FileContent(database_), QByteArray("old database"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("DUV.FDB")});
}

INSTANTIATE_TEST_SUITE_P(Folders, DatabaseSafetyCopyTest,
                         testing::Values(FolderCase{"with birth times", false}, FolderCase{"ramfs", true}),
                         NamedByWhat());

} // namespace
