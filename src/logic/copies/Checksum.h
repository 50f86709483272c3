#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A copy's checksum and the file kept beside it at the destination: MD5, the hash
// that most rclone remotes compute themselves (so that a copy is checked without
// fetching it back), in md5sum's form, "HASH  NAME\n", so that `md5sum -c` checks it too.

// The MD5 of the open file `descriptor`, read from its start, lower-case hex; nothing,
// with errno set, when it cannot be read.
std::optional<QString> Md5OfDescriptor(int descriptor);

// The MD5 of the local file `path`. Raises Exception when it cannot be read.
QString Md5OfFile(const QString& path);

// Whether `text` is an MD5 in lower-case hex.
bool IsMd5(const QString& text);

// The checksum file's name beside a copy, and its content.
QString ChecksumName(const QString& copy);
QByteArray ChecksumText(const QString& hash, const QString& copy);
// The hash that a checksum file's content gives for `copy`; nothing when it gives none.
std::optional<QString> ChecksumFrom(const QByteArray& text, const QString& copy);
