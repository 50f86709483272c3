#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What the first page of a Firebird database file says of it, read from the file itself:
// the server is not asked, so that a file it cannot open (shut down, of another on-disk
// structure, damaged) is known as well as one it can. The fields read sit at the same
// places in every on-disk structure from Firebird 2.5's (ODS 11) to 5.0's (ODS 13.1).
// Where the header's flags are, and those of its backup lock's state (stalled, or merging).
inline constexpr int kHeaderFlagsOffset = 42;
inline constexpr std::uint16_t kBackupStateMask = 0x0C00;

struct DatabaseHeader {
    enum class Shutdown { None, Multi, Single, Full };

    int pageSize = 0;
    int odsMajor = 0;
    // When the database was made, to the ten-thousandth of a second: a restore makes a new
    // one, so that a file the server rewrote in place is told from the one it was.
    std::uint64_t created = 0;
    Shutdown shutdown = Shutdown::None;
    // Under ALTER DATABASE BEGIN BACKUP (or merging its changes back): the server writes
    // the database's changes into a ".delta" file beside it until END BACKUP.
    bool backupLocked = false;

    // Whether both headers are of the one database, whatever its users wrote in it since.
    bool SameDatabase(const DatabaseHeader& other) const
    {
        return created == other.created && pageSize == other.pageSize && odsMajor == other.odsMajor;
    }
};

// The header of the database file at `path`; none when the file cannot be read or its
// first page is no database header (not a database at all, or its header damaged).
std::optional<DatabaseHeader> ReadDatabaseHeader(const QString& path);

// Why a server cannot open the database whose header is `earlier` (none: the file has no
// database header), as far as the header tells; `made`, the database a restore made in
// its place, tells the structure of the server's own databases; `past` that the restore
// stands. None when the header gives no such reason: a damaged page elsewhere is not seen.
std::optional<QString> UnopenableState(const std::optional<DatabaseHeader>& earlier,
                                       const std::optional<DatabaseHeader>& made, bool past);
// The same of a file put back (or left) as it was after a failed restore, as a sentence
// for the user; empty when the header tells nothing.
QString UnopenableNote(const std::optional<DatabaseHeader>& earlier, const std::optional<DatabaseHeader>& made);
