#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Which file a path names. The device and inode number alone cannot tell: a file made
// after another was removed may get its inode number. Its birth time, to the
// nanosecond, sets it apart; unlike the change time, writes into the file leave it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    bool hasBirthTime = false; // false where the file system keeps none

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`, or of an open one; none when there is no file
// to look at.
std::optional<FileIdentity> IdentityOf(const QString& path);
std::optional<FileIdentity> IdentityOf(int descriptor);
