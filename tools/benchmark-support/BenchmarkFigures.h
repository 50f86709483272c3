#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// Processor seconds used so far by this process (RUSAGE_SELF) or by its ended
// children (RUSAGE_CHILDREN).
double CpuSeconds(int who);

double Median(std::vector<double> values);

// Runs fbsvcmgr; returns its wall time in seconds and, when asked, its output.
// Raises std::runtime_error when it fails.
double RunFbsvcmgr(const QStringList& arguments, QByteArray* output = nullptr);
