#pragma once

#include <QString>

#include <functional>
#include <optional>

// An advisory lock on a file beside a database, held while the object lives, so that
// two runs on one database never overlap. The lock file stays: removing it would let
// a third run lock a file the second still waits on.
class TaskLock {
public:
    TaskLock() = default;
    ~TaskLock();
    TaskLock(const TaskLock&) = delete;
    TaskLock& operator=(const TaskLock&) = delete;

    // Waits up to `seconds` for the lock on `database` + ".lock". Returns the reason
    // when it could not be had.
    std::optional<QString> Acquire(const QString& database, int seconds, const std::function<bool()>& stop);

private:
    int fd_ = -1;
};
