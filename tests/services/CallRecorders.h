#pragma once

#include "Exception.h"
#include "JobObserver.h"
#include "Raised.h"

#include <QString>

#include <functional>

// Hears a service job as a test wants it: each line to `onLine`, a stop once `stopWanted`
// says so, and how often its calls begin and end counted.
struct RecordingObserver : JobObserver {
    bool StopWanted() override { return stopWanted && stopWanted(); }
    void Running(bool running) override { ++(running ? starts : stops); }
    void Line(const QString& line) override
    {
        if (onLine) onLine(line);
    }

    std::function<void(const QString&)> onLine;
    std::function<bool()> stopWanted;
    int starts = 0;
    int stops = 0;
};

// The message of the failure that `call` raises, or "<no failure>".
inline QString MessageOf(const std::function<void()>& call)
{
    return ReasonRaised(call).value_or(QStringLiteral("<no failure>"));
}
