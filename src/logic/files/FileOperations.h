#pragma once

#include "files/FileCopy.h"

#include <QString>

// Copies `source` to `target`, replacing a file of that name. The copy is written
// beside the target under a temporary name and then renamed over it, so a failed
// copy leaves an earlier target as it was. The copy has the source's permissions, and
// its owner and group where this user may give them, and is on the disk before it takes
// the name. Raises Exception with the reason of a failure; `way`,
// when given, tells how the content was copied.
void CopyFileReplacing(const QString& source, const QString& target, CopyWay* way = nullptr);

// Creates the empty file `path` for the server to write into, as private as the file
// `like`: its owner and group where this user may give them, and its mode, with the
// owner's reading and writing, and the group's when this user is not `like`'s owner,
// for the server to write through. The server keeps the mode of a file it writes into,
// whatever its own umask. Raises Exception with the reason of a failure; no file is left
// then. When `like` is not there, nothing is made, and none is a failure: the server's
// job then fails on it and tells why.
void CreateForServer(const QString& like, const QString& path);

// Gives `file` the owner and group of its folder where this user may give them, else
// the group alone, and the mode 0640: the folder's accounts may read it, no other may.
// Raises Exception with the reason of a failure.
void GiveToFolder(const QString& file);

// Makes the folder `path`, which only this user may enter. Raises Exception with the
// reason of a failure.
void MakePrivateFolder(const QString& path);

// Renames `source` over `target` in one step. Raises Exception with the reason of a
// failure; both files then stay as they were.
void MoveReplacing(const QString& source, const QString& target);

// `prefix` + a random part + `suffix`, naming no existing file (nor link).
QString UnusedFileName(const QString& prefix, const QString& suffix);
