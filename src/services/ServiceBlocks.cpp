/*
 * Builds the names and byte blocks that attach to a server or a database, start a service action
 * and query its output. Each block is a leading version or action byte, or none for a query,
 * followed by tagged items that the Append helpers write in one of three shapes: a one-byte
 * length, a two-byte length, or a bare four-byte number. The shape has to suit the item and the
 * kind of block, since nothing in the bytes tells a reader which one was used. Nothing here calls
 * the server or keeps state; the callers pass the finished bytes to the client library.
 */
#include "ServiceBlocks.h"

#include "FbApi.h"
#include "IntegerText.h"
#include "NarrowText.h"

#include <QFile>

using namespace fbapi;

namespace {

// The attach block carries isc_spb_utf8_filename, so the client library passes every
// text of our blocks on as UTF-8 instead of converting it from the locale's character
// set: under the C locale of a cron job that conversion turned "Gestão" into "Gest?o".
void AppendShortItem(QByteArray& block, unsigned char item, const QByteArray& value)
{
    // The length has to fit the single byte written below, so the cut counts encoded bytes, not
    // characters.
    const QByteArray bytes = value.left(255);
    block.append(static_cast<char>(item));
    block.append(static_cast<char>(bytes.size()));
    block.append(bytes);
}

void AppendShortItem(QByteArray& block, unsigned char item, const QString& text)
{
    AppendShortItem(block, item, text.toUtf8());
}

// "localhost/3050:", what names the server before the service or the database.
QString ServerPart(const QString& host, int32_t port)
{
    // Port 0 gives "localhost:"; the colon stays even when the host is empty.
    return host + (port != 0 ? u'/' + QString::number(port) : QString()) + u':';
}

// An item whose length takes two bytes, low first; longer values are cut.
void AppendLongItem(QByteArray& block, unsigned char item, const QByteArray& value)
{
    const QByteArray bytes = value.left(0xFFFF);
    block.append(static_cast<char>(item));
    // A value of 300 bytes is written with the length 0x2C 0x01.
    block.append(static_cast<char>(bytes.size() & 0xFF));
    block.append(static_cast<char>(bytes.size() >> 8));
    block.append(bytes);
}

// A file name goes as the file system's own bytes, the ones that name the file.
void AppendPathItem(QByteArray& block, unsigned char item, const QString& path)
{
    AppendLongItem(block, item, QFile::encodeName(path));
}

// Carries no length, unlike the other items: the tag is followed by exactly four bytes, low first,
// so 256 becomes 00 01 00 00.
void AppendNumberItem(QByteArray& block, unsigned char item, uint32_t value)
{
    block.append(static_cast<char>(item));
    for (int shift = 0; shift < 32; shift += 8) block.append(static_cast<char>((value >> shift) & 0xFF));
}

// True for an empty entry too; a tab or other white space counts as content.
bool IsBlank(const QString& entry)
{
    for (QChar c : entry)
        if (c != u' ') return false;
    return true;
}

} // namespace

QByteArray ServiceManagerName(const QString& host, int32_t port, TIBProtocol protocol)
{
    // A local attach uses the bare "service_mgr" and ignores host and port.
    return ToNarrow((protocol == ipTCPIP ? ServerPart(host, port) : QString()) + QStringLiteral("service_mgr"));
}

QByteArray DatabaseConnectionName(const QString& host, int32_t port, const QString& database)
{
    // The two halves are encoded separately, because the file name must keep the file system's
    // bytes whatever the narrow character set is.
    return ToNarrow(ServerPart(host, port)) + QFile::encodeName(database);
}

QByteArray DatabaseAttachBlock(const QString& userName, const QString& password, bool asUtility)
{
    QByteArray block(1, static_cast<char>(isc_dpb_version1));
    if (!userName.isEmpty()) AppendShortItem(block, isc_dpb_user_name, userName);
    if (!password.isEmpty()) AppendShortItem(block, isc_dpb_password, password);
    AppendShortItem(block, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    AppendShortItem(block, isc_dpb_no_db_triggers, QByteArray(1, '\1'));
    // The item's presence is the whole message: a tag and a length of zero.
    AppendShortItem(block, isc_dpb_utf8_filename, QByteArray());
    if (asUtility) AppendShortItem(block, isc_dpb_gbak_attach, QByteArrayLiteral("utilitario-backup"));
    return block;
}

QByteArray AttachBlock(const QString& userName, const QString& password)
{
    QByteArray block;
    block.append(static_cast<char>(isc_spb_version));
    block.append(static_cast<char>(isc_spb_current_version));
    if (!userName.isEmpty()) AppendShortItem(block, isc_spb_user_name, userName);
    if (!password.isEmpty()) AppendShortItem(block, isc_spb_password, password);
    // Tag and zero length, the same form an empty short item has.
    block.append(static_cast<char>(isc_spb_utf8_filename));
    block.append('\0');
    return block;
}

QByteArray BackupStartBlock(const QString& database, const QStringList& backupFiles, bool verbose,
                            uint32_t parallelWorkers, bool noGarbageCollect)
{
    QByteArray block(1, static_cast<char>(isc_action_svc_backup));
    AppendPathItem(block, isc_spb_dbname, database);
    if (verbose) block.append(static_cast<char>(isc_spb_verbose));
    if (parallelWorkers > 0) AppendNumberItem(block, isc_spb_bkp_parallel_workers, parallelWorkers);
    // The options item is a 32-bit mask, sent only when there is a bit to set.
    if (noGarbageCollect) AppendNumberItem(block, isc_spb_options, isc_spb_bkp_no_garbage_collect);
    for (const QString& entry : backupFiles) {
        if (IsBlank(entry)) continue;
        // An entry is a file name, optionally with a length after the first "=": "a.fbk=2048"
        // sends the file a.fbk and then the length 2048. The length item must directly follow its
        // file, as it applies to the file named before it. "a.fbk=" sends the name alone.
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0) {
            AppendPathItem(block, isc_spb_bkp_file, entry);
            continue;
        }
        AppendPathItem(block, isc_spb_bkp_file, entry.left(equals));
        const QString length = entry.mid(equals + 1);
        if (!length.isEmpty()) AppendNumberItem(block, isc_spb_bkp_length, static_cast<uint32_t>(StrToInt(length)));
    }
    return block;
}

QStringList FilledEntries(const QStringList& backupFiles)
{
    QStringList filled;
    // Entries that stay are kept as written, without trimming.
    for (const QString& entry : backupFiles)
        if (!IsBlank(entry)) filled << entry;
    return filled;
}

QByteArray RestoreStartBlock(const QStringList& backupFiles, const QString& database, bool verbose,
                             TFDIBRestoreOptions options, uint32_t parallelWorkers)
{
    QByteArray block(1, static_cast<char>(isc_action_svc_restore));
    // The entry goes whole as a file name, "=" included, unlike in a backup.
    for (const QString& entry : backupFiles)
        if (!IsBlank(entry)) AppendPathItem(block, isc_spb_bkp_file, entry);
    AppendPathItem(block, isc_spb_dbname, database);
    if (verbose) block.append(static_cast<char>(isc_spb_verbose));
    if (parallelWorkers > 0) AppendNumberItem(block, isc_spb_res_parallel_workers, parallelWorkers);
    // Exactly one of replace and create is sent, and the other options are added to it: roReplace
    // with roNoValidity gives isc_spb_res_replace | isc_spb_res_no_validity.
    uint32_t bits = options.testFlag(roReplace) ? isc_spb_res_replace : isc_spb_res_create;
    if (options.testFlag(roDeactivateIdx)) bits |= isc_spb_res_deactivate_idx;
    if (options.testFlag(roNoValidity)) bits |= isc_spb_res_no_validity;
    if (options.testFlag(roOneAtATime)) bits |= isc_spb_res_one_at_a_time;
    AppendNumberItem(block, isc_spb_options, bits);
    return block;
}

QByteArray OnlineStartBlock(const QString& database)
{
    QByteArray block(1, static_cast<char>(isc_action_svc_properties));
    AppendPathItem(block, isc_spb_dbname, database);
    AppendNumberItem(block, isc_spb_options, isc_spb_prp_db_online);
    return block;
}

QByteArray ValidationStartBlock(const QString& database)
{
    QByteArray block(1, static_cast<char>(isc_action_svc_validate));
    AppendPathItem(block, isc_spb_dbname, database);
    return block;
}

QByteArray RepairStartBlock(const QString& database, RepairAction action)
{
    QByteArray block(1, static_cast<char>(isc_action_svc_repair));
    AppendPathItem(block, isc_spb_dbname, database);
    // The | binds tighter than the ?:, so a mend sends its one bit alone and a validation sends
    // both of its bits.
    AppendNumberItem(block, isc_spb_options,
                     action == RepairAction::Mend ? isc_spb_rpr_mend_db : isc_spb_rpr_validate_db | isc_spb_rpr_full);
    return block;
}

QByteArray QuerySendBlock(const std::optional<QByteArray>& inputPart)
{
    // A query waits a second at most for output: a job that stays silent (an index being
    // built) can still be followed and stopped.
    QByteArray block;
    // The explicit size is needed: built from the literal alone, the array would stop at the first
    // zero byte. With tag and length this item takes the 7 bytes that kLargestInputPart sets
    // aside.
    AppendLongItem(block, isc_info_svc_timeout, QByteArray("\x01\x00\x00\x00", 4)); // seconds, low byte first
    // No part and an empty part differ: the first adds nothing, the second adds a tag with length
    // 0, which ends the input. A part of kLargestInputPart bytes fills the block to 7 + 3 + 65525
    // = 65535, the most a two-byte block length can tell.
    if (inputPart) AppendLongItem(block, isc_info_svc_line, *inputPart);
    return block;
}
