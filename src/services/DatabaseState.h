#pragma once

#include "DatabaseAddress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class FbClientLibrary;

// What the server says of a database, read over an ordinary attachment: whether others
// may connect to it, and which of its indexes are inactive.
struct DatabaseState {
    int shutdownMode = 0; // MON$SHUTDOWN_MODE: 0 online, 1 multi-user, 2 single-user, 3 full shutdown
    QStringList inactiveIndices;

    bool Online() const { return shutdownMode == 0; }
};

// The most parallel workers the server lets a job on the database use (MaxParallelWorkers
// of its firebird.conf or databases.conf), as Firebird 4.0 and later tell it in
// RDB$CONFIG; nothing when the database does not tell. Raises Exception with the
// server's text when it cannot be attached.
std::optional<int> ReadMaxParallelWorkers(FbClientLibrary& library, const DatabaseAddress& address);

// How many tables of the database's own (not the system's, no views, no temporary or
// external tables) its online validation goes through. Raises Exception with the server's
// text when it cannot be attached.
int ReadUserTableCount(FbClientLibrary& library, const DatabaseAddress& address);

// Attaches to the database as `address` says, reads its state and lets it go. Raises
// Exception with the server's text when it cannot: a database in full shutdown, for one,
// takes no attachment. Database triggers are not run: only the state is read.
DatabaseState ReadDatabaseState(FbClientLibrary& library, const DatabaseAddress& address);

// The rows of each of the database's own tables (views and the server's tables left out),
// by name. Raises Exception with the server's text.
QList<std::pair<QString, qint64>> ReadTableRows(FbClientLibrary& library, const DatabaseAddress& address);
// The same of a damaged database: a table whose pages the server cannot read has no count.
// Raises Exception when not even the list of tables can be read.
QList<std::pair<QString, std::optional<qint64>>> ReadCountableTableRows(FbClientLibrary& library,
                                                                        const DatabaseAddress& address);
