#pragma once

#include "Exception.h"
#include "FbService.h"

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

// What `call` raised: its message, or "<no failure>", and whether it was a stop's.
struct Raised {
    QString message = QStringLiteral("<no failure>");
    bool stop = false;
};
inline Raised RaisedBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Stopped& e) {
        return {e.Message(), true};
    } catch (const Exception& e) {
        return {e.Message(), false};
    }
    return {};
}

// The message of the failure that `call` raises, or "<no failure>".
inline QString MessageOf(const std::function<void()>& call) { return RaisedBy(call).message; }
