#include "FolderEntries.h"
#include "QtPrinting.h"
#include "Raised.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "files/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class CopyFileReplacingTest : public testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QStringList Entries() const { return FolderEntries(dir_.path()); }

    QTemporaryDir dir_;
    // Larger than one chunk of the copy, with a tail that is not a whole chunk.
    const QByteArray database_ = QByteArray(3 * (1 << 20) + 17, 'd');
};

TEST_F(CopyFileReplacingTest, CopiesContentAndPermissions)
{
    WriteTestFile(Path("DUV.FDB"), database_);
    QFile::setPermissions(Path("DUV.FDB"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    EXPECT_NO_THROW(CopyFileReplacing(Path("DUV.FDB"), Path("DUVORIGINAL.FDB")));
    EXPECT_EQ(FileContent(Path("DUVORIGINAL.FDB")), database_);
    EXPECT_EQ(QFile::permissions(Path("DUVORIGINAL.FDB")), QFile::permissions(Path("DUV.FDB")));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("DUV.FDB"), QStringLiteral("DUVORIGINAL.FDB")}));
}

TEST_F(CopyFileReplacingTest, ReplacesAnEarlierCopy)
{
    WriteTestFile(Path("DUV.FDB"), database_);
    WriteTestFile(Path("DUVORIGINAL.FDB"), "earlier copy, longer than nothing");

    EXPECT_NO_THROW(CopyFileReplacing(Path("DUV.FDB"), Path("DUVORIGINAL.FDB")));
    EXPECT_EQ(FileContent(Path("DUVORIGINAL.FDB")), database_);
}

TEST_F(CopyFileReplacingTest, AFailureKeepsTheEarlierCopyAndLeavesNothingBehind)
{
    WriteTestFile(Path("DUVORIGINAL.FDB"), "earlier copy");

    const auto failure = ReasonRaised([&] { CopyFileReplacing(Path("DUV.FDB"), Path("DUVORIGINAL.FDB")); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_EQ(FileContent(Path("DUVORIGINAL.FDB")), QByteArray("earlier copy"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DUVORIGINAL.FDB")});
}

TEST_F(CopyFileReplacingTest, FailsWhenTheCopyCannotBeWritten)
{
    WriteTestFile(Path("DUV.FDB"), database_);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("DUVORIGINAL.FDB")));

    EXPECT_TRUE(ReasonRaised([&] { CopyFileReplacing(Path("DUV.FDB"), Path("DUVORIGINAL.FDB")); }).has_value());
    EXPECT_TRUE(
        ReasonRaised([&] { CopyFileReplacing(Path("DUV.FDB"), Path("sem-pasta/DUVORIGINAL.FDB")); }).has_value());
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("DUV.FDB"), QStringLiteral("DUVORIGINAL.FDB")}));
}

TEST_F(CopyFileReplacingTest, TheKernelCopiesWithinOneFileSystem)
{
    WriteTestFile(Path("DUV.FDB"), database_);
    CopyWay way = CopyWay::ReadWrite;
    EXPECT_NO_THROW(CopyFileReplacing(Path("DUV.FDB"), Path("DUVORIGINAL.FDB"), &way));
    // Shared blocks on XFS and btrfs, the kernel's copy elsewhere.
    EXPECT_NE(way, CopyWay::ReadWrite);
    EXPECT_EQ(FileContent(Path("DUVORIGINAL.FDB")), database_);
}

TEST_F(CopyFileReplacingTest, ReadsAndWritesWhereTheKernelCannotCopy)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
    // copy_file_range refuses to copy between two file systems of different kinds
    // and between two tmpfs mounts.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("disk")));
    const SmallDisk disk(Path("disk"), 8 << 20);
    ASSERT_TRUE(disk.mounted());
    WriteTestFile(Path("disk/DUV.FDB"), database_);

    CopyWay way = CopyWay::KernelCopy;
    EXPECT_NO_THROW(CopyFileReplacing(Path("disk/DUV.FDB"), Path("DUVORIGINAL.FDB"), &way));
    EXPECT_EQ(way, CopyWay::ReadWrite);
    EXPECT_EQ(FileContent(Path("DUVORIGINAL.FDB")), database_);
}

TEST_F(CopyFileReplacingTest, ACopyThatDoesNotFitLeavesNothingHalfMade)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("disk")));
    const SmallDisk disk(Path("disk"), database_.size() + (1 << 20));
    ASSERT_TRUE(disk.mounted());
    WriteTestFile(Path("disk/DUV.FDB"), database_);
    WriteTestFile(Path("disk/DUVORIGINAL.FDB"), "earlier copy");

    const auto failure = ReasonRaised([&] { CopyFileReplacing(Path("disk/DUV.FDB"), Path("disk/DUVORIGINAL.FDB")); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_EQ(FileContent(Path("disk/DUVORIGINAL.FDB")), QByteArray("earlier copy"));
    EXPECT_EQ(QDir(Path("disk")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("DUV.FDB"), QStringLiteral("DUVORIGINAL.FDB")}));
}

TEST(UnusedFileName, NamesNoExistingFile)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("DUV.REINDEX-"));
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        const QString name = UnusedFileName(prefix, QStringLiteral(".FBK"));
        EXPECT_TRUE(name.startsWith(prefix)) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".FBK"))) << name.toStdString();
        EXPECT_GT(name.size(), prefix.size() + 4);
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        // Taken from now on, so a later call must avoid it.
        WriteTestFile(name, "taken");
        names << name;
    }
}

} // namespace
