#pragma once

#include <QString>

#include <chrono>

// How long a run has taken, from its start (hIni) to its end (hFim), on the monotonic
// clock: neither midnight nor a change of the system's clock moves it.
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
