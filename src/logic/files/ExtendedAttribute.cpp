/*
 * Stores and reads a single extended attribute of a file by its path, through setxattr and
 * getxattr.
 */
#include "files/ExtendedAttribute.h"

#include "texts/ErrnoText.h"

#include <QFile>

#include <sys/xattr.h>

std::optional<QString> WriteAttribute(const QString& path, const QByteArray& name, const QByteArray& value)
{
    // Flags of 0 create the attribute or replace the value it has.
    if (::setxattr(QFile::encodeName(path).constData(), name.constData(), value.constData(),
                   static_cast<size_t>(value.size()), 0) != 0)
        return ErrnoText();
    return std::nullopt;
}

std::optional<QByteArray> ReadAttribute(const QString& path, const QByteArray& name)
{
    char buffer[kAttributeLimit];
    // A value longer than the buffer fails with ERANGE instead of being cut; an empty value gives
    // size 0 and so an empty array, not nothing.
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name.constData(), buffer, sizeof buffer);
    if (size < 0) return std::nullopt;
    return QByteArray(buffer, size);
}
