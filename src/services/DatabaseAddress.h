#pragma once

#include <QString>

#include <cstdint>

// The server the program works with: the one on this machine, over TCP.
inline const QString kServerHost = QStringLiteral("localhost");

// The login and the place of a database on a server: the service manager's host and
// port, the database as the server names it (empty where only the server matters).
struct DatabaseAddress {
    QString host;
    int32_t port = 0;
    QString database;
    QString userName;
    QString password;
};
