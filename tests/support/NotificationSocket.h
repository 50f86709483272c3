#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A datagram socket on a path of its own, as systemd binds the one it names in
// NOTIFY_SOCKET: what a program notifies through it is read here.
class NotificationSocket {
public:
    NotificationSocket();
    ~NotificationSocket();
    NotificationSocket(const NotificationSocket&) = delete;
    NotificationSocket& operator=(const NotificationSocket&) = delete;

    // The value for NOTIFY_SOCKET; empty when the socket could not be made.
    QString Path() const { return path_; }
    // The messages that have come and not been read yet, in their order.
    QStringList Messages();

private:
    QTemporaryDir folder_;
    QString path_;
    int socket_ = -1;
};
