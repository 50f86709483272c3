#pragma once

#include "DatabaseState.h"

#include <QString>

class FbClientLibrary;

// Ends the attachments that a service job holds on the database of `address`: those whose
// far end is `serviceConnection`, the client's end of the job's service connection
// ("127.0.0.1/41234"), which names them and no other client's. The job then fails on the
// server at once ("connection shutdown"). Raises Exception when the database cannot be
// reached; a name of any other form ends nothing.
void EndJobAttachments(FbClientLibrary& library, const DatabaseAddress& address, const QString& serviceConnection);
