/*
 * Brackets a file copy between BEGIN BACKUP and END BACKUP, with held_ telling whether the end is
 * still owed.
 */
#include "PhysicalBackupLock.h"

#include "DatabaseAttachment.h"
#include "Exception.h"
#include "FbClientLibrary.h"

PhysicalBackupLock::PhysicalBackupLock(FbClientLibrary& library, const DatabaseAddress& address)
    : library_(library), address_(address)
{
    library_.EnsureLoaded();
    DatabaseAttachment(library_, address_, DatabaseAttachment::Change).ExecuteAndCommit("ALTER DATABASE BEGIN BACKUP");
    held_ = true;
}

PhysicalBackupLock::~PhysicalBackupLock()
{
    try {
        End();
    } catch (const Exception&) {
    }
}

void PhysicalBackupLock::End()
{
    if (!held_) return;
    // Cleared before the statement, so an END BACKUP that raises is not tried again by the
    // destructor or a second End.
    held_ = false;
    EndPhysicalBackup(library_, address_);
}

void EndPhysicalBackup(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    DatabaseAttachment(library, address, DatabaseAttachment::Change).ExecuteAndCommit("ALTER DATABASE END BACKUP");
}
