#pragma once

#include <QString>
#include <QStringList>

// What a run that died left in `folder`, removed: each of `temporaries` (a folder with
// what it holds), and the temporary siblings ("NAME.XXXXXXXX", FileOperations.h) of each
// of `temporaries` and `writing`, where a copy was under way. Returns the paths removed;
// what is not there is not missed.
QStringList RemoveLeftovers(const QString& folder, const QStringList& temporaries, const QStringList& writing);

// The temporary siblings of `name` in `folder` that a copy or a durable write may leave.
QStringList TemporarySiblings(const QString& folder, const QString& name);

// Whether a server process holds the database file `path` open: the Firebird server
// (3.0 and later) locks each database it has open (flock), and a probe for a shared
// lock, taken and let go at once, fails then. 2.5 locks nothing: a process whose open
// files this one may read (all of them, as root) that has the file open tells it. False
// when the file cannot be opened to ask.
bool HeldOpenByServer(const QString& path);
