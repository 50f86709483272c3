// What a copy destination is taken for, the names of the copies there, their checksum
// files, and what of rclone's errors is told.
#include "QtPrinting.h"
#include "copies/Checksum.h"
#include "copies/CopyDestination.h"
#include "copies/CopyGenerations.h"
#include "copies/RcloneErrors.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    const char* what;
    const char* typed;
    const char* folder; // null: not a folder
    const char* remote; // null: not a remote
    const char* path;
    const char* problem; // the start of the refusal; null: none
};

const PlaceCase kPlaces[] = {
    {"an absolute folder", "/mnt/nas//backups/", "/mnt/nas/backups", nullptr, nullptr, nullptr},
    {"a folder with a colon in a name", "/mnt/a:b", "/mnt/a:b", nullptr, nullptr, nullptr},
    {"a remote and its folder", "nas:copias/duv", nullptr, "nas", "copias/duv", nullptr},
    {"a remote's root", "meu-nas.1:", nullptr, "meu-nas.1", "", nullptr},
    {"a remote made on the fly", ":sftp,host=h,user=u,pass=p:x", nullptr, nullptr, nullptr, "Destino :sftp"},
    {"a remote given parameters", "nas,pass=segredo:x", nullptr, nullptr, nullptr,
     "Destino nas,pass=segredo:x recusado"},
    {"a name rclone cannot have", "-nas:x", nullptr, nullptr, nullptr, "Destino -nas:x inválido"},
    {"nothing", " ", nullptr, nullptr, nullptr, "Destino   inválido"},
};

class PlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, TakesAFolderOrANamedRemoteAndRefusesTheRest)
{
    const PlaceCase& c = GetParam();
    const auto parsed = ParseDestination(QString::fromUtf8(c.typed));
    if (c.problem) {
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        EXPECT_TRUE(std::get<QString>(parsed).startsWith(QString::fromUtf8(c.problem)))
            << std::get<QString>(parsed).toStdString();
        return;
    }
    ASSERT_TRUE(std::holds_alternative<DestinationPlace>(parsed)) << std::get<QString>(parsed).toStdString();
    const DestinationPlace& place = std::get<DestinationPlace>(parsed);
    if (c.folder) {
        ASSERT_TRUE(std::holds_alternative<FolderPlace>(place));
        EXPECT_EQ(std::get<FolderPlace>(place).folder, QString::fromUtf8(c.folder));
    } else {
        ASSERT_TRUE(std::holds_alternative<RemotePlace>(place));
        EXPECT_EQ(std::get<RemotePlace>(place).remote, QString::fromUtf8(c.remote));
        EXPECT_EQ(std::get<RemotePlace>(place).path, QString::fromUtf8(c.path));
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, PlaceTest, testing::ValuesIn(kPlaces), NamedByWhat());

TEST(Destination, ARelativeFolderIsTakenFromTheCurrentOne)
{
    const auto parsed = ParseDestination(QStringLiteral("copias"));
    ASSERT_TRUE(std::holds_alternative<DestinationPlace>(parsed));
    EXPECT_EQ(std::get<FolderPlace>(std::get<DestinationPlace>(parsed)).folder,
              QDir::current().filePath(QStringLiteral("copias")));
}

QList<DestinationFile> Files(const QStringList& names)
{
    QList<DestinationFile> files;
    for (const QString& name : names) files << DestinationFile{name, 1};
    return files;
}

QStringList NamesOf(const QList<DestinationFile>& files)
{
    QStringList names;
    for (const DestinationFile& file : files) names << file.name;
    return names;
}

const QString kBackup = QStringLiteral("KORV2021.FBK");
const QDateTime kWritten(QDate(2026, 12, 15), QTime(3, 0, 7, 250));

TEST(CopyNames, TheDatedNameTakesTheSecondsWhenTheMinuteIsTaken)
{
    EXPECT_EQ(NewCopyName(kBackup, kWritten, {}), QStringLiteral("KORV2021.2026-12-15T0300.FBK"));
    EXPECT_EQ(NewCopyName(kBackup, kWritten, Files({QStringLiteral("korv2021.2026-12-15t0300.fbk")})),
              QStringLiteral("KORV2021.2026-12-15T030007.FBK"));
    // A checksum file left alone still holds the name.
    EXPECT_EQ(NewCopyName(kBackup, kWritten, Files({QStringLiteral("KORV2021.2026-12-15T0300.FBK.md5")})),
              QStringLiteral("KORV2021.2026-12-15T030007.FBK"));
}

TEST(CopyNames, OnlyACopyWithItsChecksumFileIsGood)
{
    const QList<DestinationFile> files = Files({
        QStringLiteral("KORV2021.2026-12-14T0300.FBK"),
        QStringLiteral("KORV2021.2026-12-14T0300.FBK.md5"),
        QStringLiteral("KORV2021.2026-12-15T0300.FBK"), // its checksum never written
        QStringLiteral("KORV2021.2026-12-16T0300.FBK.parcial"),
        QStringLiteral("KORV2021.2026-12-13T0300.FBK"),
        QStringLiteral("KORV2021.2026-12-13T0300.FBK.md5"),
        QStringLiteral("DUV.2026-12-16T0300.FBK"),
        QStringLiteral("DUV.2026-12-16T0300.FBK.md5"),
    });
    EXPECT_EQ(NamesOf(GoodCopies(kBackup, files)), (QStringList{QStringLiteral("KORV2021.2026-12-13T0300.FBK"),
                                                                QStringLiteral("KORV2021.2026-12-14T0300.FBK")}));
}

struct PruneCase {
    const char* what;
    int keep;
    QStringList gone;
};

const QStringList kSeveral = {
    QStringLiteral("KORV2021.2026-12-12T0300.FBK"), // not good, and older than those kept
    QStringLiteral("KORV2021.2026-12-13T0300.FBK"),
    QStringLiteral("KORV2021.2026-12-13T0300.FBK.md5"),
    QStringLiteral("KORV2021.2026-12-14T0300.FBK"),
    QStringLiteral("KORV2021.2026-12-14T0300.FBK.md5"),
    QStringLiteral("KORV2021.2026-12-15T0300.FBK"), // not good, newer: another run's, or being written
    QStringLiteral("KORV2021.2026-12-16T0300.FBK"),
    QStringLiteral("KORV2021.2026-12-16T0300.FBK.md5"),
    QStringLiteral("OUTRO.TXT"),
};

const PruneCase kPrunes[] = {
    {"more kept than there are", 5, {}},
    {"as many kept as there are", 3, {}},
    {"the oldest good one goes, and what is older",
     2,
     {QStringLiteral("KORV2021.2026-12-12T0300.FBK"), QStringLiteral("KORV2021.2026-12-13T0300.FBK"),
      QStringLiteral("KORV2021.2026-12-13T0300.FBK.md5")}},
    {"only the newest good one stays",
     1,
     {QStringLiteral("KORV2021.2026-12-12T0300.FBK"), QStringLiteral("KORV2021.2026-12-13T0300.FBK"),
      QStringLiteral("KORV2021.2026-12-13T0300.FBK.md5"), QStringLiteral("KORV2021.2026-12-14T0300.FBK"),
      QStringLiteral("KORV2021.2026-12-14T0300.FBK.md5"), QStringLiteral("KORV2021.2026-12-15T0300.FBK")}},
};

class PruneTest : public testing::TestWithParam<PruneCase> {};

TEST_P(PruneTest, KeepsTheNewestGoodCopies)
{
    EXPECT_EQ(CopiesToPrune(kBackup, Files(kSeveral), GetParam().keep), GetParam().gone);
}

INSTANTIATE_TEST_SUITE_P(Copies, PruneTest, testing::ValuesIn(kPrunes), NamedByWhat());

TEST(CopyNames, OnlyWhatEarlierCopiesLeftHalfWrittenIsLeftOver)
{
    const QString copy = QStringLiteral("KORV2021.2026-12-15T0300.FBK");
    const QList<DestinationFile> files = Files({
        QStringLiteral("KORV2021.2026-12-14T0300.FBK.parcial"),
        QStringLiteral("KORV2021.2026-12-14T0300.FBK.parcial.X7K2P9QA"),
        QStringLiteral("KORV2021.2026-12-13T0300.FBK.md5.parcial"),
        QStringLiteral("KORV2021.2026-12-16T0300.FBK.parcial"), // newer: another run's, under way
        QStringLiteral("DUV.2026-12-14T0300.FBK.parcial"),      // another database's
        QStringLiteral("KORV2021.2026-12-14T0300.FBK"),         // a copy, which pruning judges
        QStringLiteral("notas.parcial"),
        copy,
    });
    EXPECT_EQ(LeftPartials(kBackup, files, copy),
              (QStringList{QStringLiteral("KORV2021.2026-12-14T0300.FBK.parcial"),
                           QStringLiteral("KORV2021.2026-12-14T0300.FBK.parcial.X7K2P9QA"),
                           QStringLiteral("KORV2021.2026-12-13T0300.FBK.md5.parcial")}));
}

// A failed backup's copy is never a good copy, nor pruned for the good ones; it goes with
// its checksum and partial files when another one is sent, or a good copy (no `copy`).
TEST(CopyNames, AFailedBackupsCopyIsNoGoodCopyAndGivesWayToTheNextOne)
{
    const QString copy = QStringLiteral("KORV2021.FALHOU-2026-12-15T0300.FBK");
    const QStringList older = {QStringLiteral("KORV2021.FALHOU-2026-12-14T0300.FBK"),
                               QStringLiteral("KORV2021.FALHOU-2026-12-14T0300.FBK.md5"),
                               QStringLiteral("KORV2021.FALHOU-2026-12-13T0300.FBK.parcial.X7K2P9QA")};
    const QList<DestinationFile> files =
        Files(older + QStringList{copy, copy + QStringLiteral(".md5"), QStringLiteral("KORV2021.2026-12-14T0300.FBK"),
                                  QStringLiteral("KORV2021.2026-12-14T0300.FBK.md5"),
                                  QStringLiteral("DUV.FALHOU-2026-12-14T0300.FBK")});
    EXPECT_EQ(NamesOf(GoodCopies(kBackup, files)), (QStringList{QStringLiteral("KORV2021.2026-12-14T0300.FBK")}));
    EXPECT_EQ(CopiesToPrune(kBackup, files, 1), QStringList());
    EXPECT_EQ(OtherFailedCopies(kBackup, files, copy), older);
    EXPECT_EQ(OtherFailedCopies(kBackup, files, QString()), (older + QStringList{copy, copy + QStringLiteral(".md5")}));
}

TEST(Checksum, ReadsWhatItWritesAndWhatMd5sumWrites)
{
    const QString hash = QStringLiteral("e81c52eb70314edd182e5cdc359c6372");
    const QString copy = QStringLiteral("KORV2021.2026-12-15T0300.FBK");
    EXPECT_EQ(ChecksumFrom(ChecksumText(hash, copy), copy), hash);
    EXPECT_EQ(ChecksumFrom(("E81C52EB70314EDD182E5CDC359C6372 *" + copy + "\n").toUtf8(), copy), hash);
    // Another copy's, a damaged one, or none at all vouch for nothing.
    EXPECT_EQ(ChecksumFrom(ChecksumText(hash, QStringLiteral("DUV.2026-12-15T0300.FBK")), copy), std::nullopt);
    EXPECT_EQ(ChecksumFrom(ChecksumText(hash.left(31), copy), copy), std::nullopt);
    EXPECT_EQ(ChecksumFrom(QByteArray(), copy), std::nullopt);
}

TEST(RcloneErrorLines, TellOnlyErrorsAndNoCredentials)
{
    const QByteArray standardError =
        "2026/12/16 10:40:23 NOTICE: config file not found, using defaults\n"
        "2026/12/16 10:40:23 INFO  : sending to webdav\n"
        "2026/12/16 10:40:23 ERROR : KORV.FBK: Failed to copy: Put \"https://ana:segredo@nas.local/x\": EOF\n"
        "2026/12/16 10:40:23 ERROR : KORV.FBK: Failed to copy: Put \"https://ana:segredo@nas.local/x\": EOF\n"
        "2026/12/16 10:40:24 Failed to copyto: no space left on device\n";
    EXPECT_EQ(RcloneErrors(standardError),
              QStringLiteral("KORV.FBK: Failed to copy: Put \"https://***@nas.local/x\": EOF; Failed to copyto: no "
                             "space left on device"));
    EXPECT_EQ(RcloneErrors("2026/12/16 10:40:23 NOTICE: nada\n"), QString());
}

} // namespace
