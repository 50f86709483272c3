/*
 * Prints lines with a status below them, in one of two ways chosen at construction: on a terminal
 * Update rewrites the status in place and flushes, elsewhere a thread flushes what Print left in
 * stdio's buffer. Print and ShowProgress both end in Update, which also tells the service manager.
 * The two threads share only pending_, which is atomic, and stopping_, which mutex_ guards.
 */
#include "StatusLine.h"

#include "TaskTexts.h"
#include "run/ElapsedTime.h"
#include "texts/LogicTexts.h"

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
            // Set under the mutex, so the change cannot fall between the thread's test and its
            // wait and be missed.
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
    // Without the erasure the line would be appended to the status text.
    if (terminal_ && shown_) std::fputs("\r\033[K", stdout);
    shown_ = false;
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    if (!terminal_) pending_ = true;
    Update();
}

void StatusLine::ShowProgress(const Progress& progress)
{
    progress_ = progress;
    Update();
}

QString StatusLine::Text() const
{
    return StatusText(step_, ProgressText(progress_.fraction, progress_.secondsLeft), lines_, elapsed_.elapsed() / 1000);
}

void StatusLine::Update()
{
    // Into a pipe with no systemd to tell, no status is shown: none is made for each line.
    if (!terminal_ && !unit_.Listening()) return;
    const QString text = Text();
    unit_.Update(text);
    if (!terminal_ || (shown_ && text == shownText_)) return;
    std::fputs(((shown_ ? QStringLiteral("\r\033[K") : QString()) + text).toLocal8Bit().constData(), stdout);
    shown_ = true;
    shownText_ = text;
    std::fflush(stdout);
}

void StatusLine::Failed(const QString& outcome, bool stopped)
{
    // Later updates of the unit are ignored after this.
    unit_.End(FailedStatusText(step_, CalculaTempo(elapsed_.elapsed() / 1000), outcome, stopped));
}

void StatusLine::Clear()
{
    unit_.Flush();
    if (shown_) std::fputs("\r\033[K", stdout);
    shown_ = false;
    pending_ = false;
    std::fflush(stdout);
}

void StatusLine::FlushPeriodically()
{
    std::unique_lock lock(mutex_);
    // A timeout returns false and flushes; stopping_ ends the loop at once.
    while (!stop_.wait_for(lock, kFlushInterval, [this] { return stopping_; })) {
        // stdio locks the stream itself, so this may run beside a Print.
        if (pending_.exchange(false)) std::fflush(stdout);
    }
}
