#include "BenchmarkFigures.h"

#include <QElapsedTimer>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <stdexcept>

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double RunFbsvcmgr(const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    if (!output) process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("fbsvcmgr"), arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error("fbsvcmgr failed: " + process.readAllStandardError().toStdString());
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (output) *output = process.readAllStandardOutput();
    return seconds;
}
