#pragma once

#include "FbApi.h"
#include "ServerVersion.h"

class FbClientLibrary;

// Asks the service manager attached as `handle`; an unknown version when it does not say.
ServerVersion QueryServerVersion(FbClientLibrary& library, fbapi::isc_svc_handle* handle);
