#pragma once

#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/statvfs.h>

// A small filesystem of the test's own, mounted over a folder while it lives (root
// only): tmpfs, or another kind in memory such as ramfs, which keeps no birth times.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes, const char* type = "tmpfs") : folder_(QFile::encodeName(folder))
    {
        mounted_ = ::mount(type, folder_.constData(), type, 0, SizeOption(bytes).constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

    // Resizes the filesystem so that about `bytes` are free, whole pages; true when done.
    bool LeaveFree(qint64 bytes) const
    {
        struct statvfs figures = {};
        if (::statvfs(folder_.constData(), &figures) != 0) return false;
        const qint64 used = qint64(figures.f_blocks - figures.f_bfree) * qint64(figures.f_frsize);
        return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT, SizeOption(used + bytes).constData()) == 0;
    }
    // The bytes free now.
    qint64 Free() const
    {
        struct statvfs figures = {};
        return ::statvfs(folder_.constData(), &figures) == 0 ? qint64(figures.f_bavail) * qint64(figures.f_frsize) : -1;
    }

private:
    static QByteArray SizeOption(qint64 bytes) { return "size=" + QByteArray::number(bytes); }

    QByteArray folder_;
    bool mounted_ = false;
};
