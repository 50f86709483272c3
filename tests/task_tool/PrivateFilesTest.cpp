// Every file the command leaves that holds a database's data is no more readable than
// that database, on the real server, whose umask (022) would make them readable by all.
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "TaskFixture.h"
#include "UnrestorableIndex.h"

#include <QFile>

#include <grp.h>
#include <sys/stat.h>

namespace {

struct FileMode {
    mode_t mode;
    gid_t group;
    bool operator==(const FileMode&) const = default;
};

void PrintTo(const FileMode& file, std::ostream* out)
{
    *out << std::oct << file.mode << std::dec << " gid " << file.group;
}

FileMode ModeOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {0, gid_t(-1)};
    return {mode_t(info.st_mode & 07777), info.st_gid};
}

class PrivateFilesTest : public TaskToolTest {
protected:
    // The database made as private as a server's own: 0640, in a group of its own.
    FileMode MakePrivate(const QString& name) const
    {
        const QByteArray path = QFile::encodeName(Path(name));
        const group* users = ::getgrnam("users");
        EXPECT_NE(users, nullptr);
        EXPECT_EQ(::chown(path.constData(), uid_t(-1), users ? users->gr_gid : 0), 0);
        EXPECT_EQ(::chmod(path.constData(), 0640), 0);
        return ModeOf(Path(name));
    }
};

TEST_F(PrivateFilesTest, BackupsGenerationsAndCopiesHaveTheDatabasesModeAndGroup)
{
    ServerFolder::CreateDatabase(QStringLiteral("QMTDUV"), kDuvDatabase, QStringLiteral("original"),
                                 unrestorable::Sql());
    const FileMode database = MakePrivate(kDuvDatabase);
    ASSERT_EQ(database.mode, mode_t(0640));
    const QStringList backup = On("backup", kDuvDatabase, {QStringLiteral("--manter"), QStringLiteral("1")});
    ASSERT_EQ(Task(backup).status, 0);
    ASSERT_EQ(Task(backup).status, 0);
    // The reindex fails at its restore, and keeps its backup as the server wrote it.
    ASSERT_EQ(Task(On("reindexar", kDuvDatabase, {QStringLiteral("--copia")})).status, 1);

    QStringList checked;
    for (const QString& name : Files()) {
        if (name == kDuvDatabase || name.endsWith(QStringLiteral(".lock"))) continue;
        EXPECT_EQ(ModeOf(Path(name)), database) << name.toStdString();
        checked << name;
    }
    // The backup, its dated generation, the reindex's backup and the copy of the original.
    EXPECT_EQ(checked.size(), 4) << checked.join(u' ').toStdString();
    EXPECT_EQ(checked.filter(QStringLiteral(".REINDEX-")).size(), 1) << checked.join(u' ').toStdString();
    EXPECT_TRUE(checked.contains(QStringLiteral("DUVORIGINAL.FDB"))) << checked.join(u' ').toStdString();
}

} // namespace
