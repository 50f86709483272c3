#pragma once

#include "copies/CopyDestination.h"

// A folder of a mounted disk or share. What is written there is on its disk
// (fsync) before it takes its name, and its checksum is read back from the disk, not
// from this machine's cache.
class FolderDestination : public CopyDestination {
public:
    // Raises Exception when `folder` is not a folder.
    explicit FolderDestination(const QString& folder);

    QString Describe() const override { return folder_; }
    QString Where(const QString& name) const override;
    QList<DestinationFile> List() override;
    std::optional<qint64> FreeSpace() override;
    bool SharesDiskWith(const QString& local) const override;
    void Send(const QString& local, const QString& name) override;
    void Fetch(const QString& name, const QString& local) override;
    QString Md5(const QString& name) override;
    void Rename(const QString& from, const QString& to) override;
    void Remove(const QString& name) override;
    void Write(const QString& name, const QByteArray& content) override;
    QByteArray Read(const QString& name) override;

private:
    QString folder_; // without a trailing '/'
};
