#pragma once

#include "Exception.h"
#include "WaitCursor.h"

#include <QString>

#include <functional>

// Counts how often a service call shows and gives back the busy pointer.
class CountingCursor : public WaitCursor {
public:
    void StartWait() override { ++starts; }
    void StopWait() override { ++stops; }
    int starts = 0;
    int stops = 0;
};

// The message of the failure that `call` raises, or "<no failure>".
inline QString MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no failure>");
}
