#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A user extended attribute of a file or folder: what the program keeps with the files
// it measured or verified, which renames carry along. ext4 gives all the attributes of
// a file about 4 KB together.
constexpr qsizetype kAttributeLimit = 4096;

// Raises Exception with the reason when the file system keeps no such attribute.
void WriteAttribute(const QString& path, const QByteArray& name, const QByteArray& value);

// What looking for an attribute found: its value, none, or that this account may not
// read the file's attributes (a file it cannot read), which says nothing of the value.
struct AttributeLookUp {
    std::optional<QByteArray> value; // nothing when there is none (or it is longer than kAttributeLimit)
    QString unreadable;              // why the attributes could not be read; empty when they could
};
AttributeLookUp LookUpAttribute(const QString& path, const QByteArray& name);
// Nothing when there is none, or it could not be read.
std::optional<QByteArray> ReadAttribute(const QString& path, const QByteArray& name);
