#pragma once

#include <QString>

// Whether the files `a` and `b` hold the same bytes; false too when either cannot be read
// whole, for then nothing proves them the same.
bool SameContents(const QString& a, const QString& b);
