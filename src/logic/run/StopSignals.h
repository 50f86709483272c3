#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP belong to the program, whatever else is loaded: they are
// blocked in every thread and taken by a thread of their own, so that no handler (the
// Firebird client library installs some) ever runs. The first one asks the program to
// stop: the running job is ended on the server and what it changed is undone; a second
// one ends the program at once.
namespace StopSignals {

// Call at the very start of main, before any other thread exists. `onFirst` runs on
// the signal thread and must only hand the request over (a queued call, say).
void Install(std::function<void(int signal)> onFirst);

// True once a stop was asked for.
bool Requested();
// The signal that asked for it; 0 before.
int First();

} // namespace StopSignals
