#pragma once

#include "DatabaseAddress.h"

#include <QString>
#include <QtGlobal>

class FbClientLibrary;

// The server's release, as its service manager tells it ("LI-V3.0.11.33703 Firebird
// 3.0"): what it writes and what it takes differ from one release to another.
struct ServerVersion {
    int major = 0; // 0: not known
    int minor = 0;
    QString text;
};

// The version in an answer to an isc_info_svc_server_version query; an unknown version
// when the answer holds none, or a malformed one.
ServerVersion ReadVersionAnswer(const char* buffer, qsizetype size);

// Attaches to the service manager of the server `address` names, with its login, asks
// its version and detaches: whether the server answers and takes the login, apart from
// any database. Raises Exception with the client's or the server's text when it does not.
ServerVersion ReadServerVersion(FbClientLibrary& library, const DatabaseAddress& address);
