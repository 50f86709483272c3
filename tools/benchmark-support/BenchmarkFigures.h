#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <vector>

// Processor seconds used so far by this process (RUSAGE_SELF) or by its ended
// children (RUSAGE_CHILDREN).
double CpuSeconds(int who);

double Median(std::vector<double> values);

// Runs a program to its end; returns its wall time in seconds and, when asked, its
// output. Raises std::runtime_error when it fails.
double RunProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The same for fbsvcmgr.
double RunFbsvcmgr(const QStringList& arguments, QByteArray* output = nullptr);
