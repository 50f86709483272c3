/*
 * Keeps a test's databases in a temporary folder under the server's data directory, and writes and
 * reads their marker by SQL sent through the server object.
 */
#include "ServerFolder.h"

#include "FolderEntries.h"

ServerFolder::ServerFolder(PrivateFirebird& server, const QString& nameTemplate)
    : server_(server), folder_(server.DataDir() + u'/' + nameTemplate)
{
}

void ServerFolder::CreateDatabase(const QString& account, const QString& name, const QString& marker,
                                  const QString& moreSql) const
{
    // The marker goes between quotes as it is, so it must hold no apostrophe. Only this first text
    // passes through arg(): a %1 in `moreSql` stays untouched.
    Server().CreateDatabase(
        account, Path(name),
        QStringLiteral("create table T (V varchar(60));\ninsert into T values ('%1');\n").arg(marker) + moreSql);
}

QString ServerFolder::Marker(const QString& account, const QString& name) const
{
    // isql prints the column name, a rule of '=' and then the value.
    const QStringList lines =
        Server().Query(account, Path(name), QStringLiteral("select V from T;")).split(u'\n', Qt::SkipEmptyParts);
    // Lines "V", "=====" and "one  " give "one".
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

void ServerFolder::SetMarker(const QString& account, const QString& name, const QString& marker) const
{
    Server().Query(account, Path(name), QStringLiteral("update T set V = '%1';\ncommit;").arg(marker));
}

QStringList ServerFolder::Files() const { return FolderEntries(folder_.path()); }
