#pragma once

#include <QString>

// SQL that inserts into `table` the rows numbered from `first` up to `end` (not
// included), each given by `values`, a VALUES list in which :i is the row's number, then
// commits.
inline QString RowsSql(const QString& table, const QString& values, int end, int first = 0)
{
    return QStringLiteral("set term ^ ;\n"
                          "execute block as declare i integer = %3; begin\n"
                          "  while (i < %4) do begin insert into %1 values (%2); i = i + 1; end\n"
                          "end^\n"
                          "set term ; ^\n"
                          "commit;\n")
        .arg(table, values)
        .arg(first)
        .arg(end);
}
