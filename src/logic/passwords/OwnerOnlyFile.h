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
        Unreadable,   // reason says why
    };
    Status status;
    QByteArray content;
    QString reason;
};

OwnerOnlyRead ReadOwnerOnlyFile(const QString& path);

// Replaces the file at once with `content` in mode 0600, creating missing folders
// with mode 0700. Raises Exception with the reason of a failure; the old file then
// stays.
void WriteOwnerOnlyFile(const QString& path, const QByteArray& content);
