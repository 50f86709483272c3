#pragma once

// Shows the busy pointer while a service call runs; the window supplies it.
class WaitCursor {
public:
    virtual ~WaitCursor() = default;
    virtual void StartWait() = 0; // a call begins
    virtual void StopWait() = 0;  // a call has ended, by success or failure
};
