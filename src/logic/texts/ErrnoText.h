#pragma once

#include <QString>

// The system's words for the last failed call (errno), or for `code`: in Portuguese
// whatever the locale (the nightly unit and cron run under C), the system's own words
// for a code this program has no words for.
QString ErrnoText();
QString ErrnoText(int code);
