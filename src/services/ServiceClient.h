#pragma once

#include "DatabaseAddress.h"
#include "ServiceJobs.h"

#include <QString>

class FbClientLibrary;
class JobObserver;

// The client side of the Firebird Services API: one job per call, run on the calling
// thread through the service manager of the server `server` names (its host, port and
// login; its database is each job's own), its output handed line by line to the
// observer. Every failure raises Exception. A job can be stopped: its attachments on the
// server are ended, and the server's job with them; a restore, whose backup this client
// sends, also by the end of that input.
class ServiceClient {
public:
    // An empty host attaches locally; any other over TCP/IP, at port 0 the library's default.
    ServiceClient(FbClientLibrary& library, DatabaseAddress server);
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // Runs `job`; what it learnt goes to `result`, also when it fails.
    void Run(const ServiceJob& job, JobObserver& observer, JobResult& result);

private:
    FbClientLibrary& library_;
    const DatabaseAddress server_;
};
