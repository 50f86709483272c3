/*
 * Reads name and value pairs from the command line over the defaults; unknown names are skipped
 * with their value, and a last name without one is ignored.
 */
#include "BenchmarkOptions.h"

BenchmarkOptions ParseBenchmarkOptions(const QStringList& arguments)
{
    BenchmarkOptions options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const int value = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--tables"))
            options.tables = value;
        else if (arguments[i] == QLatin1String("--rows"))
            options.rows = value;
        else if (arguments[i] == QLatin1String("--runs"))
            options.runs = value;
    }
    return options;
}
