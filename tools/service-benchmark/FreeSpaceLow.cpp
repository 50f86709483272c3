#include "FreeSpaceLow.h"

#include <QFile>

#include <chrono>
#include <stdexcept>
#include <sys/statvfs.h>

qint64 FreeBytes(const QByteArray& folder)
{
    struct statvfs figures = {};
    if (::statvfs(folder.constData(), &figures) != 0)
        throw std::runtime_error("statvfs failed on " + folder.toStdString());
    return qint64(figures.f_bavail) * qint64(figures.f_frsize);
}

FreeSpaceLow::FreeSpaceLow(const QString& folder) : folder_(QFile::encodeName(folder))
{
    atStart_ = FreeBytes(folder_);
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
    if (poller_.joinable()) {
        stop_ = true;
        poller_.join();
    }
}
