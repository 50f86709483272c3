/*
 * Lists a database's inactive indexes and activates them one at a time. A caller reads the list
 * first, then passes each name to ActivateIndex in that order, so that a foreign key finds its
 * primary or unique key already active. Each call opens its own attachment, so one refused index
 * leaves the others untouched.
 */
#include "IndexActivation.h"

#include "DatabaseAttachment.h"
#include "Exception.h"
#include "FbClientLibrary.h"

QString QuotedName(const QString& name)
{
    QString inner = name;
    // replace() changes the copy in place: A"B becomes "A""B".
    return u'"' + inner.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString ActivateStatement(const QString& index)
{
    return QStringLiteral("ALTER INDEX %1 ACTIVE").arg(QuotedName(index));
}

QList<InactiveIndex> ReadInactiveIndexes(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    DatabaseAttachment attachment(library, address, DatabaseAttachment::Read);
    // One column: the five fields apart by a tab, which no name the server trims holds.
    const QStringList rows = attachment.Column(
        "select trim(i.rdb$index_name) || ascii_char(9) || trim(i.rdb$relation_name) || ascii_char(9) || "
        "coalesce(trim(c.rdb$constraint_name), '') || ascii_char(9) || coalesce(trim(c.rdb$constraint_type), '') || "
        "ascii_char(9) || coalesce(i.rdb$unique_flag, 0) from rdb$indices i left join rdb$relation_constraints c on "
        "c.rdb$index_name = i.rdb$index_name "
        "where coalesce(i.rdb$index_inactive, 0) <> 0 and coalesce(i.rdb$system_flag, 0) = 0 "
        "order by case c.rdb$constraint_type when 'PRIMARY KEY' then 0 when 'UNIQUE' then 1 "
        "when 'FOREIGN KEY' then 3 else 2 end, i.rdb$relation_name, i.rdb$index_name");
    QList<InactiveIndex> indexes;
    for (const QString& row : rows) {
        const QStringList fields = row.split(u'\t');
        // Absent constraints still leave their tabs, so positions hold: "IX", tab, "T", three
        // tabs, "1" is a unique index without constraint.
        indexes.append({fields.value(0), fields.value(1), fields.value(2), fields.value(3), fields.value(4) == u"1"});
    }
    return indexes;
}

std::optional<QString> ActivateIndex(FbClientLibrary& library, const DatabaseAddress& address, const QString& index)
{
    // Outside the try, so what this raises reaches the caller instead of becoming a reason.
    library.EnsureLoaded();
    try {
        DatabaseAttachment attachment(library, address, DatabaseAttachment::Change);
        attachment.ExecuteAndCommit(ActivateStatement(index).toUtf8());
    } catch (const Exception& refused) {
        return refused.Message();
    }
    return std::nullopt;
}
