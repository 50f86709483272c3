#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/types.h>

// A server made several times slower for a while, as on a loaded machine: its processes
// are stopped and continued in turn. A job a test must catch in the middle then lasts
// long enough on any machine, however fast. The server runs on at full speed once this
// is gone.
class SlowedServer {
public:
    explicit SlowedServer(pid_t processGroup);
    ~SlowedServer();
    SlowedServer(const SlowedServer&) = delete;
    SlowedServer& operator=(const SlowedServer&) = delete;

private:
    void Pulse();

    const pid_t group_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::thread pulse_;
};
