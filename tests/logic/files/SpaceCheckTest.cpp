/*
 * Checks the figures and the words of the room check without a server: RequireRoom's verdict and
 * message for given sizes, the room that the Need functions ask for, and the free space read from
 * a real disk. The first two are tables of cases, each run through one parameterized test. Only
 * the last test touches the file system, and its second half needs root to mount a disk.
 */
#include "files/SpaceCheck.h"

#include "ByteSizes.h"
#include "QtPrinting.h"
#include "Raised.h"
#include "SmallDisk.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct ShortfallCase {
    const char* what;
    qint64 needed;
    qint64 free;
    const char* text; // none when it fits
};

class ShortfallTest : public testing::TestWithParam<ShortfallCase> {};

TEST_P(ShortfallTest, SaysHowMuchIsNeededAndHowMuchIsFree)
{
    // RequireRoom gives its verdict by raising. ReasonRaised turns that into a value, the message
    // or nullopt when nothing was raised, so one test covers both outcomes.
    const auto text = ReasonRaised([] { RequireRoom(QStringLiteral("/dados"), GetParam().needed, GetParam().free); });
    if (GetParam().text)
        EXPECT_EQ(text, QString::fromUtf8(GetParam().text));
    else
        EXPECT_EQ(text, std::nullopt);
}

// 3,1 GiB is 3328599654.4 bytes, so 3328599655 free rounds down to 3,1 while 3328599656 needed
// rounds up to 3,2. Equal figures, 100 and 100, fit: the refusal starts at a single byte short.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortfallTest,
    testing::Values(ShortfallCase{"far from enough", 12 * kGiB + kGiB / 2, 3328599655,
                                  "Espaço insuficiente em /dados: são necessários 12,5 GiB, há 3,1 GiB livres."},
                    // Rounded the same way, the two figures would read alike.
                    ShortfallCase{"a byte short", 3328599656, 3328599655,
                                  "Espaço insuficiente em /dados: são necessários 3,2 GiB, há 3,1 GiB livres."},
                    ShortfallCase{"small files", 3 * kKiB, 100,
                                  "Espaço insuficiente em /dados: são necessários 3,0 KiB, há 100 bytes livres."},
                    ShortfallCase{"exactly enough", 100, 100, nullptr},
                    ShortfallCase{"more than enough", 100, 10 * kGiB, nullptr}),
    NamedByWhat());

struct NeedCase {
    const char* what;
    // Already worked out when the test body runs: the Need functions are called while the table of
    // cases is built.
    qint64 need;
    qint64 expected;
};

class NeedTest : public testing::TestWithParam<NeedCase> {};

// A 10 MiB backup restores to 22 MiB. Over an old database of 100 MiB the larger figure counts,
// 100; held open, the old one keeps its blocks and both count, 122. A reindex adds its backup to
// the same choice: 60 plus the larger of 100 and 122 is 182.
TEST_P(NeedTest, CountsWhatIsOnTheDiskAtOnce) { EXPECT_EQ(GetParam().need, GetParam().expected); }

// Backups of 60% of their database; a restored database of 2 MiB and twice its backup.
INSTANTIATE_TEST_SUITE_P(
    Procedures, NeedTest,
    testing::Values(NeedCase{"backup as large as the last", BackupNeed(40 * kMiB, 100 * kMiB, false), 40 * kMiB},
                    NeedCase{"first backup", BackupNeed(std::nullopt, 100 * kMiB, false), 60 * kMiB},
                    NeedCase{"first backup rounded up", BackupNeed(std::nullopt, 1001, false), 601},
                    NeedCase{"backup and its scratch database", BackupNeed(40 * kMiB, 100 * kMiB, true),
                             40 * kMiB + 2 * kMiB + 80 * kMiB},
                    NeedCase{"restore into a new database", RestoreNeed(std::nullopt, 10 * kMiB, false), 22 * kMiB},
                    // The server drops the old database before it writes the new one.
                    NeedCase{"restore over a larger database", RestoreNeed(100 * kMiB, 10 * kMiB, false), 100 * kMiB},
                    NeedCase{"restore over a smaller database", RestoreNeed(10 * kMiB, 10 * kMiB, false), 22 * kMiB},
                    NeedCase{"restore over a database held open", RestoreNeed(100 * kMiB, 10 * kMiB, true), 122 * kMiB},
                    NeedCase{"reindex", ReindexNeed(40 * kMiB, 100 * kMiB, false), 40 * kMiB + 100 * kMiB},
                    NeedCase{"reindex that rebuilds more", ReindexNeed(60 * kMiB, 100 * kMiB, false),
                             60 * kMiB + 2 * kMiB + 120 * kMiB},
                    NeedCase{"reindex never backed up", ReindexNeed(std::nullopt, 100 * kMiB, false),
                             60 * kMiB + 2 * kMiB + 120 * kMiB},
                    NeedCase{"reindex of a database held open", ReindexNeed(40 * kMiB, 100 * kMiB, true),
                             40 * kMiB + 100 * kMiB + 2 * kMiB + 80 * kMiB},
                    NeedCase{"verification", VerifyNeed(10 * kMiB), 22 * kMiB},
                    // The backup (60 MiB) beside the copy, then beside the database restored from it.
                    NeedCase{"rescue of a damaged database", DamagedRescueNeed(100 * kMiB), 182 * kMiB}),
    NamedByWhat());

TEST(FreeSpace, IsWhatTheFileSystemLeaves)
{
    // Asked before the skip, so this half is checked without root too.
    EXPECT_EQ(FreeSpace(QStringLiteral("/nenhuma/pasta")), std::nullopt);
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it, while the folder it is mounted on still
    // exists.
    const SmallDisk disk(dir.path(), 8 * kMiB);
    ASSERT_TRUE(disk.mounted());
    EXPECT_EQ(FreeSpace(dir.path()), 8 * kMiB);
}

} // namespace
