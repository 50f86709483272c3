#pragma once

#include <QString>

#include <atomic>
#include <thread>

// Polls the free space of a folder's file system on a thread of its own, about every
// 20 ms, while it lives, and keeps the lowest figure seen.
class FreeSpaceLow {
public:
    explicit FreeSpaceLow(const QString& folder);
    ~FreeSpaceLow();
    FreeSpaceLow(const FreeSpaceLow&) = delete;
    FreeSpaceLow& operator=(const FreeSpaceLow&) = delete;

    // The free bytes when polling began, and the lowest since; the latter stops
    // moving once Stop() has returned.
    qint64 AtStart() const { return atStart_; }
    qint64 Lowest() const { return lowest_; }
    void Stop();

private:
    QString folder_;
    qint64 atStart_ = 0;
    std::atomic<qint64> lowest_;
    std::atomic<bool> stop_{false};
    std::thread poller_;
};
