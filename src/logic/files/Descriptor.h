#pragma once

#include <unistd.h>

// A file descriptor closed however the function that owns it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Gives the descriptor up, to a caller that closes it.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes it now, for the error that closing may report.
    bool Close() { return ::close(release()) == 0; }

private:
    int fd_;
};
