#pragma once

#include "files/FileIdentity.h"

#include <QString>

#include <functional>

// Keeps a copy of the database that a restore with replace is about to destroy,
// until the restore has proved complete. (A hard link would cost nothing, but the
// server marks the header of a database it drops as no database before it unlinks
// the file.) The old file is known afterwards by its identity, birth time included,
// so that nothing holds it open and the server frees its blocks when it drops it.
// Only where the file system keeps no birth times does an open descriptor pin it, so
// that a new file cannot take its inode number and pass for it.
class DatabaseSafetyCopy {
public:
    // Raises Exception when the database exists and cannot be kept. `beforeCopy` has
    // the copy's name before the copy is begun.
    explicit DatabaseSafetyCopy(const QString& database,
                                const std::function<void(const QString& kept)>& beforeCopy = {});
    ~DatabaseSafetyCopy();
    DatabaseSafetyCopy(const DatabaseSafetyCopy&) = delete;
    DatabaseSafetyCopy& operator=(const DatabaseSafetyCopy&) = delete;

    // After a complete restore: the kept database goes.
    void Discard();
    // After a failed restore: puts the old database back if the restore replaced it
    // (never over a database the restore left in place), or removes what a restore
    // into a new name left. Returns what was done, for the error box.
    QString Recover();
    // Whether a copy is still kept aside: the database has not been put back, nor the copy let go.
    bool Holding() const { return !kept_.isEmpty(); }
    // The copy's path while one is kept; empty when there was no database to keep.
    const QString& Kept() const { return kept_; }


private:
    // Whether the file at the database's path is no longer the one kept; only while
    // a copy is kept.
    bool Replaced() const;
    void ReleasePin();

    QString database_;
    QString kept_; // empty when there was no database to keep
    FileIdentity identity_;
    int pin_ = -1; // held only while a copy is kept of a file without a birth time
};
