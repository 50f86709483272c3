#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A user extended attribute of a file or folder: what the program keeps with the files
// it measured or verified, which renames carry along. ext4 gives all the attributes of
// a file about 4 KB together.
constexpr qsizetype kAttributeLimit = 4096;

// Returns the reason when the file system keeps no such attribute.
std::optional<QString> WriteAttribute(const QString& path, const QByteArray& name, const QByteArray& value);
// Nothing when there is none (or it is longer than kAttributeLimit).
std::optional<QByteArray> ReadAttribute(const QString& path, const QByteArray& name);
