#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a record kept with a file names of the file it was made for, so that the file
// written, truncated or replaced since finds no record that speaks for it: its size and
// modification time to the nanosecond, "<size> <s.ns>", and with `inode` its inode
// number after them. Nothing when the file cannot be looked at.
enum class StampInode { Left, Named };
std::optional<QByteArray> FileStamp(const QString& file, StampInode inode);
