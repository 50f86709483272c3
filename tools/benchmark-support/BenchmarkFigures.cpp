/*
 * Takes the benchmarks' measurements: processor time, medians and the wall time of child programs,
 * whose failure raises an exception rather than yielding a figure.
 */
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
    // An even count averages the two middle values: 1, 2, 4, 9 gives (2 + 4) / 2 = 3. The vector
    // must not be empty.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double RunProgram(const QString& program, const QStringList& arguments, QByteArray* output,
                  const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Unwanted output goes to the null device, so it does not pile up in this process's memory
    // while the program runs.
    if (!output) process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + process.readAllStandardError().toStdString());
    // Read before the output is fetched, so that copy is not timed.
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (output) *output = process.readAllStandardOutput();
    return seconds;
}

double RunFbsvcmgr(const QStringList& arguments, QByteArray* output)
{
    return RunProgram(QStringLiteral("fbsvcmgr"), arguments, output);
}
