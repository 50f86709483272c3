/*
 * Writes the given passwords as `account=password` lines to a file in a temporary folder, and
 * builds a map giving one password to every account.
 */
#include "PasswordFile.h"

#include <QFile>

#include <stdexcept>

PasswordFile::PasswordFile(const QMap<QString, QString>& passwords)
    : settings(dir_.filePath(QStringLiteral("senhas")))
{
    QFile file(settings.Path());
    // Access is narrowed to the owner before any password is written, so none is ever in a file
    // with wider permissions.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("cannot write the password settings");
    for (auto it = passwords.begin(); it != passwords.end(); ++it) file.write((it.key() + u'=' + it.value() + u'\n').toUtf8());
}

QMap<QString, QString> AllAccounts(const QString& password)
{
    QMap<QString, QString> passwords;
    for (const char* account : {"MKLHEUR2", "QMTANEXOS", "QMTDUV", "QMTMEK", "SYSDBA"})
        passwords.insert(QLatin1String(account), password);
    return passwords;
}
