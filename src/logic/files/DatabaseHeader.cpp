#include "files/DatabaseHeader.h"

#include "texts/LogicTexts.h"

#include <QFile>

#include <array>

namespace {

// The first page's fields, as offsets into it, little-endian as the server writes them on
// this processor.
constexpr int kPageType = 0;      // 1 for the header page
constexpr int kPageSize = 16;     // 16 bits
constexpr int kOdsVersion = 18;   // 16 bits, Firebird's flag 0x8000 over the major version
constexpr int kFlags = kHeaderFlagsOffset; // 16 bits
constexpr int kCreationDate = 44; // two 32-bit words: the day, then the time of day
constexpr int kHeaderBytes = 52;

constexpr std::uint8_t kHeaderPageType = 1;
constexpr std::uint16_t kFirebirdOds = 0x8000;
constexpr std::uint16_t kShutdownMask = 0x1080;
constexpr std::uint16_t kShutdownMulti = 0x0080;
constexpr std::uint16_t kShutdownFull = 0x1000;
constexpr std::uint16_t kShutdownSingle = 0x1080;

std::uint32_t Read(const std::array<unsigned char, kHeaderBytes>& bytes, int at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
    return value;
}

DatabaseHeader::Shutdown ShutdownOf(std::uint16_t flags)
{
    switch (flags & kShutdownMask) {
    case kShutdownMulti:
        return DatabaseHeader::Shutdown::Multi;
    case kShutdownSingle:
        return DatabaseHeader::Shutdown::Single;
    case kShutdownFull:
        return DatabaseHeader::Shutdown::Full;
    default:
        return DatabaseHeader::Shutdown::None;
    }
}

// gfix's word for a shutdown mode.
const char* ShutdownWord(DatabaseHeader::Shutdown mode)
{
    switch (mode) {
    case DatabaseHeader::Shutdown::Multi:
        return "multi";
    case DatabaseHeader::Shutdown::Single:
        return "single";
    case DatabaseHeader::Shutdown::Full:
        return "full";
    case DatabaseHeader::Shutdown::None:
        break;
    }
    return "";
}

} // namespace

std::optional<DatabaseHeader> ReadDatabaseHeader(const QString& path)
{
    QFile file(path);
    std::array<unsigned char, kHeaderBytes> bytes{};
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(bytes.data()), kHeaderBytes) != kHeaderBytes)
        return std::nullopt;
    if (bytes[kPageType] != kHeaderPageType) return std::nullopt;
    DatabaseHeader header;
    header.pageSize = static_cast<int>(Read(bytes, kPageSize, 2));
    const auto ods = static_cast<std::uint16_t>(Read(bytes, kOdsVersion, 2));
    header.odsMajor = ods & ~kFirebirdOds;
    // Page sizes are powers of two from 1 KiB to 64 KiB; older structures than 2.5's are not ours.
    const bool pageSizeValid =
        header.pageSize >= 1024 && header.pageSize <= 65536 && (header.pageSize & (header.pageSize - 1)) == 0;
    if (!pageSizeValid || (ods & kFirebirdOds) == 0 || header.odsMajor < 8 || header.odsMajor > 20) return std::nullopt;
    const auto flags = static_cast<std::uint16_t>(Read(bytes, kFlags, 2));
    header.shutdown = ShutdownOf(flags);
    header.backupLocked = (flags & kBackupStateMask) != 0;
    header.created = std::uint64_t{Read(bytes, kCreationDate, 4)} << 32 | Read(bytes, kCreationDate + 4, 4);
    return header;
}

std::optional<QString> UnopenableState(const std::optional<DatabaseHeader>& earlier,
                                       const std::optional<DatabaseHeader>& made, bool past)
{
    if (!earlier) return NotADatabaseStateText(past);
    if (earlier->shutdown != DatabaseHeader::Shutdown::None)
        return ShutDownStateText(ShutdownWord(earlier->shutdown), past);
    // From 3.0 on a server opens its own structure alone; 2.5 opens the older ones too.
    const int serverOds = made ? made->odsMajor : 0;
    const bool otherOds =
        serverOds >= 12 ? earlier->odsMajor != serverOds : serverOds != 0 && earlier->odsMajor > serverOds;
    if (otherOds) return OtherOdsStateText(earlier->odsMajor, serverOds, past);
    return std::nullopt;
}

QString UnopenableNote(const std::optional<DatabaseHeader>& earlier, const std::optional<DatabaseHeader>& made)
{
    const auto state = UnopenableState(earlier, made, false);
    if (!state) return {};
    return EarlierUnopenableText(*state, earlier && earlier->shutdown != DatabaseHeader::Shutdown::None);
}
