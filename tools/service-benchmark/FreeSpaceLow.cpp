/*
 * Tracks how low free space falls while other work runs, sharing the figure with the polling
 * thread through atomics.
 */
#include "FreeSpaceLow.h"

#include "files/SpaceCheck.h"

#include <chrono>
#include <stdexcept>

namespace {

qint64 FreeBytes(const QString& folder)
{
    const auto free = FreeSpace(folder);
    if (!free) throw std::runtime_error("statvfs failed on " + folder.toStdString());
    return *free;
}

} // namespace

FreeSpaceLow::FreeSpaceLow(const QString& folder) : folder_(folder)
{
    atStart_ = FreeBytes(folder_);
    // Set before the thread starts, which compares against it from its first pass.
    lowest_ = atStart_;
    poller_ = std::thread([this] {
        while (!stop_) {
            const qint64 now = FreeBytes(folder_);
            if (now < lowest_) lowest_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

FreeSpaceLow::~FreeSpaceLow() { Stop(); }

void FreeSpaceLow::Stop()
{
    // A second call finds nothing to join, so the destructor may follow an explicit Stop().
    if (poller_.joinable()) {
        stop_ = true;
        poller_.join();
    }
}
