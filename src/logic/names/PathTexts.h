#pragma once

#include <QString>

// Texts taken from a path. Paths use '/' as their only separator.

// Everything up to and including the last '/'; empty when there is none.
QString DirectoryPart(const QString& path);

// What follows the last '/', or the whole path without one.
QString FileNamePart(const QString& path);

// A path cut before the last dot of its file name part: "/dados/KORV2021" and ".FDB" of
// "/dados/KORV2021.FDB". A name with no dot, or only a leading one, has no type.
struct PathAndType {
    QString stem;
    QString type;
};
PathAndType SplitFileType(const QString& path);

// The four characters from the last dot of the file name part (fewer when the
// name ends sooner); empty when the file name part has no dot.
QString FileTypeText(const QString& path);

// The file name part without its extension, with the letters a to z in upper case
// and every other character unchanged.
QString IdentifiedName(const QString& path);

// The first five characters of an identified name.
QString FirstFiveText(const QString& identifiedName);

// The fifth to the eleventh character of an identified name; empty below five.
QString YearText(const QString& identifiedName);
