#pragma once

#include <QString>
#include <QTime>

// A time of day as "hh:mm:ss" on the 24-hour clock.
QString TimeOfDayText(const QTime& time);

// Whole seconds from `inicio` to `fim`, both "hh:mm:ss" texts; when `inicio` sorts
// after `fim` the run crossed midnight. Raises EConvertError for a text that is
// not such a time.
int ElapsedSeconds(const QString& inicio, const QString& fim);

// Seconds below a day written as a time of day in the long time format of the
// current LC_TIME locale (strftime's %X).
QString LongTimeText(int seconds);
