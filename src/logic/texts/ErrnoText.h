#pragma once

#include <QString>

#include <cerrno>

// The system's words for the last failed call (errno).
inline QString ErrnoText() { return qt_error_string(errno); }
