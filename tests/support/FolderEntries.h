#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

// The entries of a test's folder by name, files and folders, hidden ones too, less the
// lock files that every run leaves beside its database ("KORV2021.FDB.lock").
inline QStringList FolderEntries(const QString& folder)
{
    static const QRegularExpression lockFile(QStringLiteral("\\.lock$"), QRegularExpression::CaseInsensitiveOption);
    QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    entries.removeIf([](const QString& name) { return lockFile.match(name).hasMatch(); });
    return entries;
}
