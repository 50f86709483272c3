#pragma once

#include <QString>

// The SQL of the benchmarks' databases.

// `tables` small empty tables and one table "grande" of `rows` rows.
QString ManyTablesAndOneBigSql(int tables, int rows);
// `large` tables of `rows` rows each, and `small` tables of `smallRows` rows.
QString FewLargeAndManySmallSql(int large, int rows, int small, int smallRows);
