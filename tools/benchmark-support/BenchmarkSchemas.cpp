/*
 * Builds SQL scripts as text, in the order tables, commit, rows. Both public functions share one
 * table layout and one row pattern for the tables they fill, so row counts alone set those tables
 * apart.
 */
#include "BenchmarkSchemas.h"

#include "RowsSql.h"

namespace {

QString FillSql(const QString& table, int rows)
{
    // The three values follow the table's columns: for i = 3 they are 3, 'linha 3' and 6.
    return RowsSql(table, QStringLiteral(":i, 'linha ' || :i, :i * 2"), rows);
}

QString BigTableSql(const QString& table)
{
    return QStringLiteral("create table %1 (id integer primary key, nome varchar(40), valor integer);\n").arg(table);
}

} // namespace

QString ManyTablesAndOneBigSql(int tables, int rows)
{
    QString sql;
    for (int t = 0; t < tables; ++t)
        sql += QStringLiteral("create table t%1 (id integer primary key, nome varchar(40), valor numeric(12,2), "
                              "criado timestamp);\n")
                   .arg(t);
    // Firebird needs the new tables committed before statements that insert into them can be
    // prepared.
    sql += BigTableSql(QStringLiteral("grande")) + QStringLiteral("commit;\n");
    return sql + FillSql(QStringLiteral("grande"), rows);
}

QString FewLargeAndManySmallSql(int large, int rows, int small, int smallRows)
{
    QString sql;
    for (int t = 0; t < large; ++t) sql += BigTableSql(QStringLiteral("g%1").arg(t));
    for (int t = 0; t < small; ++t) sql += BigTableSql(QStringLiteral("s%1").arg(t));
    sql += QStringLiteral("commit;\n");
    for (int t = 0; t < large; ++t) sql += FillSql(QStringLiteral("g%1").arg(t), rows);
    for (int t = 0; t < small; ++t) sql += FillSql(QStringLiteral("s%1").arg(t), smallRows);
    return sql;
}
