/*
 * Binds a non-blocking datagram socket inside a temporary folder and drains it on demand; the path
 * is kept only once the bind succeeds.
 */
#include "NotificationSocket.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

NotificationSocket::NotificationSocket()
{
    const QString path = folder_.filePath(QStringLiteral("notify"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must be shorter than sun_path, so that a closing zero of the zeroed address remains
    // after it.
    if (!folder_.isValid() || size_t(name.size()) >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) path_ = path;
}

NotificationSocket::~NotificationSocket()
{
    if (socket_ >= 0) ::close(socket_);
}

QStringList NotificationSocket::Messages()
{
    QStringList messages;
    char buffer[4096];
    // recv fails once the queue is empty, which ends the loop; an empty datagram gives 0 and still
    // counts as a message.
    for (ssize_t n; socket_ >= 0 && (n = ::recv(socket_, buffer, sizeof buffer, 0)) >= 0;)
        messages << QString::fromUtf8(buffer, n);
    return messages;
}
