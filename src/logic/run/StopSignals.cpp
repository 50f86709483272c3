/*
 * Blocks three stop signals and takes them one at a time on a detached thread, which publishes the
 * first through two atomics and ends the process on the next.
 */
#include "run/StopSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> requested{false};
std::atomic<int> first{0};

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

namespace StopSignals {

void Install(std::function<void(int signal)> onFirst)
{
    const sigset_t set = StopSet();
    // Threads made from here on inherit the mask, the client library's among them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, onFirst = std::move(onFirst)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) continue;
            // _exit runs no destructors or exit handlers; a second SIGTERM (15) gives status 143.
            if (requested.load()) _exit(128 + signal);
            // Stored before `requested`, so whoever sees Requested() true also finds First() set.
            first = signal;
            requested = true;
            onFirst(signal);
        }
    }).detach();
}

bool Requested() { return requested.load(); }

int First() { return first.load(); }
} // namespace StopSignals
