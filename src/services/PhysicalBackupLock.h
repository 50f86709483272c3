#pragma once

#include "DatabaseAddress.h"

class FbClientLibrary;

// The server's own lock for a copy of a database file while its users work: from
// ALTER DATABASE BEGIN BACKUP the server writes every change into a ".delta" file beside
// it and leaves the database file as it is, until End merges the changes back. Taken
// over an ordinary attachment, which writes the database's header (its data pages stay
// as they are); each statement in an attachment of its own. Every failure raises Exception
// with the server's text.
// ALTER DATABASE END BACKUP of the database at `address`: the changes its ".delta" file
// holds are merged back, and the file goes.
void EndPhysicalBackup(FbClientLibrary& library, const DatabaseAddress& address);

class PhysicalBackupLock {
public:
    PhysicalBackupLock(FbClientLibrary& library, const DatabaseAddress& address);
    // Ends the lock where End did not, its failure unsaid: a stop or a failure is on its way.
    ~PhysicalBackupLock();
    PhysicalBackupLock(const PhysicalBackupLock&) = delete;
    PhysicalBackupLock& operator=(const PhysicalBackupLock&) = delete;

    void End();

private:
    FbClientLibrary& library_;
    const DatabaseAddress address_;
    bool held_ = false;
};
