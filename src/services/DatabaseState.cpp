#include "DatabaseState.h"

#include "Exception.h"
#include "FbClientLibrary.h"
#include "ServiceBlocks.h"

#include <cstring>
#include <vector>

using namespace fbapi;

namespace {

// One attachment and its read-only transaction, given back however the reading ends.
class Attachment {
public:
    Attachment(FbClientLibrary& library, const DatabaseAddress& address) : library_(library)
    {
        const QByteArray name = DatabaseConnectionName(address.host, address.port, address.database);
        const QByteArray block = DatabaseAttachBlock(address.userName, address.password);
        Check(library_.isc_attach_database(status_, static_cast<short>(name.size()), name.constData(), &database_,
                                           static_cast<short>(block.size()), block.constData()));
        static const char kTransaction[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
        Check(library_.isc_start_transaction(status_, &transaction_, 1, &database_,
                                             static_cast<unsigned short>(sizeof kTransaction), kTransaction));
    }
    ~Attachment()
    {
        ISC_STATUS ignored[kStatusLength] = {};
        if (transaction_) library_.isc_rollback_transaction(ignored, &transaction_);
        if (database_) library_.isc_detach_database(ignored, &database_);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // The first column of every row of `sql`, as text; null values are left out.
    QStringList Column(const char* sql)
    {
        constexpr short kLength = 1024;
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
        column.sqltype = SQL_VARYING + 1; // as text, null allowed
        column.sqllen = kLength;
        column.sqldata = value.data();
        column.sqlind = &isNull;
        Check(library_.isc_dsql_execute(status_, &transaction_, &statement.handle, SQLDA_VERSION1, nullptr));
        for (;;) {
            const ISC_STATUS fetched = library_.isc_dsql_fetch(status_, &statement.handle, SQLDA_VERSION1, &row);
            if (fetched == kFetchEnd) break;
            Check(fetched);
            if (isNull) continue;
            short length = 0;
            std::memcpy(&length, value.data(), sizeof length);
            values << QString::fromUtf8(value.data() + sizeof length, qBound<short>(0, length, kLength)).trimmed();
        }
        return values;
    }

private:
    // A statement's handle, freed however the reading ends.
    struct Statement {
        explicit Statement(FbClientLibrary& library) : library(library) {}
        ~Statement()
        {
            ISC_STATUS ignored[kStatusLength] = {};
            if (handle) library.isc_dsql_free_statement(ignored, &handle, DSQL_drop);
        }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        FbClientLibrary& library;
        isc_stmt_handle handle = 0;
    };

    void Check(ISC_STATUS result)
    {
        if (IsErrorStatus(result)) throw Exception(library_.StatusText(status_));
    }

    FbClientLibrary& library_;
    ISC_STATUS status_[kStatusLength] = {};
    isc_db_handle database_ = 0;
    isc_tr_handle transaction_ = 0;
};

} // namespace

DatabaseState ReadDatabaseState(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    Attachment attachment(library, address);
    DatabaseState state;
    const QStringList mode = attachment.Column("select mon$shutdown_mode from mon$database");
    state.shutdownMode = mode.isEmpty() ? -1 : mode.first().toInt();
    state.inactiveIndices =
        attachment.Column("select rdb$index_name from rdb$indices where coalesce(rdb$index_inactive, 0) <> 0");
    return state;
}
