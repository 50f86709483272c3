#pragma once

#include <QString>

#include <functional>

// An advisory lock on a file beside a database, held while the object lives, so that
// two runs on one database (the window's, a command's) never overlap. The lock file
// stays: removing it would let a third run lock a file the second still waits on.
class DatabaseLock {
public:
    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Waits up to `seconds` (0: tries once) for the lock on `database` + ".lock", as
    // the folder spells that name, unless `stop` ends the wait (Stopped). Raises Exception
    // with the reason when it could not be had, or when the folder cannot tell which
    // file that is.
    void Acquire(const QString& database, int seconds, const std::function<bool()>& stop);
    // Lets the lock go before the object does.
    void Release();

    // Whether a run holds the lock on `database` now; asked without waiting, and without
    // holding anyone up but for an instant. False when there is no lock file to ask.
    static bool HeldByARun(const QString& database);

private:
    int fd_ = -1;
};
