#include "DatabaseState.h"

#include "Exception.h"
#include "FbClientLibrary.h"

#include <QFile>

#include <cstring>
#include <vector>

using namespace fbapi;

namespace {

void AppendItem(QByteArray& block, unsigned char item, const QByteArray& value)
{
    block.append(static_cast<char>(item));
    block.append(static_cast<char>(value.size()));
    block.append(value);
}

// The file name goes as the file system's bytes, marked as UTF-8 so that the client
// library does not convert it from the locale's character set.
QByteArray AttachBlock(const DatabaseAddress& address)
{
    QByteArray block(1, static_cast<char>(isc_dpb_version1));
    if (!address.userName.isEmpty()) AppendItem(block, isc_dpb_user_name, address.userName.toUtf8().left(255));
    if (!address.password.isEmpty()) AppendItem(block, isc_dpb_password, address.password.toUtf8().left(255));
    AppendItem(block, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    AppendItem(block, isc_dpb_no_db_triggers, QByteArray(1, '\1'));
    AppendItem(block, isc_dpb_utf8_filename, QByteArray());
    return block;
}

QByteArray ConnectionName(const DatabaseAddress& address)
{
    QByteArray name = address.host.toUtf8();
    if (address.port != 0) name += '/' + QByteArray::number(address.port);
    return name + ':' + QFile::encodeName(address.database);
}

// One attachment and its read-only transaction, given back however the reading ends.
class Attachment {
public:
    Attachment(FbClientLibrary& library, const DatabaseAddress& address) : library_(library)
    {
        const QByteArray name = ConnectionName(address);
        const QByteArray block = AttachBlock(address);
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
        isc_stmt_handle statement = 0;
        Check(library_.isc_dsql_allocate_statement(status_, &database_, &statement));
        QStringList values;
        try {
            Check(library_.isc_dsql_prepare(status_, &transaction_, &statement, 0, sql, kSqlDialect3, &row));
            XSQLVAR& column = row.sqlvar[0];
            column.sqltype = SQL_VARYING + 1; // as text, null allowed
            column.sqllen = kLength;
            column.sqldata = value.data();
            column.sqlind = &isNull;
            Check(library_.isc_dsql_execute(status_, &transaction_, &statement, SQLDA_VERSION1, nullptr));
            for (;;) {
                const ISC_STATUS fetched = library_.isc_dsql_fetch(status_, &statement, SQLDA_VERSION1, &row);
                if (fetched == kFetchEnd) break;
                Check(fetched);
                if (isNull) continue;
                short length = 0;
                std::memcpy(&length, value.data(), sizeof length);
                values << QString::fromUtf8(value.data() + sizeof length, qBound<short>(0, length, kLength)).trimmed();
            }
        } catch (...) {
            ISC_STATUS ignored[kStatusLength] = {};
            library_.isc_dsql_free_statement(ignored, &statement, DSQL_drop);
            throw;
        }
        ISC_STATUS ignored[kStatusLength] = {};
        library_.isc_dsql_free_statement(ignored, &statement, DSQL_drop);
        return values;
    }

private:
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
