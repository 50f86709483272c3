#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real SFTP server on a free loopback port, rclone's own ("rclone serve sftp"),
// serving `folder` to one user with a random password, and a real rclone configuration
// file naming it: "nas" logs in with the password (obscured, as "rclone config" keeps
// it), "ruim" with a wrong one. Killed when it goes.
class SftpRemote {
public:
    explicit SftpRemote(const QString& folder);
    ~SftpRemote();
    SftpRemote(const SftpRemote&) = delete;
    SftpRemote& operator=(const SftpRemote&) = delete;

    // Whether it answers; false when it could not be started.
    bool Running() const { return running_; }
    // For RCLONE_CONFIG.
    QString ConfigFile() const { return config_.filePath(QStringLiteral("rclone.conf")); }
    // The password it takes, to check that it is shown nowhere.
    const QString& Password() const { return password_; }
    // Ends it at once, as a machine lost on the network.
    void Kill();

private:
    QTemporaryDir config_;
    QProcess server_;
    QString password_;
    bool running_ = false;
};
