/*
 * Answers questions about a database with plain queries. Each reader loads the client library,
 * opens its own DatabaseAttachment for reading, takes its answers from Column as lists of text and
 * lets the attachment go on return. The readers share no state, so they may be called in any
 * order, and a failure passes to the caller as an exception. The two row readers run one template
 * and differ only in the counter they give it.
 */
#include "DatabaseState.h"

#include "DatabaseAttachment.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "IndexActivation.h"

std::optional<int> ReadMaxParallelWorkers(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    DatabaseAttachment attachment(library, address, DatabaseAttachment::Read);
    const QStringList value = attachment.Column(
        "select rdb$config_value from rdb$config where rdb$config_name = 'MaxParallelWorkers'");
    bool number = false;
    // value(0) of an empty list is an empty string, which toInt refuses, so a missing row and a
    // text that is no number both end as nullopt.
    const int workers = value.value(0).toInt(&number);
    if (!number) return std::nullopt;
    return workers;
}

int ReadUserTableCount(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    DatabaseAttachment attachment(library, address, DatabaseAttachment::Read);
    // The names, not count(*): a column of text is what an attachment reads.
    return int(attachment
                   .Column("select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                           "and rdb$view_blr is null and coalesce(rdb$relation_type, 0) = 0")
                   .size());
}

DatabaseState ReadDatabaseState(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    DatabaseAttachment attachment(library, address, DatabaseAttachment::Read);
    DatabaseState state;
    const QStringList mode = attachment.Column("select mon$shutdown_mode from mon$database");
    // No row gives -1, which lies outside the server's 0 to 3, so Online() is false for it.
    state.shutdownMode = mode.isEmpty() ? -1 : mode.first().toInt();
    state.inactiveIndices =
        attachment.Column("select rdb$index_name from rdb$indices where coalesce(rdb$index_inactive, 0) <> 0");
    return state;
}

namespace {

// Each table's rows, by name; `counted` gives each count, or none where the table cannot be read.
template <typename Count>
auto TableRows(FbClientLibrary& library, const DatabaseAddress& address, Count counted)
{
    library.EnsureLoaded();
    DatabaseAttachment attachment(library, address, DatabaseAttachment::Read);
    // The counter's return type sets the row type: qint64 with Counted, an optional with the
    // lambda below.
    QList<std::pair<QString, decltype(counted(attachment, QByteArray()))>> rows;
    const QStringList tables = attachment.Column("select rdb$relation_name from rdb$relations where "
                                                 "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                                 "order by rdb$relation_name");
    // One attachment serves the list and all the counts. An exception that leaves `counted` ends
    // the loop and drops the rows gathered so far.
    for (const QString& table : tables)
        rows.append({table, counted(attachment, "select count(*) from " + QuotedName(table).toUtf8())});
    return rows;
}

qint64 Counted(DatabaseAttachment& attachment, const QByteArray& sql)
{
    return attachment.Column(sql.constData()).value(0).toLongLong();
}

} // namespace

QList<std::pair<QString, qint64>> ReadTableRows(FbClientLibrary& library, const DatabaseAddress& address)
{
    return TableRows(library, address, Counted);
}

QList<std::pair<QString, std::optional<qint64>>> ReadCountableTableRows(FbClientLibrary& library,
                                                                        const DatabaseAddress& address)
{
    return TableRows(library, address, [](DatabaseAttachment& attachment, const QByteArray& sql) {
        // Caught per table, so one unreadable table gets an empty count and the loop goes on. The
        // query for the table names runs outside this try, so its failure still reaches the
        // caller.
        try {
            return std::optional<qint64>(Counted(attachment, sql));
        } catch (const Exception&) {
            return std::optional<qint64>();
        }
    });
}
