#pragma once

#include "Exception.h"
#include "FbApi.h"

#include <QString>
#include <QStringList>

#include <mutex>

// The Firebird client library, loaded with dlopen at the first service call and kept
// until the program ends. A load that fails is tried again at the next call.
class FbClientLibrary {
public:
    // The program's one library, found by the system's library search, else where the
    // server's own installer puts it: the lib folder of $FIREBIRD, then /opt/firebird/lib.
    static FbClientLibrary& Instance();

    // `names` are tried in order; with a `folder`, each is looked for there alone;
    // without, by the system's search, then in each of `fallbacks`.
    explicit FbClientLibrary(QStringList names, QString folder = {}, QStringList fallbacks = {});
    FbClientLibrary(const FbClientLibrary&) = delete;
    FbClientLibrary& operator=(const FbClientLibrary&) = delete;

    // Raises the "-314" text when no name loads, "-315" when an entry point is missing.
    void EnsureLoaded();

    // The failure text of a status vector: "[FireDAC][Phys][FB]" and the library's
    // texts, one per line.
    QString StatusText(const fbapi::ISC_STATUS* status) const;
    // The failure of a status vector: its text, and the refusal its first code tells.
    Exception Failure(const fbapi::ISC_STATUS* status) const;

    // Attach and detach, each under the library's one lock.
    fbapi::ISC_STATUS ServiceAttach(fbapi::ISC_STATUS* status, unsigned short nameLength, const char* name,
                                    fbapi::isc_svc_handle* handle, unsigned short blockLength, const char* block);
    fbapi::ISC_STATUS ServiceDetach(fbapi::ISC_STATUS* status, fbapi::isc_svc_handle* handle);

    fbapi::isc_service_start_t isc_service_start = nullptr;
    fbapi::isc_service_query_t isc_service_query = nullptr;

    // The database calls that read a restored database back, and end a stopped job.
    fbapi::isc_attach_database_t isc_attach_database = nullptr;
    fbapi::isc_detach_database_t isc_detach_database = nullptr;
    fbapi::isc_start_transaction_t isc_start_transaction = nullptr;
    fbapi::isc_rollback_transaction_t isc_rollback_transaction = nullptr;
    fbapi::isc_commit_transaction_t isc_commit_transaction = nullptr;
    fbapi::isc_dsql_allocate_statement_t isc_dsql_allocate_statement = nullptr;
    fbapi::isc_dsql_prepare_t isc_dsql_prepare = nullptr;
    fbapi::isc_dsql_execute_t isc_dsql_execute = nullptr;
    fbapi::isc_dsql_fetch_t isc_dsql_fetch = nullptr;
    fbapi::isc_dsql_free_statement_t isc_dsql_free_statement = nullptr;

private:
    fbapi::isc_service_attach_t isc_service_attach_ = nullptr;
    fbapi::isc_service_detach_t isc_service_detach_ = nullptr;

    void ResolveEntryPoints();

    const QStringList names_;
    const QString folder_;
    const QStringList fallbacks_;
    void* handle_ = nullptr;
    fbapi::fb_interpret_t fb_interpret_ = nullptr;
    fbapi::isc_interprete_t isc_interprete_ = nullptr;
    std::mutex loadLock_;
    std::mutex attachLock_;
};

// A failing status: non-zero with both top bits of the code clear.
bool IsErrorStatus(fbapi::ISC_STATUS status);
