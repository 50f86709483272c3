/*
 * Converts between times of day, seconds and text, and measures the time between two "hh:mm:ss"
 * texts.
 */
#include "ElapsedTime.h"

#include "Exception.h"
#include "LogicTexts.h"

#include <ctime>

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
constexpr QStringView kTimeFormat = u"hh:mm:ss";

int SecondsOfDay(const QString& text)
{
    const QTime time = QTime::fromString(text, kTimeFormat);
    if (!time.isValid()) throw EConvertError(InvalidTimeText(text));
    return time.msecsSinceStartOfDay() / 1000;
}

} // namespace

QString TimeOfDayText(const QTime& time) { return time.toString(kTimeFormat); }

// From "23:59:50" to "00:00:10" gives 86400 - 86390 + 10 = 20. Equal texts give 0, so a run of a
// full day or more cannot be told from a shorter one.
int ElapsedSeconds(const QString& inicio, const QString& fim)
{
    const int start = SecondsOfDay(inicio);
    const int end = SecondsOfDay(fim);
    // Both texts have two-digit fields in the same order, so text order is time order.
    return inicio > fim ? kSecondsPerDay - start + end : end - start;
}

QString LongTimeText(int seconds)
{
    std::tm time{};
    time.tm_hour = seconds / 3600;
    time.tm_min = seconds / 60 % 60;
    time.tm_sec = seconds % 60;
    char text[64];
    // A text that does not fit the buffer makes strftime return 0, and the result is then empty.
    const size_t size = std::strftime(text, sizeof text, "%X", &time);
    return QString::fromLocal8Bit(text, static_cast<qsizetype>(size));
}
