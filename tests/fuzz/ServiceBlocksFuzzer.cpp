// The service block builders: whatever the texts and lists, each block is a walk of
// items whose lengths add up to the block's size, with the texts it was given.
#include "Exception.h"
#include "FbApi.h"
#include "FuzzText.h"
#include "ServiceBlocks.h"

#include <QFile>

#include <cstdlib>

using namespace fbapi;

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

// Walks a start block from `at`: each item is a tag and, by its kind, nothing, four
// bytes or a two-byte length and that many bytes. Returns the texts met, by tag.
QList<QPair<unsigned char, QByteArray>> WalkStartBlock(const QByteArray& block)
{
    QList<QPair<unsigned char, QByteArray>> items;
    qsizetype at = 1;
    while (at < block.size()) {
        const auto tag = static_cast<unsigned char>(block[at++]);
        switch (tag) {
        case isc_spb_verbose:
            items.append({tag, QByteArray()});
            break;
        case isc_spb_bkp_length:
        case isc_spb_options:
            Require(at + 4 <= block.size());
            items.append({tag, block.mid(at, 4)});
            at += 4;
            break;
        case isc_spb_dbname:
        case isc_spb_bkp_file: {
            Require(at + 2 <= block.size());
            const qsizetype length =
                static_cast<unsigned char>(block[at]) | (static_cast<unsigned char>(block[at + 1]) << 8);
            at += 2;
            Require(at + length <= block.size());
            items.append({tag, block.mid(at, length)});
            at += length;
            break;
        }
        default:
            std::abort(); // a tag the builders never write
        }
    }
    Require(at == block.size());
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool verbose = data[0] & 1;
    const bool replace = data[0] & 2;
    const QStringList texts = FuzzTexts(data + 1, size - 1);
    const QString database = texts.value(0);
    const QStringList files = texts.mid(1);

    const QByteArray attach = AttachBlock(database, texts.value(1));
    Require(attach.size() >= 2);
    for (qsizetype at = 2; at < attach.size();) {
        Require(at + 2 <= attach.size());
        at += 2 + static_cast<unsigned char>(attach[at + 1]);
        Require(at <= attach.size());
    }

    const QByteArray databaseBytes = QFile::encodeName(database).left(0xFFFF);
    try {
        const QByteArray backup = BackupStartBlock(database, files, verbose);
        Require(static_cast<unsigned char>(backup[0]) == isc_action_svc_backup);
        const auto items = WalkStartBlock(backup);
        Require(!items.isEmpty() && items[0].first == isc_spb_dbname && items[0].second == databaseBytes);
    } catch (const EConvertError&) {
        // An entry's length after '=' is no number: refused, as the user is told.
    }

    const QByteArray restore =
        RestoreStartBlock(files, database, verbose, replace ? TFDIBRestoreOptions(roReplace) : TFDIBRestoreOptions());
    Require(static_cast<unsigned char>(restore[0]) == isc_action_svc_restore);
    const auto items = WalkStartBlock(restore);
    Require(!items.isEmpty() && items.last().first == isc_spb_options);
    int databases = 0;
    for (const auto& item : items) databases += item.first == isc_spb_dbname && item.second == databaseBytes;
    Require(databases == 1);
    return 0;
}
