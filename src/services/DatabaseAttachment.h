#pragma once

#include "DatabaseState.h"
#include "FbApi.h"

#include <QStringList>

class FbClientLibrary;

// One attachment to a database and its transaction, given back however the work on it
// ends. Every failure raises Exception with the server's text.
class DatabaseAttachment {
public:
    enum Purpose {
        Read,   // a read-only look at the database
        EndJob, // ends a service job's attachments: it must get in while a restore holds the
                // database in single-user maintenance, as the job's own utility does
        Change, // an ordinary attachment whose statements change the database
    };
    DatabaseAttachment(FbClientLibrary& library, const DatabaseAddress& address, Purpose purpose);
    ~DatabaseAttachment();
    DatabaseAttachment(const DatabaseAttachment&) = delete;
    DatabaseAttachment& operator=(const DatabaseAttachment&) = delete;

    // The first column of every row of `sql`, as text; null values are left out.
    QStringList Column(const char* sql);
    // Runs `sql`, which returns no rows, and commits it.
    void ExecuteAndCommit(const QByteArray& sql);

private:
    // A statement's handle, freed however the work ends.
    struct Statement {
        explicit Statement(FbClientLibrary& library) : library(library) {}
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        FbClientLibrary& library;
        fbapi::isc_stmt_handle handle = 0;
    };

    void Check(fbapi::ISC_STATUS result);

    FbClientLibrary& library_;
    fbapi::ISC_STATUS status_[fbapi::kStatusLength] = {};
    fbapi::isc_db_handle database_ = 0;
    fbapi::isc_tr_handle transaction_ = 0;
};
