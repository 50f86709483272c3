#pragma once

#include <QString>

// The systems whose databases these are ignore case in file names: there "WALP.FBK"
// built beside "walp.fdb" is the file "walp.fbk". Every name that a procedure builds
// beside the chosen file is looked up in its folder the same way.

// The path of the one entry of `path`'s folder whose name is `path`'s name but for
// case; `path` itself when there is none. Raises Exception when two or more entries
// differ from it only by case, or when the folder cannot be read: it cannot then be
// told which file is meant.
QString SpelledInFolder(const QString& path);

// Whether `path`'s folder has an entry of that name but for case.
bool ExistsIgnoringCase(const QString& path);
