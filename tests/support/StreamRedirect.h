#pragma once

#include <cstdio>
#include <unistd.h>

// Sends what this process writes on a standard stream (stdout, stderr) to another
// descriptor until Restore or the end of the scope.
class StreamRedirect {
public:
    StreamRedirect(std::FILE* stream, int to) : stream_(stream), descriptor_(fileno(stream))
    {
        std::fflush(stream_);
        if (to < 0) return;
        saved_ = ::dup(descriptor_);
        if (saved_ >= 0) ::dup2(to, descriptor_);
    }
    ~StreamRedirect() { Restore(); }
    StreamRedirect(const StreamRedirect&) = delete;
    StreamRedirect& operator=(const StreamRedirect&) = delete;

    bool Redirected() const { return saved_ >= 0; }
    // The stream written out and back where it was.
    void Restore()
    {
        if (saved_ < 0) return;
        std::fflush(stream_);
        ::dup2(saved_, descriptor_);
        ::close(saved_);
        saved_ = -1;
    }

private:
    std::FILE* stream_;
    int descriptor_;
    int saved_ = -1;
};
