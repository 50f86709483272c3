#pragma once

#include <QString>
#include <QTime>

#include <chrono>

// A time of day as "hh:mm:ss" on the 24-hour clock.
QString TimeOfDayText(const QTime& time);

// How long a run has taken, on the monotonic clock: neither midnight nor a change of
// the system's clock moves it.
class RunClock {
public:
    void Start() { start_ = std::chrono::steady_clock::now(); }
    // Whole seconds since Start.
    qint64 Seconds() const;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// An elapsed time below a day written as a time of day in the long time format of the
// current LC_TIME locale (strftime's %X); a day or more as its whole hours, minutes and
// seconds, "25:00:00".
QString CalculaTempo(qint64 Segundos);
