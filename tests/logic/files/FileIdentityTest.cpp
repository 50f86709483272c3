#include "TestFiles.h"
#include "files/FileIdentity.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FileIdentity, StaysWhileTheFileIsWrittenAndTellsNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DUV.FDB"));
    EXPECT_EQ(IdentityOf(path), std::nullopt);
    WriteTestFile(path, "header");
    const auto before = IdentityOf(path);
    ASSERT_TRUE(before.has_value());
    // As the server's attachments rewrite a database's header.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("HEADER, rewritten and longer");
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(IdentityOf(path), before);
}

TEST(FileIdentity, ANewFileUnderTheSameInodeNumberIsAnother)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DUV.FDB"));
    WriteTestFile(path, "old");
    const auto old = IdentityOf(path);
    ASSERT_TRUE(old.has_value());
    if (!old->hasBirthTime) GTEST_SKIP() << "the file system keeps no birth times";
    // ext4 gives a freed inode number to the next file at once; others may never.
    for (int attempt = 0; attempt < 100; ++attempt) {
        ASSERT_TRUE(QFile::remove(path));
        WriteTestFile(path, "new");
        const auto now = IdentityOf(path);
        ASSERT_TRUE(now.has_value());
        if (now->device == old->device && now->inode == old->inode) {
            EXPECT_NE(*now, *old);
            return;
        }
    }
    GTEST_SKIP() << "the file system did not reuse the inode number";
}

} // namespace
