#include "StatusLine.h"

#include <unistd.h>

StatusLine::StatusLine(QString step) : terminal_(isatty(STDOUT_FILENO) == 1), step_(std::move(step))
{
    elapsed_.start();
}

StatusLine::~StatusLine() { Clear(); }

void StatusLine::Print(const QString& step, const QString& line)
{
    ++lines_;
    if (!step.isEmpty()) step_ = step;
    if (terminal_ && shown_) std::fputs("\r\033[K", stdout);
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    if (terminal_) {
        const qint64 seconds = elapsed_.elapsed() / 1000;
        std::fprintf(stdout, "[%s] %ld linhas, %02lld:%02lld:%02lld", step_.toLocal8Bit().constData(), lines_,
                     seconds / 3600, seconds / 60 % 60, seconds % 60);
        shown_ = true;
    }
    std::fflush(stdout);
}

void StatusLine::Clear()
{
    if (!shown_) return;
    std::fputs("\r\033[K", stdout);
    std::fflush(stdout);
    shown_ = false;
}
