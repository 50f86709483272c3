#pragma once

#include <QByteArray>
#include <QString>

// A file that holds secrets and so must be readable by its owner alone, as ssh and
// libpq expect of their own.

struct OwnerOnlyRead {
    enum Status {
        Read,         // content holds the file
        Missing,      // there is no such file
        OpenToOthers, // group or others have some permission; nothing was read
    };
    Status status;
    QByteArray content;
};

// Raises Exception with the reason when the file is there but cannot be read.
OwnerOnlyRead ReadOwnerOnlyFile(const QString& path);

// Replaces the file at once with `content` in mode 0600, creating missing folders
// with mode 0700. Raises Exception with the reason of a failure; the old file then
// stays.
void WriteOwnerOnlyFile(const QString& path, const QByteArray& content);
