#pragma once

#include "files/DatabaseHeader.h"
#include "files/FileIdentity.h"

#include <QString>

#include <functional>

// The safety copy of the data-safety protocol (files/RunRecord.h): a copy of whatever
// file is at the database's path, one the server cannot open (shut down, of another on-disk
// structure, damaged, no database) as well, kept until the replacement is judged (I5). (A
// hard link would cost nothing, but the server marks the header of a database it drops as
// no database before it unlinks the file.) The old file is known afterwards by its
// identity, birth time included, so that nothing holds it open and the server frees its
// blocks when it drops it. Only where the file system keeps no birth times does an open
// descriptor pin it, so that a new file cannot take its inode number and pass for it.
class DatabaseSafetyCopy {
public:
    // Raises Exception when the database exists and cannot be kept. `beforeCopy` has
    // the copy's name before the copy is begun, to note it in the record (I3).
    explicit DatabaseSafetyCopy(const QString& database,
                                const std::function<void(const QString& kept)>& beforeCopy = {});
    ~DatabaseSafetyCopy();
    DatabaseSafetyCopy(const DatabaseSafetyCopy&) = delete;
    DatabaseSafetyCopy& operator=(const DatabaseSafetyCopy&) = delete;

    // After a restore judged usable: the kept database goes (I5).
    void Discard();
    // After a complete restore, before Discard: why the server could not have opened the
    // file it replaced, as a line for the log; empty when nothing tells.
    QString ReplacedNote() const;
    // After a restore judged not usable: puts the old database back if the restore
    // replaced it or wrote over it (never over a database the restore left in place, which
    // its users may have written to since), or removes what a restore into a new name
    // left. Returns what was done, for the error box.
    QString Recover();
    // Whether a copy is still kept aside: neither put back nor discarded.
    bool Holding() const { return !kept_.isEmpty(); }
    // Removes the file at the database's path, which the copy holds, so that the restore
    // makes a new database there instead of replacing it; only while a copy is kept.
    // Raises Exception with the reason of a failure.
    void ClearPath();
    // The copy's path while one is kept; empty when there was no database to keep.
    const QString& Kept() const { return kept_; }

private:
    // Whether the file at the database's path is no longer the one kept; only while
    // a copy is kept.
    bool Replaced() const;
    // Whether the restore wrote nothing into the file kept, proven by the database's header
    // (a restore makes a new database, whose header is written first) or, for a file without
    // one, by its bytes. A server that cannot attach to the old file writes over it in place,
    // which leaves its identity as it was.
    bool Unwritten() const;

    void ReleasePin();

    QString database_;
    QString kept_; // empty when there was no database to keep
    FileIdentity identity_;
    std::optional<DatabaseHeader> header_; // the kept file's; none when it has no database header
    int pin_ = -1;                         // held only while a copy is kept of a file without a birth time
};
