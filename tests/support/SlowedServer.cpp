#include "SlowedServer.h"

#include <chrono>
#include <csignal>

namespace {

// Runs a fifth of the time: a job five times as long, each pause short beside the
// server's one-second output blocks.
constexpr auto kRunning = std::chrono::milliseconds(10);
constexpr auto kStopped = std::chrono::milliseconds(40);

} // namespace

SlowedServer::SlowedServer(pid_t processGroup) : group_(processGroup), pulse_([this] { Pulse(); }) {}

SlowedServer::~SlowedServer()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    pulse_.join();
}

void SlowedServer::Pulse()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ::kill(-group_, SIGSTOP);
        const bool ending = wake_.wait_for(lock, kStopped, [this] { return ending_; });
        // A server left stopped would hang every later test.
        ::kill(-group_, SIGCONT);
        if (ending || wake_.wait_for(lock, kRunning, [this] { return ending_; })) return;
    }
}
