/*
 * Copies a database file, with or without first making sure that no server holds it, and clears
 * the backup state in a file's header, in place. Both ways of copying go through CopyDatabase.
 */
#include "files/DamagedDatabaseCopy.h"

#include "Exception.h"
#include "files/DatabaseHeader.h"
#include "files/Descriptor.h"
#include "files/FileOperations.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool CopyUnheldDatabase(const QString& database, const QString& copy)
{
    const Descriptor file(::open(QFile::encodeName(database).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw Exception(CopyFailedText(database, copy, ErrnoText()));
    // Without LOCK_NB this would wait for the holder to let go. With it a held file gives
    // EWOULDBLOCK at once, the one failure that means false and not an exception.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        throw Exception(CopyFailedText(database, copy, ErrnoText()));
    }
    // The lock lasts until the descriptor closes, after the copy.
    CopyDatabase(database, copy);
    return true;
}

void CopyDatabase(const QString& database, const QString& copy)
{
    try {
        CopyFileReplacing(database, copy);
    } catch (const Exception& failure) {
        throw Exception(CopyFailedText(database, copy, failure.Message()));
    }
}

void ClearBackupLockState(const QString& path)
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC));
    unsigned char bytes[2];
    if (file.get() < 0 || ::pread(file.get(), bytes, 2, kHeaderFlagsOffset) != 2)
        throw Exception(HeaderNotFixedText(path, ErrnoText()));
    // Low byte first: 0x34 then 0x12 make 0x1234.
    const std::uint16_t flags = std::uint16_t(bytes[0] | bytes[1] << 8);
    if ((flags & kBackupStateMask) == 0) return;
    // Only the state's bits go; the other flags in this word are written back as they were read.
    const std::uint16_t cleared = flags & ~kBackupStateMask;
    bytes[0] = cleared & 0xFF;
    bytes[1] = cleared >> 8;
    if (::pwrite(file.get(), bytes, 2, kHeaderFlagsOffset) != 2 || ::fsync(file.get()) != 0)
        throw Exception(HeaderNotFixedText(path, ErrnoText()));
}
