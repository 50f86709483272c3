/*
 * Walks this process's open descriptors and maps each one whose TCP peer sits on a given port to
 * the text of its local address. Two such maps, one taken before a connection is opened and one
 * after, are then compared to single out the connection that appeared in between. What cannot be
 * told for certain is left out, so callers must expect an empty map or an empty text.
 */
#include "OwnConnections.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// "address/port", as the server writes a client's address; empty for what is no TCP socket.
QString AddressText(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        if (!inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return {};
        return QStringLiteral("%1/%2").arg(QLatin1String(text)).arg(ntohs(v4.sin_port));
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (!inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) return {};
        return QStringLiteral("%1/%2").arg(QLatin1String(text)).arg(ntohs(v6.sin6_port));
    }
    return {};
}

int PortOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

} // namespace

Connections ConnectionsToPort(int port)
{
    Connections found;
    // System is needed beside Files: a socket's entry is a link to a text like "socket:[123]",
    // which leads to no regular file.
    const QStringList descriptors = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& name : descriptors) {
        bool number = false;
        const int fd = name.toInt(&number);
        if (!number) continue;
        sockaddr_storage peer = {};
        socklen_t length = sizeof peer;
        // Plain files and unconnected sockets fail getpeername and drop out here.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || PortOf(peer) != port) continue;
        sockaddr_storage local = {};
        length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) continue;
        const QString text = AddressText(local);
        if (!text.isEmpty()) found[fd] = text;
    }
    return found;
}

QString NewConnection(const Connections& before, const Connections& after)
{
    QString found;
    for (const auto& [fd, address] : after) {
        const auto earlier = before.find(fd);
        if (earlier != before.end() && earlier->second == address) continue;
        if (!found.isEmpty()) return {};
        found = address;
    }
    return found;
}
