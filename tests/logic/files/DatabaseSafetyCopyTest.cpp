// The safety copy on its own, with files standing in for what the server does to the
// database: write it in place (a new database over a file it cannot attach to, or its
// users' rows), or drop it and make a new one. Each case runs on the
// tests' folder and on ramfs, where no birth times are kept and the copy holds the
// old database open instead.
#include "files/DatabaseSafetyCopy.h"
#include "QtPrinting.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "files/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// The first page of a database as the server writes it (DatabaseHeader.h): its ODS, its
// shutdown flags and when it was made; then `rest`.
QByteArray Header(int ods, std::uint16_t flags, std::uint32_t created, const QByteArray& rest = {})
{
    QByteArray page(64, '\0');
    const auto put = [&page](int at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) page[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    };
    put(0, 1, 1);
    put(16, 8192, 2);
    put(18, 0x8000 | ods, 2);
    put(42, flags, 2);
    put(44, 0xefdf, 4);
    put(48, created, 4);
    return page + rest;
}

constexpr std::uint16_t kFullShutdown = 0x1012;
constexpr std::uint16_t kOnline = 0x0012;
// A database the server could open, as the file a restore is to replace.
const QByteArray kOldDatabase = Header(12, kOnline, 1, "old database");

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
        WriteTestFile(database_, kOldDatabase);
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
    EXPECT_EQ(FileContent(dir_.filePath(kept.first())), kOldDatabase);
    // Held open, the database's blocks would stay in use while the restore writes its successor.
    EXPECT_EQ(identity->hasBirthTime, !GetParam().ramfs);
    EXPECT_EQ(DescriptorsOnDatabase(), identity->hasBirthTime ? 0 : 1);
}

// What a failed restore left at the path, over the file kept, and what becomes of it.
struct InPlaceCase {
    const char* what;
    QByteArray before;
    QByteArray after; // written over the file in place, its identity kept
    bool putBack;
    const char* note; // in the text after what was done, when the header tells why the server could not open it
};

TEST_P(DatabaseSafetyCopyTest, ADatabaseItsUsersWroteToSinceTheCopyIsLeftAsItIs)
{
    WriteTestFile(database_, Header(12, kOnline, 1, "their rows"));
    DatabaseSafetyCopy safety(database_);
    // The restore could not drop a database in use; its users went on writing.
    QFile file(database_);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(64));
    file.write("newer rows");
    file.close();

    EXPECT_EQ(safety.Recover(), QStringLiteral("\r\n\r\nO banco de dados %1 não foi substituído: é o mesmo de antes da "
                                               "restauração, com o que foi gravado nele desde então.")
                                    .arg(database_));
    EXPECT_EQ(FileContent(database_), Header(12, kOnline, 1, "newer rows"));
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
    EXPECT_EQ(FileContent(database_), kOldDatabase);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("DUV.FDB")});
}

INSTANTIATE_TEST_SUITE_P(Folders, DatabaseSafetyCopyTest,
                         testing::Values(FolderCase{"with birth times", false}, FolderCase{"ramfs", true}),
                         NamedByWhat());

// A server that cannot attach to the old file (shut down, of another structure, damaged,
// no database) writes the new database over it in place: the same inode and birth time.
class WrittenInPlaceTest : public testing::TestWithParam<InPlaceCase> {
protected:
    QTemporaryDir dir_;
    const QString database_ = dir_.filePath(QStringLiteral("DUV.FDB"));
};

TEST_P(WrittenInPlaceTest, IsPutBackUnlessNothingWasWritten)
{
    const InPlaceCase& c = GetParam();
    WriteTestFile(database_, c.before);
    DatabaseSafetyCopy safety(database_);
    const auto identity = IdentityOf(database_);
    {
        QFile file(database_);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(c.after);
    }
    ASSERT_EQ(IdentityOf(database_), identity);

    const QString text = safety.Recover();

    const QString done =
        c.putBack ? QStringLiteral("\r\n\r\nO banco de dados %1 foi devolvido como estava antes da restauração.")
                  : QStringLiteral("\r\n\r\nO banco de dados %1 não foi alterado.");
    EXPECT_EQ(text, done.arg(database_) + QString::fromUtf8(c.note)) << text.toStdString();
    EXPECT_EQ(FileContent(database_), c.putBack ? c.before : c.after);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DUV.FDB")});
}

const char* const kFullShutdownNote =
    " Ele está em desligamento (shutdown full), como antes da restauração: o servidor não o "
    "abre assim, e a execução não pôde conferi-lo. Para reabri-lo aos sistemas: gfix -online.";
const char* const kNoHeaderNote =
    " Ele não tem o cabeçalho de um banco de dados Firebird (não é um, ou está danificado), "
    "como antes da restauração: o servidor não o abre assim, e a execução não pôde conferi-lo.";
const char* const kOds11Note =
    " Ele é de outra estrutura em disco (ODS 11) que a dos bancos deste servidor (ODS 12), como "
    "antes da restauração: o servidor não o abre assim, e a execução não pôde conferi-lo.";

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenInPlaceTest,
    testing::Values(InPlaceCase{"shut_down_rewritten", Header(12, kFullShutdown, 1, "old rows"),
                                Header(12, 0x1092, 2, "half"), true, kFullShutdownNote},
                    InPlaceCase{"shut_down_refused_untouched", Header(12, kFullShutdown, 1, "old rows"),
                                Header(12, kFullShutdown, 1, "old rows"), false, kFullShutdownNote},
                    InPlaceCase{"older_structure_rewritten", Header(11, kOnline, 1, "old rows"),
                                Header(12, 0x1092, 2, "half"), true, kOds11Note},
                    InPlaceCase{"no_database_rewritten", "not a database", Header(12, 0x1092, 2, "half"), true,
                                kNoHeaderNote},
                    InPlaceCase{"no_database_untouched", "not a database", "not a database", false, kNoHeaderNote},
                    InPlaceCase{"truncated_by_the_server", Header(12, kOnline, 1, "old rows"), "", true, ""},
                    InPlaceCase{"header_zeroed_rewritten", QByteArray(64, '\0') + "old rows",
                                Header(12, 0x1092, 2, "half"), true, kNoHeaderNote}),
    NamedByWhat());

} // namespace
