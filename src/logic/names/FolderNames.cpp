/*
 * Finds a folder's entries by name without regard to case. Both lookups read the folder anew
 * through EntriesNamed; SpelledInFolder needs a single match, while ExistsIgnoringCase is content
 * with one or more.
 */
#include "names/FolderNames.h"

#include "Exception.h"
#include "names/PathTexts.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>

namespace {

// The entries of `folder` named `name` but for case.
QStringList EntriesNamed(const QString& folder, const QString& name)
{
    // An empty folder part means the current directory, which opendir wants named.
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir) throw Exception(FolderUnreadableText(folder, ErrnoText()));
    QStringList found;
    // readdir returns null both at the end and on a failure, and only errno tells them apart. It
    // is cleared before each call, as the work in the loop may set it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName.compare(name, Qt::CaseInsensitive) == 0) found << entryName;
        errno = 0;
    }
    // Saved before closedir, which may change errno, and put back for ErrnoText.
    const int failure = errno;
    ::closedir(dir);
    if (failure != 0) {
        errno = failure;
        throw Exception(FolderUnreadableText(folder, ErrnoText()));
    }
    return found;
}

} // namespace

QString SpelledInFolder(const QString& path)
{
    const QString folder = DirectoryPart(path);
    const QStringList found = EntriesNamed(folder, FileNamePart(path));
    // Also the way for a file still to be made: its name stays as given.
    if (found.isEmpty()) return path;
    if (found.size() > 1) throw Exception(NamesDifferOnlyByCaseText(folder, found));
    return folder + found.first();
}

bool ExistsIgnoringCase(const QString& path)
{
    return !EntriesNamed(DirectoryPart(path), FileNamePart(path)).isEmpty();
}
