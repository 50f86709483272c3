#pragma once

#include "DatabaseState.h"

class FbClientLibrary;

// Attaches to the service manager of the server `address` names, with its login, and
// detaches: whether the server answers and takes the login, apart from any database.
// Raises Exception with the client's or the server's text when it does not.
void CheckServerLogin(FbClientLibrary& library, const DatabaseAddress& address);
