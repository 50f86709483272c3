/*
 * Wraps setxattr and getxattr: a failed write raises, while a look-up sorts its outcome into a
 * value, none, or a reason, which ReadAttribute drops.
 */
#include "files/ExtendedAttribute.h"

#include "Exception.h"
#include "texts/ErrnoText.h"

#include <QFile>

#include <cerrno>
#include <sys/xattr.h>

void WriteAttribute(const QString& path, const QByteArray& name, const QByteArray& value)
{
    // Flags 0 create the attribute or replace an earlier value.
    if (::setxattr(QFile::encodeName(path).constData(), name.constData(), value.constData(),
                   static_cast<size_t>(value.size()), 0) != 0)
        throw Exception(ErrnoText());
}

AttributeLookUp LookUpAttribute(const QString& path, const QByteArray& name)
{
    char buffer[kAttributeLimit];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name.constData(), buffer, sizeof buffer);
    // Size 0 is an attribute that exists with an empty value, distinct from none.
    if (size >= 0) return {QByteArray(buffer, size), {}};
    // No such attribute, one too long to be ours, a file system that keeps none.
    if (errno == ENODATA || errno == ERANGE || errno == ENOTSUP) return {};
    return {std::nullopt, ErrnoText()};
}

std::optional<QByteArray> ReadAttribute(const QString& path, const QByteArray& name)
{
    return LookUpAttribute(path, name).value;
}
