/*
 * Checks, byte for byte, the parameter blocks that the service calls send and the name under which
 * the service manager is attached to. The expected value of most tests is put together from Bytes,
 * for tags and little-endian lengths, and the plain text that follows them, so a change of order,
 * tag or length shows as a mismatch. The attach block gives its texts one-byte lengths, while the
 * start and query blocks use two-byte ones, and the cutting tests stand at those limits. The
 * functions are called directly and no server takes part.
 */
#include "ServiceBlocks.h"
#include "Exception.h"
#include "LocaleScope.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Takes ints so that values above 0x7F, such as 0xFF, can stand in the braces without a cast. The
// cast keeps the low byte alone, so a length passed as one element has to be below 256.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values) bytes.append(static_cast<char>(v));
    return bytes;
}

// Both paths are ten bytes long, which is the 0x0A 0x00 before them in the start blocks below.
const QByteArray kDatabase("C:\\B\\X.FDB");
const QByteArray kBackup("C:\\B\\X.FBK");

// isc_spb_utf8_filename, which closes every attach block.
const QByteArray kUtf8Names = Bytes({0x76, 0x00});

TEST(AttachBlock, SysdbaWithPassword)
{
    // Each login text is a tag, a one-byte length and the bytes: 0x1C with 6 for the account, 0x1D
    // with 9 for the password.
    const QByteArray expected =
        Bytes({0x02, 0x02, 0x1C, 0x06}) + "SYSDBA" + Bytes({0x1D, 0x09}) + "masterkey" + kUtf8Names;
    EXPECT_EQ(AttachBlock(QStringLiteral("SYSDBA"), QStringLiteral("masterkey")), expected);
}

TEST(AttachBlock, EmptyLoginSendsOnlyTheVersionAndTheNameTag)
{
    // An empty account or password leaves out its whole item; it is not sent as a tag with length
    // zero.
    EXPECT_EQ(AttachBlock({}, {}), Bytes({0x02, 0x02}) + kUtf8Names);
    EXPECT_EQ(AttachBlock(QStringLiteral("DUV"), {}), Bytes({0x02, 0x02, 0x1C, 0x03}) + "DUV" + kUtf8Names);
    EXPECT_EQ(AttachBlock({}, QStringLiteral("pw")), Bytes({0x02, 0x02, 0x1D, 0x02}) + "pw" + kUtf8Names);
}

// The tag tells the client library that the login is UTF-8 already, whatever the locale.
TEST(AttachBlock, LoginGoesInUtf8UnderAnyLocale)
{
    // Six characters but seven bytes, since "ç" takes two in UTF-8. The 0x07 below shows that the
    // length is counted after the encoding.
    const QString password = QStringLiteral("senhaç");
    for (const char* locale : {"C", "C.UTF-8"}) {
        LocaleScope scope(locale);
        EXPECT_EQ(AttachBlock({}, password), Bytes({0x02, 0x02, 0x1D, 0x07}) + password.toUtf8() + kUtf8Names)
            << locale;
    }
}

// A file name is the file system's bytes: "ç" may not become "?" under the C locale.
TEST(StartBlocks, FileNamesGoAsTheFileSystemsBytesUnderAnyLocale)
{
    const QString database = QStringLiteral("/dados/Gestão Clínica/DBZOR.FDB");
    const QString backup = QStringLiteral("/dados/Gestão Clínica/DBZOR.FBK");
    // Encoded once, outside the loop, so that the blocks built under both locales are held against
    // the same bytes.
    const QByteArray databaseBytes = QFile::encodeName(database);
    const QByteArray backupBytes = QFile::encodeName(backup);
    for (const char* locale : {"C", "C.UTF-8"}) {
        LocaleScope scope(locale);
        // The high byte of each length is written as a fixed zero, which holds because these paths
        // are far shorter than 256 bytes.
        EXPECT_EQ(BackupStartBlock(database, {backup}, false),
                  Bytes({0x01, 0x6A, int(databaseBytes.size()), 0x00}) + databaseBytes +
                      Bytes({0x05, int(backupBytes.size()), 0x00}) + backupBytes)
            << locale;
        EXPECT_TRUE(RestoreStartBlock({backup}, database, false, roReplace).contains(databaseBytes)) << locale;
    }
}

TEST(AttachBlock, LongAccountAndPasswordAreCutTo255Bytes)
{
    // The length has one byte, so 255 is the most it can tell. A password of 256 is the first size
    // that would wrap round to a length of 0.
    const QString account(300, u'A');
    const QString password(256, u'p');
    const QByteArray expected = Bytes({0x02, 0x02, 0x1C, 0xFF}) + QByteArray(255, 'A') + Bytes({0x1D, 0xFF}) +
                                QByteArray(255, 'p') + kUtf8Names;
    EXPECT_EQ(AttachBlock(account, password), expected);
}

TEST(BackupStartBlock, OneDatabaseOneFileVerbose)
{
    // The verbose tag 0x6B stands between the database and the files, and has no value after it.
    const QByteArray expected =
        Bytes({0x01, 0x6A, 0x0A, 0x00}) + kDatabase + Bytes({0x6B}) + Bytes({0x05, 0x0A, 0x00}) + kBackup;
    EXPECT_EQ(BackupStartBlock(QString::fromLatin1(kDatabase), {QString::fromLatin1(kBackup)}, true), expected);
}

TEST(BackupStartBlock, BlankEntriesAreSkippedAndLengthsFollowTheirFile)
{
    // A number after "=" becomes an item 0x07 with four bytes, low byte first: 2048 is 0x0800, so
    // 00 08 00 00. It has to follow the file it belongs to. The last entry ends in a bare "=",
    // which is dropped from the name and adds no length item.
    const QStringList files{QString(), QStringLiteral("   "), QStringLiteral("/b/1.FBK=2048"),
                            QStringLiteral("/b/2.FBK"), QStringLiteral("/b/3.FBK=")};
    const QByteArray expected = Bytes({0x01, 0x6A, 0x05, 0x00}) + "/d.db" + Bytes({0x05, 0x08, 0x00}) + "/b/1.FBK" +
                                Bytes({0x07, 0x00, 0x08, 0x00, 0x00}) + Bytes({0x05, 0x08, 0x00}) + "/b/2.FBK" +
                                Bytes({0x05, 0x08, 0x00}) + "/b/3.FBK";
    EXPECT_EQ(BackupStartBlock(QStringLiteral("/d.db"), files, false), expected);
}

TEST(BackupStartBlock, NoFilesSendsNoFileItem)
{
    // A list holding just a blank entry counts as empty, and the verbose tag is still sent.
    EXPECT_EQ(BackupStartBlock(QStringLiteral("/d.db"), {QStringLiteral(" ")}, true),
              Bytes({0x01, 0x6A, 0x05, 0x00}) + "/d.db" + Bytes({0x6B}));
}

TEST(BackupStartBlock, TextAfterEqualsMustBeAWholeNumber)
{
    // The path is split at its first "=", so "b/X.FBK" is taken for the length. The message is
    // checked too, which is why the exception is caught by hand.
    try {
        BackupStartBlock(QStringLiteral("/d.db"), {QStringLiteral("/srv/a=b/X.FBK")}, true);
        FAIL() << "the length text was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'b/X.FBK' is not a valid integer value"));
    }
}

TEST(BackupStartBlock, LongPathIsCutTo65535Bytes)
{
    const QByteArray block = BackupStartBlock(QString(70000, u'd'), {}, false);
    EXPECT_EQ(block.left(4), Bytes({0x01, 0x6A, 0xFF, 0xFF}));
    // One byte for the action, three for the database's tag and length, then the 65535 bytes left
    // of the 70000.
    EXPECT_EQ(block.size(), 1 + 3 + 65535);
}

TEST(ValidationStartBlock, TheActionThenTheDatabase)
{
    EXPECT_EQ(ValidationStartBlock(QString::fromLatin1(kDatabase)), Bytes({0x1E, 0x6A, 0x0A, 0x00}) + kDatabase);
}

TEST(RestoreStartBlock, ReplaceOneFileVerbose)
{
    // A restore names its files before the database, the reverse of a backup. The options follow
    // 0x6C as four bytes, low byte first, so 00 10 00 00 is 0x1000, the replace bit.
    const QByteArray expected = Bytes({0x02, 0x05, 0x0A, 0x00}) + kBackup + Bytes({0x6A, 0x0A, 0x00}) + kDatabase +
                                Bytes({0x6B, 0x6C, 0x00, 0x10, 0x00, 0x00});
    EXPECT_EQ(RestoreStartBlock({QString::fromLatin1(kBackup)}, QString::fromLatin1(kDatabase), true, roReplace),
              expected);
}

TEST(RestoreStartBlock, WithoutReplaceCreatesAndEqualsIsPartOfThePath)
{
    // Unlike in a backup, "=" does not split a restore's file name: all ten bytes of "/a=b/X.FBK"
    // go out. Empty options still send the create bit, 0x2000.
    const QByteArray block =
        RestoreStartBlock({QStringLiteral(""), QStringLiteral("/a=b/X.FBK")}, QStringLiteral("/d.db"), false, {});
    EXPECT_EQ(block, Bytes({0x02, 0x05, 0x0A, 0x00}) + "/a=b/X.FBK" + Bytes({0x6A, 0x05, 0x00}) + "/d.db" +
                         Bytes({0x6C, 0x00, 0x20, 0x00, 0x00}));
}

// A rescue's restores: isc_spb_res_deactivate_idx (0x0100), then also isc_spb_res_no_validity
// (0x0400) and isc_spb_res_one_at_a_time (0x0800), beside isc_spb_res_create (0x2000).
struct LenientCase {
    // Becomes part of the test's name, where GoogleTest takes letters, digits and underscores.
    const char* what;
    TFDIBRestoreOptions options;
    QByteArray bits; // isc_spb_options' value, low byte first
};

class LenientRestoreBlock : public testing::TestWithParam<LenientCase> {};

TEST_P(LenientRestoreBlock, OptionsAreTheServersBits)
{
    const QByteArray block =
        RestoreStartBlock({QStringLiteral("/b.fbk")}, QStringLiteral("/d.db"), false, GetParam().options);
    EXPECT_EQ(block, Bytes({0x02, 0x05, 0x06, 0x00}) + "/b.fbk" + Bytes({0x6A, 0x05, 0x00}) + "/d.db" + Bytes({0x6C}) +
                         GetParam().bits);
}

// The bits add up: 0x2000 + 0x0100 is 0x2100, and with 0x0400 and 0x0800 it is 0x2D00. With
// roReplace, 0x1000 takes the place of the create bit, so 0x1000 + 0x0400 gives 0x1400.
INSTANTIATE_TEST_SUITE_P(Rescue, LenientRestoreBlock,
                         testing::Values(LenientCase{"inactive_indexes", roDeactivateIdx,
                                                     Bytes({0x00, 0x21, 0x00, 0x00})},
                                         LenientCase{"without_validity", roDeactivateIdx | roNoValidity | roOneAtATime,
                                                     Bytes({0x00, 0x2D, 0x00, 0x00})},
                                         LenientCase{"replacing_without_validity", roReplace | roNoValidity,
                                                     Bytes({0x00, 0x14, 0x00, 0x00})}),
                         [](const testing::TestParamInfo<LenientCase>& info) { return std::string(info.param.what); });

// isc_action_svc_properties, the database, and isc_spb_prp_db_online (0x0200) in isc_spb_options.
TEST(OnlineStartBlock, NamesTheDatabaseAndTheOnlineBit)
{
    EXPECT_EQ(OnlineStartBlock(QStringLiteral("/d.db")),
              Bytes({0x08, 0x6A, 0x05, 0x00}) + "/d.db" + Bytes({0x6C, 0x00, 0x02, 0x00, 0x00}));
}

struct NameCase {
    const char* host;
    int32_t port;
    TIBProtocol protocol;
    const char* expected;
};

class ServiceManagerNames : public testing::TestWithParam<NameCase> {};

TEST_P(ServiceManagerNames, Builds)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(ServiceManagerName(QString::fromLatin1(c.host), c.port, c.protocol), QByteArray(c.expected));
}

// Port 0 leaves out the "/port" part. Other numbers are written as they are, even negative ones or
// those above 65535, and the local protocol gives the bare service name.
INSTANTIATE_TEST_SUITE_P(Ports, ServiceManagerNames,
                         testing::Values(NameCase{"localhost", 3050, ipTCPIP, "localhost/3050:service_mgr"},
                                         NameCase{"localhost", 0, ipTCPIP, "localhost:service_mgr"},
                                         NameCase{"localhost", -5, ipTCPIP, "localhost/-5:service_mgr"},
                                         NameCase{"localhost", 70000, ipTCPIP, "localhost/70000:service_mgr"},
                                         NameCase{"localhost", INT32_MIN, ipTCPIP, "localhost/-2147483648:service_mgr"},
                                         NameCase{"", 3050, ipLocal, "service_mgr"}));

// A query's wait, item 64 with its four bytes, and the input part after it, item 62
// with a two-byte length: an empty part is the end of the input.
TEST(QuerySendBlock, WaitsASecondAndCarriesTheInputAskedFor)
{
    // The size is given because the literal holds zero bytes, at which a plain C string would end.
    const QByteArray wait("\x40\x04\x00\x01\x00\x00\x00", 7);
    EXPECT_EQ(QuerySendBlock(), wait);
    // The literal is split before "abc" because a, b and c are hex digits and would otherwise be
    // read as part of the escape \x00.
    EXPECT_EQ(QuerySendBlock(QByteArray("abc")), wait + QByteArray("\x3E\x03\x00" "abc", 6));
    // An empty part differs from no argument at all: it sends item 62 with length 0, whereas the
    // call without an argument sends the wait alone.
    EXPECT_EQ(QuerySendBlock(QByteArray()), wait + QByteArray("\x3E\x00\x00", 3));
    const QByteArray part(300, 'x');
    // 300 is 0x012C, sent low byte first as 2C 01.
    EXPECT_EQ(QuerySendBlock(part), wait + QByteArray("\x3E\x2C\x01", 3) + part);
    // The largest part fills a block whose length still fits the call's two bytes.
    EXPECT_EQ(QuerySendBlock(QByteArray(kLargestInputPart, 'x')).size(), 65535);
}

} // namespace
