#include "DatabaseAttachment.h"

#include "Exception.h"
#include "FbClientLibrary.h"
#include "ServiceBlocks.h"

#include <cstring>
#include <vector>

using namespace fbapi;

DatabaseAttachment::DatabaseAttachment(FbClientLibrary& library, const DatabaseAddress& address, Purpose purpose)
    : library_(library)
{
    const QByteArray name = DatabaseConnectionName(address.host, address.port, address.database);
    const QByteArray block = DatabaseAttachBlock(address.userName, address.password, purpose == EndJob);
    Check(library_.isc_attach_database(status_, static_cast<short>(name.size()), name.constData(), &database_,
                                       static_cast<short>(block.size()), block.constData()));
    static const char kRead[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    static const char kWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                  isc_tpb_nowait};
    const char* parameters = purpose == Read ? kRead : kWrite;
    // The blocks are plain char arrays with no terminator, so sizeof gives their exact lengths: 4
    // for kRead, 5 for kWrite.
    const auto length = static_cast<unsigned short>(purpose == Read ? sizeof kRead : sizeof kWrite);
    Check(library_.isc_start_transaction(status_, &transaction_, 1, &database_, length, parameters));
}

DatabaseAttachment::~DatabaseAttachment()
{
    // A destructor must not throw, so errors here are dropped. Rollback comes first because
    // Firebird refuses to detach while a transaction is open.
    ISC_STATUS ignored[kStatusLength] = {};
    if (transaction_) library_.isc_rollback_transaction(ignored, &transaction_);
    if (database_) library_.isc_detach_database(ignored, &database_);
}

DatabaseAttachment::Statement::~Statement()
{
    ISC_STATUS ignored[kStatusLength] = {};
    if (handle) library.isc_dsql_free_statement(ignored, &handle, DSQL_drop);
}

QStringList DatabaseAttachment::Column(const char* sql)
{
    constexpr short kLength = 1024;
    // A varying value arrives as a two-byte length followed by its text, hence 1026 bytes for 1024
    // of text.
    std::vector<char> value(kLength + sizeof(short));
    short isNull = 0;
    XSQLDA row = {};
    row.version = SQLDA_VERSION1;
    row.sqln = 1;
    Statement statement(library_);
    Check(library_.isc_dsql_allocate_statement(status_, &database_, &statement.handle));
    QStringList values;
    Check(library_.isc_dsql_prepare(status_, &transaction_, &statement.handle, 0, sql, kSqlDialect3, &row));
    XSQLVAR& column = row.sqlvar[0];
    // Overriding the type that prepare described makes the client convert numbers and other types
    // to text during the fetch.
    column.sqltype = SQL_VARYING + 1; // as text, null allowed
    column.sqllen = kLength;
    column.sqldata = value.data();
    column.sqlind = &isNull;
    Check(library_.isc_dsql_execute(status_, &transaction_, &statement.handle, SQLDA_VERSION1, nullptr));
    for (;;) {
        const ISC_STATUS fetched = library_.isc_dsql_fetch(status_, &statement.handle, SQLDA_VERSION1, &row);
        // The end of the rows is a result of its own, so it is tested before Check.
        if (fetched == kFetchEnd) break;
        Check(fetched);
        if (isNull) continue;
        short length = 0;
        std::memcpy(&length, value.data(), sizeof length);
        values << QString::fromUtf8(value.data() + sizeof length, qBound<short>(0, length, kLength)).trimmed();
    }
    return values;
}

void DatabaseAttachment::ExecuteAndCommit(const QByteArray& sql)
{
    Statement statement(library_);
    Check(library_.isc_dsql_allocate_statement(status_, &database_, &statement.handle));
    Check(library_.isc_dsql_prepare(status_, &transaction_, &statement.handle, 0, sql.constData(), kSqlDialect3,
                                    nullptr));
    Check(library_.isc_dsql_execute(status_, &transaction_, &statement.handle, SQLDA_VERSION1, nullptr));
    // A successful commit zeroes transaction_, so the destructor skips the rollback and no further
    // statement can run on this object.
    Check(library_.isc_commit_transaction(status_, &transaction_));
}

void DatabaseAttachment::Check(ISC_STATUS result)
{
    if (IsErrorStatus(result)) throw library_.Failure(status_);
}
