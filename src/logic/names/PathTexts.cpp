/*
 * Cuts a path into its folder, name and type by the position of its last '/' and last dot, as
 * plain text without asking the file system.
 */
#include "names/PathTexts.h"

#include "names/UpperCaseAToZ.h"

QString DirectoryPart(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

PathAndType SplitFileType(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot that opens the name starts no type: "/a/.FBK" has its slash at 2 and its dot at 3, so
    // it stays whole.
    if (dot <= path.lastIndexOf(u'/') + 1) return {path, QString()};
    return {path.left(dot), path.mid(dot)};
}

QString FileTypeText(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot, 4);
}

QString IdentifiedName(const QString& path)
{
    QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return UpperCaseAToZ(name);
}

QString FirstFiveText(const QString& identifiedName) { return identifiedName.left(5); }

// From index 4, at most seven characters: "KORV2021" gives "2021".
QString YearText(const QString& identifiedName) { return identifiedName.mid(4, 7); }
