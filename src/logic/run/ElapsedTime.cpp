/*
 * Counts a run's whole seconds on the steady clock and turns such a count into text, by the
 * locale's clock format or, from 86400 seconds up, by padded fields.
 */
#include "run/ElapsedTime.h"

#include <ctime>

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

} // namespace

qint64 RunClock::Seconds() const
{
    // The cast drops the fraction: 59.9 seconds count as 59.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count();
}

QString CalculaTempo(qint64 Segundos)
{
    if (Segundos >= kSecondsPerDay) {
        // No time of day holds it, so no locale's clock format fits either.
        return QStringLiteral("%1:%2:%3")
            .arg(Segundos / 3600, 2, 10, QChar(u'0'))
            .arg(Segundos / 60 % 60, 2, 10, QChar(u'0'))
            .arg(Segundos % 60, 2, 10, QChar(u'0'));
    }
    std::tm time{};
    time.tm_hour = static_cast<int>(Segundos / 3600);
    time.tm_min = static_cast<int>(Segundos / 60 % 60);
    time.tm_sec = static_cast<int>(Segundos % 60);
    char text[64];
    // strftime returns 0 when the text does not fit the buffer, which makes the result empty.
    const size_t size = std::strftime(text, sizeof text, "%X", &time);
    return QString::fromLocal8Bit(text, static_cast<qsizetype>(size));
}
