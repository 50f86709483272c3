/*
 * Writes a password settings file whole, from raw bytes or from a map turned into lines, and then
 * sets its mode.
 */
#include "TestPasswords.h"

#include <QFile>

#include <stdexcept>
#include <sys/stat.h>

void TestPasswords::Write(const QByteArray& content, unsigned mode) const
{
    QFile file(Path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("cannot write the password settings");
    file.close();
    // Set explicitly, because the mode of a newly created file depends on the umask.
    if (::chmod(QFile::encodeName(Path()).constData(), mode) != 0)
        throw std::runtime_error("cannot set the mode of the password settings");
}

void TestPasswords::Write(const QMap<QString, QString>& passwords) const
{
    QByteArray content;
    // QMap goes by key, so the lines come sorted by account.
    for (auto it = passwords.begin(); it != passwords.end(); ++it)
        content += (it.key() + u'=' + it.value() + u'\n').toUtf8();
    Write(content);
}
