#include "DatabaseState.h"

#include "DatabaseAttachment.h"
#include "FbClientLibrary.h"

DatabaseState ReadDatabaseState(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    DatabaseAttachment attachment(library, address, DatabaseAttachment::Read);
    DatabaseState state;
    const QStringList mode = attachment.Column("select mon$shutdown_mode from mon$database");
    state.shutdownMode = mode.isEmpty() ? -1 : mode.first().toInt();
    state.inactiveIndices =
        attachment.Column("select rdb$index_name from rdb$indices where coalesce(rdb$index_inactive, 0) <> 0");
    return state;
}
