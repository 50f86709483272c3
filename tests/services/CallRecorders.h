#pragma once

#include "Exception.h"
#include "FbService.h"
#include "Raised.h"

#include <QString>

#include <functional>

// Counts how often a service's calls begin and end.
struct RunningCounts {
    void Follow(FbService& service)
    {
        service.OnRunning = [this](bool running) { ++(running ? starts : stops); };
    }
    int starts = 0;
    int stops = 0;
};

// The message of the failure that `call` raises, or "<no failure>".
inline QString MessageOf(const std::function<void()>& call)
{
    return ReasonRaised(call).value_or(QStringLiteral("<no failure>"));
}
