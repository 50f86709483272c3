#pragma once

#include <QString>

#include <map>

// This process's TCP connections to a server's `port`, as the server names their far
// end ("127.0.0.1/41234"), by file descriptor.
using Connections = std::map<int, QString>;
Connections ConnectionsToPort(int port);

// The one connection that `after` holds and `before` did not; empty when there is none
// or more than one, so that a doubt never names a connection.
QString NewConnection(const Connections& before, const Connections& after);
