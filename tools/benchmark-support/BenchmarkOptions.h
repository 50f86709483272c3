#pragma once

#include <QStringList>

// What the service benchmarks take: [--tables N] [--rows N] [--runs N].
struct BenchmarkOptions {
    int tables = 1000;
    int rows = 1000000;
    int runs = 5;
};

BenchmarkOptions ParseBenchmarkOptions(const QStringList& arguments);
