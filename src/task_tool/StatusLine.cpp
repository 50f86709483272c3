#include "StatusLine.h"

#include <unistd.h>

namespace {

constexpr auto kFlushInterval = std::chrono::milliseconds(100);

} // namespace

StatusLine::StatusLine(QString step) : terminal_(isatty(STDOUT_FILENO) == 1), step_(std::move(step))
{
    elapsed_.start();
    if (!terminal_) flusher_ = std::thread([this] { FlushPeriodically(); });
}

StatusLine::~StatusLine()
{
    Clear();
    if (flusher_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_one();
        flusher_.join();
    }
}

void StatusLine::Print(const QString& step, const QString& line)
{
    ++lines_;
    if (!step.isEmpty()) step_ = step;
    if (terminal_ && shown_) std::fputs("\r\033[K", stdout);
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    if (!terminal_) {
        pending_ = true;
        return;
    }
    const qint64 seconds = elapsed_.elapsed() / 1000;
    std::fprintf(stdout, "[%s] %ld linhas, %02lld:%02lld:%02lld", step_.toLocal8Bit().constData(), lines_,
                 seconds / 3600, seconds / 60 % 60, seconds % 60);
    shown_ = true;
    std::fflush(stdout);
}

void StatusLine::Clear()
{
    if (shown_) std::fputs("\r\033[K", stdout);
    shown_ = false;
    pending_ = false;
    std::fflush(stdout);
}

void StatusLine::FlushPeriodically()
{
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, kFlushInterval, [this] { return stopping_; })) {
        // stdio locks the stream itself, so this may run beside a Print.
        if (pending_.exchange(false)) std::fflush(stdout);
    }
}
